// The editor's colouring over short sources, row by row with the state each
// row leaves handed to the next, as the editor asks for them.

#include "formulatools/FormulaColourScanner.h"
#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

// Feeds short sources to ScanFormulaRow one row at a time and compares the coloured blocks, and
// the state left after the row, with tables written by hand. That state is a single int, 0 at the
// start and handed back in for the next row, so rows have to be scanned in order. Two further
// tests look words up in the shared CFormulaColourWords instance and scan a row that ends in half
// a character. PrintTo makes a failed comparison show each block as start, end and colour number.
void PrintTo(const SFormulaColourBlock& b, std::ostream* os)
{
    *os << "{" << b.start << "," << b.end << "," << static_cast<int>(b.colour) << "}";
}

namespace {

using C = FormulaColour;
using Blocks = std::vector<SFormulaColourBlock>;

// Blocks are half-open and count characters, not GBK bytes: in "均线:收盘价+MA(C,2);" seven characters
// stand before MA, hence {7, 9}. The three vectors run in parallel, so expected and states need an
// entry for every row.
struct RowCase {
    const char* name;
    std::vector<std::string> rows;      // UTF-8, turned into GBK
    std::vector<Blocks> expected;       // per row
    std::vector<int> states;            // state after each row
};

class FormulaColourRows : public testing::TestWithParam<RowCase> {};

TEST_P(FormulaColourRows, ColoursEveryRowAndCarriesTheStates)
{
    const RowCase& c = GetParam();
    int state = 0;
    for (size_t r = 0; r < c.rows.size(); ++r) {
        const std::string gbk = Utf8ToGbk(c.rows[r]);
        // The scanner reads the state of the row before through the pointer and overwrites it, so
        // this call must come before the state is compared.
        EXPECT_EQ(ScanFormulaRow(gbk, &state), c.expected[r]) << "row " << r;
        EXPECT_EQ(state, c.states[r]) << "row " << r;
    }
}

// In "3E" no digit follows the E, so only the 3 is a number, {13, 14}, while "2e+1" is one block,
// {8, 12}.
INSTANTIATE_TEST_SUITE_P(
    Sources, FormulaColourRows,
    testing::Values(
        RowCase{"LowerAndUpperMa", {"A:ma(CLOSE,5);B:MA(c,10) then"},
                {{{2, 4, C::Function}, {5, 10, C::Function}, {11, 12, C::Number},
                  {16, 18, C::Function}, {19, 20, C::Function}, {21, 23, C::Number}, {25, 29, C::Keyword}}},
                {0}},
        RowCase{"ChineseNameStaysPlain", {"均线:收盘价+MA(C,2);"},
                {{{7, 9, C::Function}, {10, 11, C::Function}, {12, 13, C::Number}}},
                {0}},
        RowCase{"BraceCommentOverThreeRows", {"X:1;{ start", "ma close", "end } Y:2;"},
                {{{2, 3, C::Number}, {4, 11, C::Comment}}, {{0, 8, C::Comment}},
                 {{0, 5, C::Comment}, {8, 9, C::Number}}},
                {FORMULA_ROW_IN_COMMENT, FORMULA_ROW_IN_COMMENT, 0}},
        RowCase{"DoubleQuoteEndsWithItsRow", {"DRAWTEXT(1,L,\"abc", "ma"},
                {{{0, 8, C::Function}, {9, 10, C::Number}, {11, 12, C::Function}, {13, 17, C::DoubleQuoted}},
                 {{0, 2, C::Function}}},
                {0, 0}},
        RowCase{"SingleQuoteCarriesOn", {"S:='ab", "cd' ma"},
                {{{3, 6, C::Number}}, {{0, 3, C::Number}, {4, 6, C::Function}}},
                {FORMULA_ROW_IN_SINGLE_QUOTE, 0}},
        RowCase{"NumberWithExponentIsOneToken", {"X:1.5E3+2e+1+3E;"},
                {{{2, 7, C::Number}, {8, 12, C::Number}, {13, 14, C::Number}}},
                {0}},
        RowCase{"ScriptBlockOverRows", {"<% a = 1", "b %> ma"},
                {{{0, 8, C::Script}}, {{0, 4, C::Script}, {5, 7, C::Function}}},
                {FORMULA_ROW_IN_SCRIPT, 0}},
        RowCase{"LineCommentToRowEnd", {"X:1; // ma {", "ma"},
                {{{2, 3, C::Number}, {5, 12, C::Comment}}, {{0, 2, C::Function}}},
                {0, 0}},
        // "}" (0x7D) can be a trail byte: "亇" is 0x81 0x7D.
        RowCase{"TrailByteNeverClosesAComment", {"{亇 }X"},
                {{{0, 4, C::Comment}}},
                {0}}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// The look-up is exact about case: "ma" is not found here, although the row cases colour it as a
// function.
TEST(FormulaColourWords, TakesNamesAndKeywordsFromTheEngineTables)
{
    const CFormulaColourWords& words = CFormulaColourWords::Instance();
    EXPECT_TRUE(words.IsFunction("MA"));
    EXPECT_TRUE(words.IsKeyword("LINEDASHDOT"));
    EXPECT_TRUE(words.IsKeyword("IF"));
    EXPECT_FALSE(words.IsFunction("ma"));
    EXPECT_FALSE(words.IsFunction("NOSUCHFUNCTION"));
}

TEST(FormulaColourScanner, CutGbkLeadByteAtRowEndIsOneColumn)
{
    // The row is four bytes, the last a lead byte without its trail byte; it still takes one
    // column, so the comment reaches 4 and stays open.
    int state = 0;
    const std::string row = std::string("{ab") + static_cast<char>(0xB6);
    EXPECT_EQ(ScanFormulaRow(row, &state), (Blocks{{0, 4, C::Comment}}));
    EXPECT_EQ(state, FORMULA_ROW_IN_COMMENT);
}

} // namespace
