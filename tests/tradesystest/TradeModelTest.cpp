// The test model: the optimisation helpers, the items a run makes, the
// signal words each kind of formula gives, the test range, and the runs of
// wins and losses of each security.

#include "TradeTestFixtures.h"

#include "tradesystest/TradeKind.h"
#include "tradesystest/TradeSysEstItem.h"
#include "tradesystest/TradeSysTester.h"

#include <gtest/gtest.h>

#include <set>

using namespace tradetest;

namespace {

// VOLSYS and SHORTSYS read their signals from the volume, so a test writes a signal by choosing a
// bar's volume: 1 and 2 enter and leave a long position, 3 and 4 leave and enter a short one.
// NEVER asks for a close above 1000, which bars at 10 do not reach.
const char* const kSignalFormulas = R"(=== VOLSYS
kind: tradesys
source:
ENTERLONG:VOL=1;
EXITLONG:VOL=2;
=== SHORTSYS
kind: tradesys
source:
EXITSHORT:VOL=3;
ENTERSHORT:VOL=4;
=== AVG3
kind: indicator
source:
M:MA(CLOSE,3);
=== NEVER
kind: screening
source:
X:CLOSE>1000;
=== TWOPARAMS
kind: tradesys
param: A 1 1 3 1
param: B 10 10 40 10
source:
ENTERLONG:VOL=A;
EXITLONG:VOL=B;
)";

// A model over hand-made bars, with fees at zero so that prices alone decide a win. The model is
// the last member and so is destroyed first, before the bar source and the securities it points
// to.
struct SModelFixture {
    std::unique_ptr<CFormulaTree> tree = CompileFormulas(kSignalFormulas);
    CFixtureBars source;
    std::vector<std::unique_ptr<CSecurities>> securities;
    CTradeSysBaseModel model;

    SModelFixture()
    {
        model.SetBarSource(&source);
        model.m_fBuyFee = 0;
        model.m_fSellFee = 0;
    }
    // Each security is held by pointer, so its address, which keys the bars and sits in the
    // model's list, stays the same as the vector grows. Codes count up from 600000.
    CSecurities* Add(std::vector<SHisData> bars)
    {
        securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + securities.size()), "证券"));
        source.history[securities.back().get()] = std::move(bars);
        model.m_arrSecurities.push_back(securities.back().get());
        return securities.back().get();
    }
};

TEST(TradeModel, OptimisationRunsAndTheirParameters)
{
    SModelFixture f;
    BindModel(f.model, *f.tree, "TWOPARAMS", 2);
    // No parameter is flagged yet, which leaves the one plain run.
    EXPECT_EQ(f.model.GetOptimizeRunCount(), 1);
    f.model.m_bOptimiseFlags[0] = f.model.m_bOptimiseFlags[1] = 1;
    f.model.m_paramRanges[0] = {1, 1, 3, 1};
    f.model.m_paramRanges[1] = {10, 10, 40, 10};
    EXPECT_EQ(f.model.GetOptimizeRunCount(), 12);
    float values[16] = {};
    // The first parameter runs fastest: run 5 is 5 % 3 = 2, A's third value 3, and 5 / 3 = 1, B's
    // second value 20. GetRunIndex goes back the same way, 2 + 1 * 3 = 5.
    f.model.GetRunParams(values, 5);
    EXPECT_FLOAT_EQ(values[0], 3);
    EXPECT_FLOAT_EQ(values[1], 20);
    const int positions[2] = {2, 1};
    EXPECT_EQ(f.model.GetRunIndex(positions), 5);
    f.model.BuildOptimizeIndex();
    // The index lists the flagged parameters in order and ends with -1.
    EXPECT_EQ(f.model.m_nOptimisedParams[0], 0);
    EXPECT_EQ(f.model.m_nOptimisedParams[1], 1);
    EXPECT_EQ(f.model.m_nOptimisedParams[2], -1);

    f.model.m_paramRanges[0] = {0, 1, 10, 2};
    EXPECT_EQ(f.model.GetParamValueCount(0), 6);
    // Every run names its own combination, the last one included.
    std::set<std::pair<float, float>> seen;
    // Six values times four make 24 runs; a combination met twice would leave the set smaller than
    // the run count.
    for (int r = 0; r < f.model.GetOptimizeRunCount(); ++r) {
        f.model.GetRunParams(values, r);
        seen.insert({values[0], values[1]});
    }
    EXPECT_EQ(seen.size(), size_t(f.model.GetOptimizeRunCount()));
    EXPECT_TRUE(seen.count({10, 40}));
}

TEST(TradeModel, OneSecurityHasNoTotalItemSeveralHaveItFirst)
{
    SModelFixture f;
    CSecurities* a = f.Add(FlatBars(10, {0, 0}));
    f.model.PrepareRun();
    ASSERT_EQ(f.model.GetCount(), 1);
    EXPECT_EQ(f.model.GetTotalItem(), nullptr);
    EXPECT_EQ(f.model.GetItem(0)->m_pSecurity, a);
    f.Add(FlatBars(10, {0, 0}));
    f.Add(FlatBars(10, {0, 0}));
    // PrepareRun makes the items afresh: three securities and the total give 4, and the first
    // security moves from place 0 to 1.
    f.model.PrepareRun();
    ASSERT_EQ(f.model.GetCount(), 4);
    EXPECT_EQ(f.model.GetItem(0), f.model.GetTotalItem());
    EXPECT_EQ(f.model.GetItem(0)->m_pSecurity, nullptr);
    EXPECT_EQ(f.model.GetItem(1)->m_pSecurity, a);
}

struct SSignalCase {
    const char* formula;
    int kind;
    std::vector<float> volumes;
    std::vector<int> words;
};

TEST(TradeModel, SignalWordsByKindAndLineName)
{
    // Words are bits: 2 enters long, 4 exits long, 8 enters short and 16 exits short. Volumes 0,
    // 1, 0, 2, 1 under VOLSYS thus give 0, 2, 0, 4, 2.
    const SSignalCase cases[] = {
        {"VOLSYS", 2, {0, 1, 0, 2, 1}, {0, 2, 0, 4, 2}},
        {"SHORTSYS", 2, {3, 4, 0, 3, 4}, {16, 8, 0, 16, 8}},
        {"NEVER", 1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const SSignalCase& c : cases) {
        SCOPED_TRACE(c.formula);
        SModelFixture f;
        f.Add(FlatBars(10, c.volumes));
        BindModel(f.model, *f.tree, c.formula, c.kind);
        f.model.PrepareRun();
        ASSERT_TRUE(f.model.TestSecurity(f.model.GetItem(0)));
        ASSERT_EQ(f.model.m_nRunResult, 0);
        const std::vector<int>& words = f.model.SignalWords();
        EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + int(c.words.size())), c.words);
    }
}

// The compiler admits only the four signal names as a trading system's
// lines; the names are matched in any case, and a line of another name
// (from a formula stored by an older program) takes the bit before it.
TEST(TradeModel, SignalBitOfALineName)
{
    const std::pair<const char*, int> cases[] = {
        {"buy", 2}, {"BUY", 2}, {"EnterLong", 2}, {"sell", 4}, {"EXITLONG", 4},
        {"enterShort", 8}, {"exitshort", 16}, {"OTHER", 0}, {"", 0},
    };
    for (const auto& [name, bit] : cases)
        EXPECT_EQ(TradeSignalBitOfName(name), bit) << name;
}

TEST(TradeModel, IndicatorConditionStartsAtTheLinesFirstValue)
{
    SModelFixture f;
    f.Add(FlatBars(10, {0, 0, 0, 0, 0}));
    BindModel(f.model, *f.tree, "AVG3", 0);
    f.model.m_buyCondition.m_test.m_wOperator = COND_OP_GREATER;
    f.model.m_buyCondition.m_test.m_fValue1 = 5;
    f.model.m_buyCondition.m_test.m_wLineIndex = 0;
    f.model.PrepareRun();
    ASSERT_TRUE(f.model.TestSecurity(f.model.GetItem(0)));
    const std::vector<int>& words = f.model.SignalWords();
    // A three-bar average has its first value at bar 2; from there 10 is above 5 on each bar, and
    // the two bars before give no signal.
    EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 5), (std::vector<int>{0, 0, 1, 1, 1}));
}

TEST(TradeModel, NeverSignallingLeavesEveryBarFlat)
{
    SModelFixture f;
    f.Add(FlatBars(10, {0, 0, 0, 0, 0, 0}));
    BindModel(f.model, *f.tree, "NEVER", 1);
    f.model.PrepareRun();
    ASSERT_TRUE(f.model.TestSecurity(f.model.GetItem(0)));
    const CTradeSysEstItem& item = *f.model.GetItem(0);
    EXPECT_TRUE(f.model.m_arrTrades.empty());
    EXPECT_EQ(item.Int(TS_TEST_BARS), 6);
    EXPECT_EQ(item.Int(TS_FLAT_BARS), item.Int(TS_TEST_BARS));
    // All six bars form one flat stretch, so the average stretch equals the total.
    EXPECT_FLOAT_EQ(item.Float(TS_AVERAGE_FLAT), float(item.Int(TS_FLAT_BARS)));
}

TEST(TradeModel, TestRangeIsClippedToTheBars)
{
    SModelFixture f;
    f.Add(FlatBars(10, {0, 1, 0, 2, 0}));
    BindModel(f.model, *f.tree, "VOLSYS", 2);
    // 400 days before the first bar, so the range starts at bar 0; its five bars span four days.
    f.model.m_dwStartDate = kFirstDay - 400 * kDay;
    f.model.PrepareRun();
    ASSERT_TRUE(f.model.TestSecurity(f.model.GetItem(0)));
    const CTradeSysEstItem& item = *f.model.GetItem(0);
    EXPECT_EQ(item.m_nStartBar, 0);
    EXPECT_EQ(item.m_nEndBar, 4);
    EXPECT_EQ(item.m_dwStartTime, kFirstDay);
    EXPECT_EQ(item.Int(TS_TEST_DAYS), 4);

    // Now the start lies after the last bar, which leaves nothing to test.
    f.model.m_dwStartDate = kFirstDay + 10 * kDay;
    f.model.PrepareRun();
    EXPECT_FALSE(f.model.TestSecurity(f.model.GetItem(0)));
}

TEST(TradeModel, RunsOfWinsStartAgainAtEachSecurity)
{
    SModelFixture f;
    // Two wins in a row on the first security, one on the second.
    f.Add(MakeBars({{10, 10, 10, 10, 1}, {11, 11, 11, 11, 2}, {10, 10, 10, 10, 1}, {12, 12, 12, 12, 2}}));
    f.Add(MakeBars({{10, 10, 10, 10, 1}, {11, 11, 11, 11, 2}, {10, 10, 10, 10, 0}}));
    BindModel(f.model, *f.tree, "VOLSYS", 2);
    f.model.PrepareRun();
    // GetSecurityItem counts securities only, passing over the total item that GetItem(0) would
    // give here. Summarize comes after both tests, since the total covers both.
    for (int s = 0; s < 2; ++s)
        ASSERT_TRUE(f.model.TestSecurity(f.model.GetSecurityItem(s)));
    f.model.Summarize();
    EXPECT_EQ(f.model.GetSecurityItem(0)->Int(TS_WIN_RUN), 2);
    EXPECT_EQ(f.model.GetSecurityItem(1)->Int(TS_WIN_RUN), 1);
    // The longest run of either security, not 3 wins chained across them, while the closes do add
    // up, 2 + 1.
    EXPECT_EQ(f.model.GetTotalItem()->Int(TS_WIN_RUN), 2);
    EXPECT_EQ(f.model.GetTotalItem()->Int(TS_CLOSES), 3);
    // The securities have 4 and 3 bars, so the total's figure is not their sum.
    EXPECT_EQ(f.model.GetTotalItem()->Int(TS_TEST_BARS), 3);
}

} // namespace

namespace {

TEST(TradeModel, WholeMarketModelMarksSignalsButBooksNoTrades)
{
    SModelFixture f;
    f.Add(FlatBars(10, {0, 1, 0, 2, 0}));
    BindModel(f.model, *f.tree, "VOLSYS", 2);
    f.model.m_wMarketModel = 1;
    f.model.PrepareRun();
    ASSERT_TRUE(f.model.TestSecurity(f.model.GetItem(0)));
    // Bar 1 has volume 1, so its signal is marked although nothing is booked.
    EXPECT_EQ(f.model.SignalWords()[1], TRADE_SIGNAL_ENTER_LONG);
    EXPECT_TRUE(f.model.m_arrTrades.empty());
    EXPECT_EQ(f.model.GetItem(0)->Int(TS_CLOSES), 0);

    // Its limits are not applied, so the settings do not show them.
    std::string text;
    int count = 0;
    TradeTextRanges ranges;
    f.model.GetSettingsText(text, count, ranges);
    // The line break belongs to the search so that the whole value must match, not just the start
    // of a longer one.
    EXPECT_NE(text.find("测试模型: 全市场测试\r\n"), std::string::npos);
    EXPECT_EQ(text.find("最多同时持有股票数"), std::string::npos);
}

} // namespace
