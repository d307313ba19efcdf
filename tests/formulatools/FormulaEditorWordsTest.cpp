// What the code editor offers while typing: completions from the function
// table and the formulas, call tips, and where a compile error lies in the
// editor's own text.

#include "formulatools/FormulaEditorWords.h"
#include "tests/formulatools/FormulaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Has(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(FormulaEditorWords, ABeginningCompletesToFunctionsAndFormulasByNameAndChineseName)
{
    auto tree = fmltest::MakeFormulaSet();
    CFormulaObject* macd = tree->FindFormula("MACD", 0);
    ASSERT_TRUE(macd);
    macd->m_strDescription = "平滑异同平均";

    const std::vector<std::string> ma = FormulaCompletions("ma", tree.get());
    for (const char* word : {"MA", "MAX", "MACD"})
        EXPECT_TRUE(Has(ma, word)) << word;
    EXPECT_FALSE(Has(ma, "EMA"));
    EXPECT_TRUE(std::is_sorted(ma.begin(), ma.end()));
    EXPECT_EQ(std::count(ma.begin(), ma.end(), "MA"), 1); // a function and a formula of one name

    EXPECT_TRUE(Has(FormulaCompletions("简单", nullptr), "简单移动平均"));
    EXPECT_TRUE(Has(FormulaCompletions("平滑", tree.get()), "平滑异同平均"));
    EXPECT_FALSE(Has(FormulaCompletions("平滑", nullptr), "平滑异同平均"));
    EXPECT_TRUE(FormulaCompletions("", tree.get()).empty());
    EXPECT_TRUE(FormulaCompletions("QQQ", tree.get()).empty());
}

TEST(FormulaEditorWords, CallTipsGiveAFunctionsUsageAndAFormulasParameters)
{
    auto tree = fmltest::MakeFormulaSet();
    CFormulaObject* macd = tree->FindFormula("MACD", 0);
    ASSERT_TRUE(macd);
    macd->m_strDescription = "平滑异同平均";
    macd->m_nParamCount = 3;
    const char* names[] = {"SHORT", "LONG", "MID"};
    const float values[] = {12, 26, 9};
    for (int i = 0; i < 3; ++i) {
        macd->m_strParamNames[i] = names[i];
        macd->m_params[i].m_fDefault = values[i];
    }
    const struct {
        const char* name;
        const char* tip;
    } cases[] = {
        {"MA", "MA(X,N) 简单移动平均"},
        {"ma", "MA(X,N) 简单移动平均"},
        {"简单移动平均", "MA(X,N) 简单移动平均"},
        {"MACD", "MACD(SHORT=12,LONG=26,MID=9) 平滑异同平均"},
        {"NOSUCH", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormulaCallTip(c.name, tree.get()), c.tip) << c.name;
}

TEST(FormulaEditorWords, ACompileErrorIsPlacedInTheEditorsRowsAndCharacters)
{
    const struct {
        const char* text;
        int line, column;
        SFormulaTextPlace place;
    } cases[] = {
        {"A:CLOSE;\nB:MA(C,;", 1, 7, {1, 6}},
        // Rows and blanks the stored source lost in front.
        {"\n\n  A:CLOSE;\nB:X;", 1, 3, {3, 2}},
        {"\n  A:X;", 0, 3, {1, 4}},
        // A Chinese character is two of the compiler's columns, one of the editor's.
        {"均线:MA(C,;", 0, 10, {0, 7}},
        // A tab goes to the next multiple of four.
        {"A:\tX;", 0, 5, {0, 3}},
        // Past the row's end: at its end; past the last row: the last row.
        {"A:X;", 0, 40, {0, 4}},
        {"A:X;", 5, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormulaErrorPlace(c.text, c.line, c.column), c.place) << c.text;
}

} // namespace
