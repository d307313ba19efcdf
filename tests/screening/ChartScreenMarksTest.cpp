// Screening marks for a chart's bars: a composite condition and a formula
// run over the bars handed in, each hit judged by the move that followed.

#include "screening/ChartScreenMarks.h"

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "marketdata/BarList.h"
#include "screening/ComposeCondition.h"
#include "screening/Condition.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBars = 30;

std::unique_ptr<CFormulaTree> PriceFormula()
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText("=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n", "test", &sources, &error))
        << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0);
    return tree;
}

// Day bars at 50; bars 5 and 15 close at 120. After bar 5 the high of bar 7
// reaches 135 (12.5 % above the close of bar 5), after bar 15 nothing rises.
SHisDataList Bars()
{
    std::vector<SHisData> bars(static_cast<size_t>(kBars));
    for (int i = 0; i < kBars; ++i) {
        SHisData& b = bars[size_t(i)];
        b.time = 1700000000u + uint32_t(i) * 86400u;
        b.open = b.high = b.low = b.close = 50.0f;
        b.volume = 1000;
    }
    bars[5].close = bars[5].high = 120.0f;
    bars[15].close = bars[15].high = 120.0f;
    bars[7].high = 135.0f;
    SHisDataList list;
    list.Assign(std::move(bars));
    list.SetCycle(8);
    return list;
}

std::unique_ptr<CComposeCondition> CloseAbove100(const CFormulaTree& tree)
{
    auto composite = std::make_unique<CComposeCondition>();
    composite->m_strName = "高价";
    auto condition = std::make_unique<CCondition>();
    condition->SetFormula(tree.FindFormula("PRICE", 0), 8);
    condition->m_test.m_wOperator = COND_OP_GREATER;
    condition->m_test.m_fValue1 = 100;
    composite->AddCondition(condition.release(), 0);
    return composite;
}

TEST(ChartScreenMarkRun, HitsAreMarkedBySuccessOrFailureWithinTheTargetPeriod)
{
    std::unique_ptr<CFormulaTree> tree = PriceFormula();
    std::unique_ptr<CComposeCondition> condition = CloseAbove100(*tree);
    SScreenMarkRequest request;
    request.condition = condition.get();
    request.targetPeriod = 5;
    request.longShort = 0;
    request.targetProfit = 10.0f;
    CChartScreenMarkRun run(request, tree.get());
    ASSERT_TRUE(run.IsValid());
    CSecurities security(nullptr, "600000", "样本");
    SHisDataList bars = Bars();
    std::vector<float> marks(size_t(kBars), -1.0f);
    run.MarkBars(security, 8, bars, marks.data());
    std::vector<float> want(size_t(kBars), 0.0f);
    want[5] = kScreenMarkSuccess;
    want[15] = kScreenMarkFailure;
    EXPECT_EQ(marks, want);
    // A combination of conditions is named by its name and has no formula of its own.
    const SScreenMarkTerms& terms = run.Terms();
    EXPECT_EQ(terms.targetPeriod, 5);
    EXPECT_EQ(terms.targetProfit, 10.0f);
    EXPECT_EQ(terms.direction, 0);
    EXPECT_EQ(terms.conditionKind, COND_KIND_COMPOSITE);
    EXPECT_EQ(terms.compositeName, "高价");
    EXPECT_EQ(terms.formula, nullptr);
    // The caller's condition was copied: changing it later changes nothing.
    condition->GetFirstCondition()->m_test.m_fValue1 = 10;
    std::vector<float> again(size_t(kBars), -1.0f);
    run.MarkBars(security, 8, bars, again.data());
    EXPECT_EQ(again, want);
}

TEST(ChartScreenMarkRun, AFormulaIsTestedByItsFirstLineAboveZero)
{
    std::unique_ptr<CFormulaTree> tree = PriceFormula();
    SScreenMarkRequest request;
    request.formula = tree->FindFormula("PRICE", 0);
    CChartScreenMarkRun run(request, tree.get());
    ASSERT_TRUE(run.IsValid());
    CSecurities security(nullptr, "600000", "样本");
    SHisDataList bars = Bars();
    std::vector<float> marks(size_t(kBars), 0.0f);
    run.MarkBars(security, 8, bars, marks.data());
    for (int i = 0; i < kBars; ++i)
        EXPECT_NE(marks[size_t(i)], 0.0f) << i;
    // The formula names the group and the tips.
    EXPECT_EQ(run.Terms().formula, tree->FindFormula("PRICE", 0));
    EXPECT_NE(run.Terms().conditionText.find("PRICE"), std::string::npos) << run.Terms().conditionText;
    // The default standard: 20 bars, 10 %, long.
    EXPECT_EQ(run.Terms().targetPeriod, 20);
    EXPECT_EQ(run.Terms().direction, 0);
}

TEST(ChartScreenMarkRun, ARequestWithoutConditionOrFormulaMakesNoRun)
{
    EXPECT_EQ(MakeChartScreenMarkRun(SScreenMarkRequest{}), nullptr);
    CComposeCondition empty;
    SScreenMarkRequest request;
    request.condition = &empty;
    EXPECT_EQ(MakeChartScreenMarkRun(request), nullptr);
}

} // namespace
