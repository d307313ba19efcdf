// Chart data lists: copying and removing records, the K-line loader over the
// history access (day bars, ticks, ex-rights marks) and the intraday loader's
// running average.

#include "chartcore/data/ChartDataList.h"
#include "chartcore/data/ChartDataLoaders.h"

#include "foundation/util/SettingMirror.h"
#include "securities/ExRightsAdjust.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

namespace {

using marketgen::ChinaDay;
using marketgen::ChinaTimeOf;

// Builds a day bar from one price, stamped at 8:00 China time. A close of 10 gives a high of 11, a
// low of 9, a volume of 1000 and an amount of 10000.
SHisData Day(int year, int month, int day, float close)
{
    return SHisData{ChinaTimeOf(year, month, day, 8, 0), close, close + 1, close - 1, close, 1000, close * 1000};
}

SChartDataList DayList(int count)
{
    SChartDataList list;
    list.SetCycle(8);
    std::vector<SHisData> bars;
    for (int i = 0; i < count; ++i)
        bars.push_back(Day(2024, 1, 8 + i, 10.0f + i));
    list.AssignBars(bars);
    // A value other than zero, so the tests can tell whether this word was carried over, kept or
    // lost.
    list.m_dwAdjustFlags = 7;
    return list;
}

// Both ends of the range are included and may come in either order. A range that leaves the list
// at one end copies nothing; it is not cut to fit.
TEST(ChartDataListTest, CopyToCopiesTheRangeIntoTheTargetsOwnRecords)
{
    SChartDataList source = DayList(5);
    struct Case {
        int from, to;
        std::vector<float> closes;
    } cases[] = {
        {1, 3, {11, 12, 13}},
        {3, 1, {11, 12, 13}},  // reversed
        {0, 4, {10, 11, 12, 13, 14}},
        {2, 5, {}},            // to beyond the last index: nothing
        {-1, 2, {}},
    };
    for (const Case& c : cases) {
        // The target starts with two bars and another cycle, so leftovers would show. Even an
        // empty copy has to clear those bars and take over the source's cycle and adjustment word.
        SChartDataList target = DayList(2);
        target.SetCycle(3, 9);
        source.CopyTo(target, c.from, c.to);
        EXPECT_EQ(target.m_wCycle, 8);
        EXPECT_EQ(target.m_dwAdjustFlags, 7u);
        ASSERT_EQ(target.GetCount(), static_cast<int>(c.closes.size())) << c.from << ".." << c.to;
        ASSERT_EQ(target.m_arrBarItems.size(), c.closes.size());
        for (size_t i = 0; i < c.closes.size(); ++i) {
            // The record pointers must lead into the target's own array; pointers into the source
            // would dangle once the source changed or went away.
            EXPECT_EQ(target.GetAt(static_cast<int>(i)), &target.m_arrBarItems[i]);
            EXPECT_FLOAT_EQ(target.GetBarItem(static_cast<int>(i))->close, c.closes[i]);
        }
    }
}

TEST(ChartDataListTest, IntradayListsCopyAndRemoveMinuteRecords)
{
    SChartDataList list;
    // Cycle 1 makes this an intraday list: its records are minute items, and asking for a bar item
    // gives nullptr.
    list.SetCycle(1);
    list.m_arrMinuteItems.resize(4);
    for (int i = 0; i < 4; ++i) {
        list.m_arrMinuteItems[i].close = 10.0f + i;
        list.m_arrMinuteItems[i].average = 20.0f + i;
    }
    // The minute array was filled directly, so the record pointers that GetAt and GetCount go by
    // must be rebuilt before the list is used.
    list.RelinkRecords();
    SChartDataList copy;
    list.CopyTo(copy, 1, 2);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_FLOAT_EQ(copy.GetMinuteItem(1)->average, 22);
    EXPECT_EQ(copy.GetBarItem(0), nullptr);

    // Removing record 1 leaves the closes 10, 12 and 13. Index 7 is past the end and changes
    // nothing.
    list.RemoveRecordAt(1);
    list.RemoveRecordAt(7);
    ASSERT_EQ(list.GetCount(), 3);
    ASSERT_EQ(list.m_arrMinuteItems.size(), 3u);
    // Removal shifts the later items within the array, so each record pointer has to match its
    // item's new place.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.GetAt(i), &list.m_arrMinuteItems[i]);
    EXPECT_FLOAT_EQ(list.GetMinuteItem(1)->close, 12);
    EXPECT_FLOAT_EQ(list.BarAt(2).close, 13);
}

TEST(ChartDataListTest, ClearKeepsTheCycleWordsAndTheAdjustmentWord)
{
    SChartDataList list = DayList(3);
    list.m_arrExtraItems.resize(2);
    // Clear drops the bars and their records but leaves the extra items, so their count no longer
    // follows the bar count. Whoever reuses the list has to size them again.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.m_arrBarItems.empty());
    EXPECT_EQ(list.m_wCycle, 8);
    EXPECT_EQ(list.m_dwAdjustFlags, 7u);
    EXPECT_EQ(list.m_arrExtraItems.size(), 2u);
}

TEST(ChartDataListTest, ExRightsMarksTheFirstBarOnOrAfterEachDate)
{
    // Weekly bars of four weeks, stamped on their Fridays.
    std::vector<SChartBarItem> weeks(4);
    for (int i = 0; i < 4; ++i)
        weeks[i].time = ChinaTimeOf(2024, 1, 12 + 7 * i, 8, 0);
    const SExRightsData events[] = {
        {ChinaDay(2023, 12, 1), 0, 0, 0, 0.1f},  // before the first bar: the first bar
        {ChinaDay(2024, 1, 21), 0, 0, 0, 0.1f},  // a Sunday: the week it ends
        {ChinaDay(2024, 1, 23), 0, 0, 0, 0.1f},
        {ChinaDay(2024, 1, 24), 0, 0, 0, 0.1f},  // the same week again: not the week after
        {ChinaDay(2024, 3, 1), 0, 0, 0, 0.1f},   // after the last bar: nothing
    };
    // Weeks are compared, not plain dates. Sunday 21 January is later than the stamp of Friday the
    // 19th but belongs to that week, so bar 1 gets the mark; a comparison of dates would have
    // passed it over for bar 2. The two events of the third week set the same flag once.
    MarkExRightsBars(weeks.data(), 4, events, 5, CYCLE_WEEK);
    const uint32_t want[4] = {kChartBarExRights, kChartBarExRights, kChartBarExRights, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(weeks[i].flags, want[i]) << "week " << i;
    // The times themselves stay as the bars were built.
    EXPECT_EQ(weeks[2].time, ChinaTimeOf(2024, 1, 26, 8, 0));
}

// GoogleTest builds a new fixture for each test, so bars, loaded flags and ex-rights lists changed
// by one test do not reach the next.
class ChartLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are shared by the whole process, so values left by an earlier test are cleared
        // before anything is loaded.
        ClearMirrorSettings();
        security = market.Add("SH600000", "浦发银行");
        ASSERT_NE(security, nullptr);
        market.bars.SetBars(1, {Day(2024, 1, 8, 10), Day(2024, 1, 9, 11), Day(2024, 1, 10, 12), Day(2024, 1, 11, 13)});
    }

    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecurities* security = nullptr;
};

TEST_F(ChartLoaderTest, DayBarsWithTheirExRightsMark)
{
    // An event whose amounts are all zero still marks its bar. 10 January is the third day, so
    // index 2 carries the flag, and the last close stays 13.
    ReplaceExRightsList(*security, {{ChinaDay(2024, 1, 10), 0, 0, 0, 0.0f}});
    SChartDataList chart;
    chart.SetCycle(8);
    ASSERT_TRUE(LoadChartDataList(&chart, security, CYCLE_DAY));
    ASSERT_EQ(chart.GetCount(), 4);
    EXPECT_EQ(chart.GetBarItem(0)->time, Day(2024, 1, 8, 10).time);
    EXPECT_FLOAT_EQ(chart.GetBarItem(3)->close, 13);
    EXPECT_EQ(chart.GetBarItem(2)->flags, kChartBarExRights);
    EXPECT_EQ(chart.GetBarItem(1)->flags, 0u);
    EXPECT_FALSE(LoadChartDataList(&chart, nullptr, CYCLE_DAY));
}

TEST_F(ChartLoaderTest, AFailedBuildLeavesTheListAsItWas)
{
    SChartDataList chart;
    chart.SetCycle(8);
    ASSERT_TRUE(LoadChartDataList(&chart, security, CYCLE_DAY));
    // The bars from the first load are dropped and the data is marked as not loaded, so that the
    // second load has to go to the store, which now fails. Without this it could be served from
    // what is already in memory.
    InvalidateExRightsCaches(*security);
    security->SetDataLoaded(1, false);
    market.bars.fail = true;
    EXPECT_FALSE(LoadChartDataList(&chart, security, CYCLE_DAY));
    EXPECT_EQ(chart.GetCount(), 4);
}

TEST_F(ChartLoaderTest, TicksBecomeOneBarEachWithTheirOwnVolume)
{
    const uint32_t t0 = ChinaTimeOf(2024, 1, 11, 9, 30);
    STickData ticks[3] = {};
    // Ticks carry running totals, and each bar gets the difference from the tick before: 100, then
    // 150 - 100 = 50, then 0. The amounts follow as 1000, 500 and 0. A tick without new volume
    // still gets its own bar.
    const float cumulative[3] = {100, 150, 150};
    for (int i = 0; i < 3; ++i) {
        ticks[i].time = t0 + 3 * i;
        ticks[i].price = 10.0f + i;
        ticks[i].volume = cumulative[i];
        ticks[i].amount = cumulative[i] * 10;
        security->TickPointers().push_back(&ticks[i]);
    }
    SChartDataList chart;
    chart.SetCycle(2);
    chart.m_arrBarItems.resize(7); // surplus records go
    ASSERT_TRUE(LoadChartDataList(&chart, security, CYCLE_TICK));
    ASSERT_EQ(chart.GetCount(), 3);
    const float volumes[3] = {100, 50, 0};
    for (int i = 0; i < 3; ++i) {
        const SChartBarItem* bar = chart.GetBarItem(i);
        EXPECT_FLOAT_EQ(bar->volume, volumes[i]);
        EXPECT_FLOAT_EQ(bar->amount, volumes[i] * 10);
        EXPECT_FLOAT_EQ(bar->high, 10.0f + i);
    }
    // The security outlives the local tick array, so its pointers must go before the test returns.
    // An empty tick list is also a case of its own: the load succeeds and keeps the three bars.
    security->TickPointers().clear();
    // No ticks: the list stays as it was.
    EXPECT_TRUE(LoadChartDataList(&chart, security, CYCLE_TICK));
    EXPECT_EQ(chart.GetCount(), 3);
}

TEST_F(ChartLoaderTest, IntradayAverageStartsOnceTheVolumeExceedsOne)
{
    // This market has its own trading date and its own security; the ticks below go to s, not to
    // the fixture's security.
    marketgen::CTestMarket today({.tradingDate = ChinaDay(2024, 1, 11)});
    CSecurities* s = today.Add("SH600000", "浦发银行");
    ASSERT_NE(s, nullptr);
    // Minutes 1, 2, 3 carry volumes 1, 0 and 3 at closes 10, 11 and 12.
    STickData ticks[3] = {};
    const float prices[3] = {10, 11, 12}, cumulative[3] = {1, 1, 4};
    for (int i = 0; i < 3; ++i) {
        // Half past each minute puts the ticks clearly inside the first, second and third minute
        // of the session.
        ticks[i].time = ChinaTimeOf(2024, 1, 11, 9, 30 + i, 30);
        ticks[i].price = prices[i];
        ticks[i].volume = cumulative[i];
        ticks[i].amount = cumulative[i] * prices[i];
        s->TickPointers().push_back(&ticks[i]);
    }
    SChartDataList chart;
    chart.SetCycle(1);
    ASSERT_TRUE(LoadIntradayChartData(&chart, s));
    ASSERT_GE(chart.GetCount(), 3);
    EXPECT_FLOAT_EQ(chart.GetMinuteItem(0)->average, 0);
    EXPECT_FLOAT_EQ(chart.GetMinuteItem(1)->average, 0);
    // The average weighs each minute's close by its volume: (10 + 36) / 4 = 11.5. The ticks'
    // running amount would give 48 / 4 = 12, so the two methods can be told apart. After the first
    // two minutes the total volume is still 1, and the average stays 0.
    EXPECT_FLOAT_EQ(chart.GetMinuteItem(2)->average, (10 * 1 + 12 * 3) / 4.0f);
    // The ticks are destroyed before the market declared above them, so the security must let go
    // of the pointers first.
    s->TickPointers().clear();
    EXPECT_FALSE(LoadIntradayChartData(&chart, nullptr));
}

} // namespace
