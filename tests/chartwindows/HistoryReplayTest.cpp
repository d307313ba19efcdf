// History replay: the step and timer rules of the replay window, simulated
// K-lines made from recent bars, and what a chart keeps while replay runs.

#include "chartwindows/HistoryReplay.h"

#include "chartcore/data/ChartDataList.h"
#include "foundation/util/DataCycle.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

uint32_t Day(int month, int day) { return static_cast<uint32_t>(FromChinaTime(2024, month, day, 15)); }

SHisData Bar(uint32_t time, float open, float close)
{
    SHisData b;
    b.time = time;
    b.open = open;
    b.close = close;
    b.high = std::max(open, close) + 1;
    b.low = std::min(open, close) - 1;
    b.volume = 1000;
    b.amount = 10000;
    return b;
}

// Wednesday to Friday, 3 to 5 January 2024.
std::vector<SHisData> ThreeBars()
{
    return {Bar(Day(1, 3), 10, 11), Bar(Day(1, 4), 12, 13), Bar(Day(1, 5), 14, 15)};
}

class ReplayStateGuard : public ::testing::Test {
protected:
    void TearDown() override { ReplayState() = {}; }
};

} // namespace

TEST(ReplayRules, StepSpanByUnit)
{
    struct Case {
        int unit, delta;
        int64_t seconds;
    };
    const Case cases[] = {
        {REPLAY_UNIT_SECOND, 5, 5},       {REPLAY_UNIT_MINUTE, -3, -180},
        {REPLAY_UNIT_DAY, 1, 86400},      {REPLAY_UNIT_DAY, -10, -864000}, // 快退 by ten days
        {REPLAY_UNIT_MINUTE, 600, 36000}, // 快进 with a step of 60
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayStepSeconds(c.unit, c.delta), c.seconds) << c.unit << " " << c.delta;
    EXPECT_EQ(ReplayPositionAfter(100, REPLAY_UNIT_DAY, -1), 0u); // never before 1970
    EXPECT_EQ(ReplayPositionAfter(2147483000u, REPLAY_UNIT_DAY, 1), 2147483647u);
}

TEST(ReplayRules, PlayingAtThirtyStepsEveryTwoSecondsAfterOne)
{
    EXPECT_EQ(kReplayFirstStepMs, 1000u);
    EXPECT_EQ(ReplayPlayIntervalMs(30), 2000u);
    EXPECT_EQ(ReplayPlayIntervalMs(120), 500u);
    EXPECT_EQ(ReplayPlayIntervalMs(7), 8571u); // truncated, not rounded
    EXPECT_EQ(ReplayPlayIntervalMs(0), 60000u); // below the range: one step a minute
}

TEST(SimulatedBars, CopiesTakeTheNextTradingDays)
{
    std::vector<SHisData> simulated;
    AppendSimulatedBars(simulated, ThreeBars(), 1, 2, 0, nullptr);
    ASSERT_EQ(simulated.size(), 2u);
    EXPECT_EQ(simulated[0].time, Day(1, 8)); // Monday after the last bar
    EXPECT_EQ(simulated[1].time, Day(1, 9));
    EXPECT_EQ(simulated[0].open, 12);
    EXPECT_EQ(simulated[1].close, 15);
    // The next ones follow the last simulated bar.
    AppendSimulatedBars(simulated, ThreeBars(), 0, 0, 0, nullptr);
    ASSERT_EQ(simulated.size(), 3u);
    EXPECT_EQ(simulated[2].time, Day(1, 10));
}

TEST(SimulatedBars, ReversedTakesThemFromLastToFirst)
{
    std::vector<SHisData> simulated;
    AppendSimulatedBars(simulated, ThreeBars(), 0, 2, SIMULATED_REVERSE_TIME, nullptr);
    ASSERT_EQ(simulated.size(), 3u);
    EXPECT_EQ(simulated[0].open, 14);
    EXPECT_EQ(simulated[2].open, 10);
    EXPECT_EQ(simulated[0].time, Day(1, 8));
    EXPECT_EQ(simulated[2].time, Day(1, 10));
}

TEST(SimulatedBars, SmoothJoinsTheFirstOpenToTheReferenceClose)
{
    std::vector<SHisData> simulated;
    AppendSimulatedBars(simulated, ThreeBars(), 0, 1, SIMULATED_SMOOTH, nullptr);
    ASSERT_EQ(simulated.size(), 2u);
    // The last close is 15; the first taken bar opened at 10: all move up by 5.
    EXPECT_FLOAT_EQ(simulated[0].open, 15);
    EXPECT_FLOAT_EQ(simulated[0].close, 16);
    EXPECT_FLOAT_EQ(simulated[0].high, 17);
    EXPECT_FLOAT_EQ(simulated[1].low, 16);
    EXPECT_FLOAT_EQ(simulated[1].volume, 1000); // volumes stay
    // Reversed and smooth: the first taken bar is the later one.
    std::vector<SHisData> both;
    AppendSimulatedBars(both, ThreeBars(), 0, 1, SIMULATED_SMOOTH | SIMULATED_REVERSE_TIME, nullptr);
    EXPECT_FLOAT_EQ(both[0].open, 15);
    EXPECT_FLOAT_EQ(both[1].open, 13);
}

TEST(SimulatedBars, CountsPastTheBarsAreClampedAndSwapped)
{
    struct Case {
        const char* what;
        int first, last;
        size_t count;
        float firstOpen;
    };
    const Case cases[] = {
        {"count 40 of 3 bars (N - c < 0)", 3 - 40, 2, 3, 10},
        {"swapped", 2, 0, 3, 10},
        {"both past the end", 5, 9, 1, 14},
    };
    for (const Case& c : cases) {
        std::vector<SHisData> simulated;
        AppendSimulatedBars(simulated, ThreeBars(), c.first, c.last, 0, nullptr);
        ASSERT_EQ(simulated.size(), c.count) << c.what;
        EXPECT_EQ(simulated[0].open, c.firstOpen) << c.what;
    }
    std::vector<SHisData> simulated;
    AppendSimulatedBars(simulated, {}, 0, 5, 0, nullptr);
    EXPECT_TRUE(simulated.empty());
}

TEST_F(ReplayStateGuard, ChartsKeepTheBarsUpToTheReplayTime)
{
    SChartDataList list;
    list.SetCycle(CYCLE_DAY);
    list.AssignBars(ThreeBars());
    ApplyReplayToBars(list, nullptr, CYCLE_DAY); // replay off: nothing changes
    EXPECT_EQ(list.GetCount(), 3);

    ReplayState().replayOn = true;
    ReplayState().replayTime = Day(1, 4);
    ApplyReplayToBars(list, nullptr, CYCLE_DAY);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.BarAt(1).time, Day(1, 4));
}

TEST_F(ReplayStateGuard, DayChartsAppendTheSimulatedBarsUpToThePosition)
{
    // Any object stands for a security: the store is keyed by its address.
    const auto* security = reinterpret_cast<const CSecurities*>(&ReplayState());
    std::vector<SHisData>& own = SimulatedBarsOf(security);
    AppendSimulatedBars(own, ThreeBars(), 0, 2, 0, nullptr);
    ReplayState().replayOn = true;
    ReplayState().simulatedBarsOn = true;
    ReplayState().replayTime = Day(1, 9);

    SChartDataList day;
    day.SetCycle(CYCLE_DAY);
    day.AssignBars(ThreeBars());
    ApplyReplayToBars(day, security, CYCLE_DAY);
    ASSERT_EQ(day.GetCount(), 5);
    EXPECT_EQ(day.BarAt(4).time, Day(1, 9));

    SChartDataList week;
    week.SetCycle(CYCLE_WEEK);
    week.AssignBars(ThreeBars());
    ApplyReplayToBars(week, security, CYCLE_WEEK);
    EXPECT_EQ(week.GetCount(), 3); // only day charts show them
    own.clear();
}

TEST(SimulatedBars, EditorBarCountZeroAppendsOneAndThreeAppendThreeTradingDays)
{
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list);
    CSecurities* security = list.AddSecurity("SH600000", "浦发银行");
    ASSERT_NE(security, nullptr);
    SHisData bar = Bar(Day(1, 5), 1, 2);
    AppendSimulatedBarCopies(security, bar, 0);
    ASSERT_EQ(SimulatedBarsOf(security).size(), 1u);
    EXPECT_EQ(SimulatedBarsOf(security)[0].time, Day(1, 5));
    EXPECT_EQ(bar.time, Day(1, 8)); // written back: the next copy's day

    AppendSimulatedBarCopies(security, bar, 3);
    const std::vector<SHisData>& simulated = SimulatedBarsOf(security);
    ASSERT_EQ(simulated.size(), 4u);
    EXPECT_EQ(simulated[1].time, Day(1, 8));
    EXPECT_EQ(simulated[3].time, Day(1, 10));

    AppendSimulatedBarCopies(nullptr, bar, 3); // no security: nothing, the bar untouched
    EXPECT_EQ(bar.time, Day(1, 11));
    SimulatedBarsOf(security).clear();
}
