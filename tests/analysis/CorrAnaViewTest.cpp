// What the correlation analysis window shows: the list's texts before and
// after a computation, the sort by a header in both directions (rows
// without cells first when ascending), the title of each mode, and the
// pairs of a cross analysis in both orders with each security and itself,
// named by the columns' securities even after the rows were sorted.

#include "analysis/CorrAnaObj.h"
#include "analysis/CorrAnaView.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "securities/Securities.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CorrAnaViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"丙", "甲", "乙"})
            range.push_back(market.Add(std::string("SH60000") + std::to_string(range.size()), name));
        std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
        f->m_strName = "相关";
        f->AddOutput("R");
        formula = tree.AddFormula(f.release(), 0, false, false);
        obj.SetRange(range);
    }
    void AddColumns(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto c = std::make_unique<CCondition>();
            c->SetFormula(formula, 8);
            obj.m_columns.push_back(std::move(c));
        }
    }
    std::vector<std::string> Column(int c) const
    {
        std::vector<std::string> out;
        for (int r = 0; r < int(range.size()); ++r)
            out.push_back(CorrAnaCellText(obj, r, c));
        return out;
    }

    marketgen::CTestMarket market;
    std::vector<CSecurities*> range;
    CFormulaTree tree;
    CFormulaObject* formula = nullptr;
    CCorrAnaObj obj{"", &market.list, &tree};
};

TEST_F(CorrAnaViewTest, TextsShowTheRangeThenTheComputedCells)
{
    AddColumns(2);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"丙", "甲", "乙"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", "", ""})) << "nothing computed yet";
    obj.TakeResult(0, {0.5f, 0.25f, 1.0f, kCorrNoValue, -0.12345f, 0.75f}, true);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0.5000", "1.0000", "-0.1235"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"0.2500", "", "0.7500"})) << "a cell without a value is empty";
    EXPECT_EQ(CorrAnaCellText(obj, 3, 0), "") << "past the range";
    EXPECT_EQ(CorrAnaCellText(obj, 0, 3), "") << "past the computed columns";
    obj.m_dwComputed = 1; // a column added since
    EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", ""}));
}

TEST_F(CorrAnaViewTest, HeaderSortsEitherWayAndNamesByteOrder)
{
    AddColumns(1);
    obj.TakeResult(0, {0.5f, 0.9f, -0.2f}, true);
    SortCorrAnaRows(obj, 1, true);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"-0.2000", "0.5000", "0.9000"}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"乙", "丙", "甲"})) << "the names move with their cells";
    SortCorrAnaRows(obj, 1, false);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0.9000", "0.5000", "-0.2000"}));
    SortCorrAnaRows(obj, 0, true);
    std::vector<std::string> names = Column(0), sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    SortCorrAnaRows(obj, 2, true); // past the computed columns: nothing
    EXPECT_EQ(Column(0), sorted);
    obj.m_bValid = 0;
    SortCorrAnaRows(obj, 1, true);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"丙", "甲", "乙"})) << "without a result the range shows unsorted";
}

TEST_F(CorrAnaViewTest, TitleNamesTheBaseOrTheCrossFormula)
{
    EXPECT_EQ(CorrAnaTitle(obj), "相关性分析-");
    obj.m_pBase = range[1];
    EXPECT_EQ(CorrAnaTitle(obj), "相关性分析-甲");
    obj.m_wMode = 1;
    EXPECT_EQ(CorrAnaTitle(obj), "相关性交叉分析-");
    obj.m_cross.SetFormula(formula, 8);
    const std::string title = CorrAnaTitle(obj);
    EXPECT_EQ(title.rfind("相关性交叉分析-", 0), 0u);
    EXPECT_NE(title.find("相关"), std::string::npos);
    EXPECT_GT(title.size(), std::string("相关性交叉分析-").size());
}

TEST_F(CorrAnaViewTest, PairsComeInBothOrdersWithSelfPairsAscendingAfterARowSort)
{
    obj.m_wMode = 1;
    // Row i is range[i] as the main series, column j range[j] as DATA2.
    obj.TakeResult(1, {1.0f, 0.3f, kCorrNoValue, 0.31f, 1.0f, -0.5f, 0.2f, -0.4f, 1.0f}, true);
    SortCorrAnaRows(obj, 2, true); // the rows no longer stand in range order
    const std::vector<SCorrPair> pairs = CorrAnaPairs(obj);
    ASSERT_EQ(pairs.size(), 8u) << "every cell with a value";
    struct Want {
        int first, second;
        float value;
    } want[] = {{1, 2, -0.5f}, {2, 1, -0.4f}, {2, 0, 0.2f}, {0, 1, 0.3f}, {1, 0, 0.31f}};
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(pairs[i].first, range[size_t(want[i].first)]) << i;
        EXPECT_EQ(pairs[i].second, range[size_t(want[i].second)]) << i;
        EXPECT_FLOAT_EQ(pairs[i].value, want[i].value) << i;
    }
    for (size_t i = 5; i < 8; ++i) {
        EXPECT_EQ(pairs[i].first, pairs[i].second) << "each security with itself";
        EXPECT_FLOAT_EQ(pairs[i].value, 1.0f);
    }
}

} // namespace
