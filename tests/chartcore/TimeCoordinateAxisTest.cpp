// The time axis: times of the bars, times extrapolated past the last bar,
// and bar indexes of times at both ends and beyond.

#include "tests/chartcore/ChartFixture.h"

#include "platform/core/ChinaTime.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

namespace {

using charttest::SBar;
using charttest::SChartFixture;

constexpr uint32_t kDay = 86400;

class TimeCoordinateAxisTest : public ::testing::Test {
protected:
    TimeCoordinateAxisTest() : chart(std::vector<SBar>(5, SBar{10, 11, 9, 10, 100}))
    {
        security = market.Generated().front();
        chart.time.SetSource(&chart.list, security);
        chart.time.RebuildTimes();
    }

    uint32_t BarTime(int i) const { return chart.list.GetTimeAt(i); }

    marketgen::CTestMarket market{{.seed = 3, .securities = 1}};
    CSecurities* security = nullptr;
    SChartFixture chart;
};

TEST_F(TimeCoordinateAxisTest, TimesOfTheBarsWithTheirDates)
{
    CTimeCoordinateAxis& axis = chart.time;
    ASSERT_EQ(axis.GetTimeCount(), 5);
    EXPECT_EQ(axis.GetTimeAt(-5), BarTime(0));
    EXPECT_EQ(axis.GetTimeAt(4), BarTime(4));
    const STimeAxisDate& monday = axis.Dates()[0];
    EXPECT_EQ(monday.year, 2024);
    EXPECT_EQ(monday.month, 1);
    EXPECT_EQ(monday.day, 8);
    EXPECT_EQ(monday.weekday, 2); // 1 = Sunday
}

TEST_F(TimeCoordinateAxisTest, TimesPastTheLastBarSkipTheWeekend)
{
    CTimeCoordinateAxis& axis = chart.time;
    // Friday 12 January is the last bar; the next trading days follow.
    EXPECT_EQ(axis.GetTimeAt(5), BarTime(4) + 3 * kDay);
    EXPECT_EQ(axis.GetTimeAt(9), BarTime(4) + 7 * kDay);
    EXPECT_EQ(axis.GetTimeCount(), 10);
    EXPECT_EQ(axis.Dates()[5].day, 15);
    axis.m_bCalendarDays = true;
    axis.ExtendTimes(11);
    EXPECT_EQ(axis.GetTimeAt(10), BarTime(4) + 8 * kDay);
}

TEST_F(TimeCoordinateAxisTest, ExtrapolationIsBounded)
{
    CTimeCoordinateAxis& axis = chart.time;
    EXPECT_EQ(axis.GetTimeAt(1 << 30), 0u);
    EXPECT_EQ(axis.GetTimeCount(), 5 + CTimeCoordinateAxis::kMaxFutureTimes);
}

TEST_F(TimeCoordinateAxisTest, IndexOfTimeAtBothEndsAndBeyond)
{
    CTimeCoordinateAxis& axis = chart.time;
    struct Case {
        uint32_t time;
        BOOL extend;
        int index;
    } cases[] = {
        {BarTime(0), FALSE, 0},
        {BarTime(0) - 30 * kDay, FALSE, 0},      // before the first bar
        {BarTime(2) + 3600, FALSE, 2},           // inside a bar's day
        {BarTime(4), FALSE, 4},
        {BarTime(4) + 3 * kDay, FALSE, 4},       // past the last bar, not extended
        {BarTime(4) + 3 * kDay, TRUE, 5},        // next Monday
        {BarTime(4) + 4 * kDay, TRUE, 6},
        {BarTime(4) + 1 * kDay, TRUE, 5},        // Saturday belongs to no bar: the next one
        {BarTime(4) + 3650 * kDay, TRUE, 4 + CTimeCoordinateAxis::kMaxIndexSteps},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axis.IndexOfTime(c.time, c.extend), c.index) << c.time - BarTime(0) << " " << c.extend;
    // Times already extrapolated are found among them.
    axis.ExtendTimes(12);
    EXPECT_EQ(axis.IndexOfTime(BarTime(4) + 4 * kDay, TRUE), 6);
    EXPECT_EQ(axis.IndexOfTime(BarTime(4) + 10 * kDay, TRUE), 10); // Monday 22nd
}

TEST_F(TimeCoordinateAxisTest, WithoutRecordsOrSecurity)
{
    SChartDataList empty;
    empty.SetCycle(8);
    CTimeCoordinateAxis axis;
    axis.SetSource(&empty, security);
    axis.RebuildTimes();
    const int64_t now = CurrentTimeSeconds();
    EXPECT_NEAR(static_cast<double>(axis.GetTimeAt(3)), static_cast<double>(now), 5.0);
    EXPECT_EQ(axis.IndexOfTime(BarTime(2), TRUE), 0);
    chart.time.SetSource(&chart.list, nullptr);
    EXPECT_EQ(chart.time.IndexOfTime(BarTime(2), TRUE), 0);
}

} // namespace
