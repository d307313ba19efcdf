// The symbol picker's character table against Python's gb2312 and gbk
// codecs (tests/drawings/data/symbol_table_oracle.py), its order and the
// codes the picker leaves out; and the arithmetic of the picker's grids.

#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/SpecialCharTable.h"
#include "drawings/SymbolPickerGrid.h"
#include "platform/text/Format.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// Checks the character table as a whole by writing it to a file for a Python script to judge, and
// its order and gaps directly. The grid tests pass sizes and pixel positions to plain functions
// and compare the numbers, so they need no window; the last two tests follow a selection from tab
// and index to the fields of a drawing. Hex reads its bytes as unsigned, since a negative char
// would print as eight digits instead of two.
std::string Hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes)
        out += Format("%02x", c);
    return out;
}

// Scans the whole table instead of searching by order, as the order is itself under test.
bool Offered(unsigned lead, unsigned trail)
{
    const auto& table = SpecialCharTable();
    return std::any_of(table.begin(), table.end(),
                       [&](const SSpecialChar& c) { return c.lead == lead && c.trail == trail; });
}

// The path goes into the shell between single quotes, so it must not contain one. A script that
// cannot be started gives an empty string, which no expected text matches.
std::string RunOracle(const std::string& input)
{
    const std::string command = "/usr/bin/python3 '" + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/drawings/data/symbol_table_oracle.py' '" + input + "'";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        EXPECT_EQ(pclose(p), 0);
    }
    return out;
}

} // namespace

TEST(SymbolPickerTable, EveryKeptCodeIsTheCharacterPythonDecodesAndTheLeftOutRunsAreUnassigned)
{
    TempDir dir;
    const std::string input = dir.File("table.txt");
    {
        // Closed at the end of the block, so everything is on disk before the script reads it.
        std::ofstream out(input);
        for (const SSpecialChar& c : SpecialCharTable())
            out << Format("%02X%02X ", c.lead, c.trail) << Hex(c.text) << '\n';
    }
    // The count comes back from the script, so entries it passed over would show as a mismatch.
    const std::string expected = Format("checked %zu\n", SpecialCharTable().size());
    EXPECT_EQ(RunOracle(input), expected);
}

TEST(SymbolPickerTable, RunsInCodeOrderFromA1A1AndLeavesOutTheExcludedCodes)
{
    const auto& table = SpecialCharTable();
    ASSERT_GT(table.size(), 7000u);
    EXPECT_EQ(table[0].lead, 0xA1);
    EXPECT_EQ(table[0].trail, 0xA1);
    EXPECT_EQ(table[0].text, "\u3000"); // the ideographic space stays: it is a character of its own
    EXPECT_EQ(table[1].trail, 0xA2);
    // Strictly rising, so this rules out duplicates as well as disorder.
    for (size_t i = 1; i < table.size(); ++i)
        ASSERT_LT((table[i - 1].lead << 8) | table[i - 1].trail, (table[i].lead << 8) | table[i].trail) << i;
    for (unsigned t = 0xAB; t <= 0xB0; ++t)
        EXPECT_FALSE(Offered(0xA2, t)) << std::hex << t;
    for (unsigned t = 0xA1; t <= 0xFE; ++t)
        EXPECT_FALSE(Offered(0xB0, t)) << std::hex << t;
    EXPECT_TRUE(Offered(0xB1, 0xA1));
    // Codes of the offered rows that GBK gives no character show nothing to pick.
    for (unsigned t = 0xFA; t <= 0xFE; ++t)
        EXPECT_FALSE(Offered(0xD7, t)) << std::hex << t;
    // The rule for codes and the table are separate: this code passes the rule, yet the table has
    // no entry for it because there is no character to show.
    EXPECT_TRUE(IsSpecialCharCodeOffered(0xD7, 0xFA));
}

TEST(SymbolPickerGrid, CharacterPagesStepAWholePageAndTheLastRowIsPartOfTheNext)
{
    const int count = static_cast<int>(SpecialCharTable().size());
    // 290 wide with the bar: cells of 34, 7 whole rows in 240.
    const SCharGrid grid = CharGridFor(290, 240, count);
    EXPECT_EQ(grid.cell, 34);
    EXPECT_EQ(grid.visibleRows, 7);
    // Positions count pages of 56 characters, and the division leaves the remainder for the last
    // position.
    EXPECT_EQ(grid.maxPosition, count / 56);
    EXPECT_EQ(CharIndexOf(grid, 0, 0, 0), 0);
    EXPECT_EQ(CharIndexOf(grid, 1, 0, 0), 56); // one step down: one page of 8 x 7 cells
    // Row 7 of eight columns plus column 3 is 56 + 3.
    EXPECT_EQ(CharIndexOf(grid, 0, 7, 3), 59); // the part row shows the next page's first row
    int row = -1, column = -1;
    // The point (107, 240): 107 / 34 is column 3 and 240 / 34 is row 7, the part row, which can be
    // picked like a whole one.
    EXPECT_TRUE(CharCellAt(grid, 34 * 3 + 5, 34 * 7 + 2, &row, &column));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(column, 3);
    EXPECT_FALSE(CharCellAt(grid, 34 * 8 + 1, 10, &row, &column)); // beside the eight columns
    EXPECT_FALSE(CharCellAt(grid, 10, 34 * 8 + 1, &row, &column));  // below the part row

    // Each step gives the scroll code, the position before it, the thumb and the position expected
    // after it. The thumb counts for code 5 only: page down from 4 gives 5 although its thumb is
    // 0.
    const struct {
        unsigned code;
        int from, thumb, to;
    } steps[] = {
        {0, 0, 0, 0},                                     // line up at the top stays
        {1, 0, 0, 1},          {3, 4, 0, 5},              // line and page down: one page
        {2, 4, 0, 3},          {5, 0, 9, 9},              // page up; thumb tracking
        {1, grid.maxPosition, 0, grid.maxPosition},       // at the end stays
        {5, 0, grid.maxPosition + 5, grid.maxPosition},   // clamped
    };
    for (const auto& s : steps)
        EXPECT_EQ(ScrolledCharPosition(grid, s.from, s.code, s.thumb), s.to) << s.code << " from " << s.from;
}

TEST(SymbolPickerGrid, ATinyWindowStillPagesWithoutDividingByZero)
{
    const SCharGrid grid = CharGridFor(10, 3, 100);
    EXPECT_EQ(grid.cell, 1);
    EXPECT_EQ(grid.visibleRows, 3);
    // Three rows of eight make a page of 24, so position 4 starts at character 96 and shows the
    // last four.
    EXPECT_EQ(grid.maxPosition, 100 / 24);
    // Cells taken straight from a width of 0 would be 0 wide, and the height is divided by the
    // cell.
    const SCharGrid empty = CharGridFor(0, 0, 0);
    EXPECT_EQ(empty.maxPosition, 0);
}

TEST(SymbolPickerGrid, IconCellsAreNumberedRowByRow)
{
    const SIconGrid grid = IconGridFor(290, 240); // 11 x 9 cells of 25
    EXPECT_EQ(grid.columns, 11);
    EXPECT_EQ(grid.rows, 9);
    EXPECT_EQ(IconAt(grid, 3, 3), 0);
    // Column 2 of row 1: 1 x 11 + 2 = 13.
    EXPECT_EQ(IconAt(grid, 25 * 2 + 1, 25 + 1), 13);
    // The cells end at 275, so the remaining 15 pixels of the width belong to no icon.
    EXPECT_EQ(IconAt(grid, 25 * 11 + 1, 3), -1); // past the last column
    EXPECT_EQ(IconAt(grid, 3, 25 * 9 + 1), -1);
    // The way back: 13 is row 1 and column 2, so the cell starts at (50, 25).
    EXPECT_EQ(IconCellRect(grid, 13), CRect(50, 25, 75, 50));
}

// Only the index of the current tab counts: with no icon chosen on tab 0, the valid character 3
// gives nothing. An index equal to the count is already past the end.
TEST(SymbolPickerSelection, TheCurrentTabsSelectionGivesASymbolOnlyWhenItExists)
{
    const int chars = static_cast<int>(SpecialCharTable().size());
    const std::string third = SpecialCharTable()[3].text;
    const struct {
        const char* what;
        int tab, icon, iconCount, character;
        bool given;
        int givenIcon;
        std::string givenText;
    } cases[] = {
        {"an icon", 0, 5, 20, -1, true, 5, ""},
        {"the empty cell after the last icon", 0, 20, 20, -1, false, -1, ""},
        {"no icon", 0, -1, 20, 3, false, -1, ""},
        {"a character", 1, 5, 20, 3, true, -1, third},
        {"past the last character", 1, -1, 20, chars, false, -1, ""},
        {"no tab", -1, 5, 20, 3, false, -1, ""},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a refused selection must read as icon -1 and empty text and
        // cannot pass on an earlier result.
        SSpecialSelection selection;
        EXPECT_EQ(ResolveSpecialSelection(c.tab, c.icon, c.iconCount, c.character, &selection), c.given) << c.what;
        EXPECT_EQ(selection.icon, c.givenIcon) << c.what;
        EXPECT_EQ(selection.text, c.givenText) << c.what;
    }
}

TEST(SymbolPickerSelection, ASymbolDrawingCarriesTheFormAndTheIconOrCharacter)
{
    CPaintObject icon(PAINT_SYMBOL);
    ApplySpecialSelection(icon, {0, 7, ""});
    EXPECT_EQ(icon.m_fParam[0], 0.0f);
    EXPECT_EQ(icon.m_fParam[1], 7.0f);
    // Both parameters must be counted, the form and the icon.
    EXPECT_GE(icon.m_nParamCount, 2);
    CPaintObject word(PAINT_SYMBOL);
    // The character travels in the drawing's text, and the form 1 tells it from an icon.
    ApplySpecialSelection(word, {1, -1, "★"});
    EXPECT_EQ(word.m_fParam[0], 1.0f);
    EXPECT_EQ(word.m_strText, "★");
}
