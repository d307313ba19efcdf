// Cycle switching with the page that goes with it, and the crosshair's label texts.

#include "chartwindows/BarTip.h"
#include "chartwindows/ChartCycles.h"
#include "chartwindows/CursorLabels.h"
#include "foundation/util/DataCycle.h"
#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartCycles, F8StepsTheTableAndLeavesMultiSecond)
{
    // The multi-period cycles come after the year, then the table wraps to intraday and on to
    // ticks. Multi-second maps to itself, so F8 has no effect there.
    const struct {
        uint16_t from, to;
    } cases[] = {{CYCLE_YEAR, CYCLE_MULTI_DAY}, {CYCLE_MULTI_DAY, CYCLE_MULTI_MIN}, {CYCLE_MULTI_MIN, CYCLE_REALTIME},
                 {CYCLE_REALTIME, CYCLE_TICK},  {CYCLE_MONTH, CYCLE_QUARTER},       {CYCLE_HALFYEAR, CYCLE_YEAR},
                 {CYCLE_MULTI_SEC, CYCLE_MULTI_SEC}};
    for (const auto& c : cases)
        EXPECT_EQ(NextCycleF8(c.from), c.to) << c.from;
}

TEST(ChartCycles, F5FromTheWeekGoesIntradayThenToTheDay)
{
    // The toggle does not remember the week: from intraday it goes to the day. Returning to the
    // earlier cycle is the job of ResolveSwitchCycle.
    EXPECT_EQ(ToggleIntradayDay(CYCLE_WEEK), CYCLE_REALTIME);
    EXPECT_EQ(ToggleIntradayDay(CYCLE_REALTIME), CYCLE_DAY);
    // A requested cycle of 0 means toggle, by the same rule as F5: 5 minutes goes intraday and
    // intraday goes to the day. A nonzero request is taken as it is.
    EXPECT_EQ(ResolveSetCycle(0, CYCLE_MIN5), CYCLE_REALTIME);
    EXPECT_EQ(ResolveSetCycle(0, CYCLE_REALTIME), CYCLE_DAY);
    EXPECT_EQ(ResolveSetCycle(CYCLE_WEEK, CYCLE_REALTIME), CYCLE_WEEK);
}

TEST(ChartCycles, SwitchBackReturnsToTheLastKLineCycle)
{
    // Read and written by the calls below, so their order matters: leaving the week for intraday
    // stores the week here, and the next switch reads it back.
    uint16_t last = CYCLE_DAY;
    EXPECT_EQ(ResolveSwitchCycle(-1, CYCLE_WEEK, &last), CYCLE_REALTIME);
    EXPECT_EQ(last, CYCLE_WEEK);
    EXPECT_EQ(ResolveSwitchCycle(-1, CYCLE_REALTIME, &last), CYCLE_WEEK);
    // An explicit cycle wins over the remembered one. The chart was intraday at the time, so last
    // still holds the week.
    EXPECT_EQ(ResolveSwitchCycle(CYCLE_MONTH, CYCLE_REALTIME, &last), CYCLE_MONTH);
    EXPECT_EQ(last, CYCLE_WEEK);
}

TEST(ChartCycles, PageItemsSetTheMainChartsCycle)
{
    // Item 2 wants a K-line cycle: it replaces intraday with the day but keeps a week. Item 3
    // forces intraday whatever the cycle was.
    EXPECT_EQ(CycleForMainChartItem(2, CYCLE_REALTIME), CYCLE_DAY);
    EXPECT_EQ(CycleForMainChartItem(2, CYCLE_WEEK), CYCLE_WEEK);
    EXPECT_EQ(CycleForMainChartItem(3, CYCLE_WEEK), CYCLE_REALTIME);
}

TEST(ChartCycles, CrossingIntradayAndKLineSwitchesTheChartPages)
{
    // passCycle is false on the way to the intraday page and true on the way to the K-line page,
    // where the requested week goes along.
    SCyclePageSwitch s = PageForCycleSwitch("技术分析", CYCLE_REALTIME);
    EXPECT_EQ(s.page, "分时走势");
    EXPECT_FALSE(s.passCycle);
    s = PageForCycleSwitch("分时走势", CYCLE_WEEK);
    EXPECT_EQ(s.page, "技术分析");
    EXPECT_TRUE(s.passCycle);
    // An empty page name means stay: either the page already suits the cycle, or it is not one of
    // the two chart pages.
    EXPECT_EQ(PageForCycleSwitch("技术分析", CYCLE_WEEK).page, "");
    EXPECT_EQ(PageForCycleSwitch("全屏", CYCLE_REALTIME).page, "");
    // From other pages Escape returns to the chart page that suits the cycle, and it gives an
    // empty name when that page is already showing.
    EXPECT_EQ(PageForEscape("基本资料", CYCLE_DAY), "技术分析");
    EXPECT_EQ(PageForEscape("个股资讯", CYCLE_REALTIME), "分时走势");
    EXPECT_EQ(PageForEscape("技术分析", CYCLE_DAY), "");
}

TEST(CursorLabels, TimeTextsByCycle)
{
    // 20 March 2009 is a Friday, hence 五. The time of day is included so that one value serves the
    // day, minute and second formats.
    const uint32_t friday = static_cast<uint32_t>(FromChinaTime(2009, 3, 20, 14, 35, 8));
    EXPECT_EQ(FormatKLineCursorTime(friday, CYCLE_DAY, true), "2009/03/20,五");
    EXPECT_EQ(FormatKLineCursorTime(friday, CYCLE_WEEK, true), "2009/03/20,五");
    EXPECT_EQ(FormatKLineCursorTime(static_cast<uint32_t>(FromChinaTime(2009, 3, 22)), CYCLE_DAY, true),
              "2009/03/22,日");
    // Shorter cycles trade the date for the time: minutes drop the year, and multi-second keeps
    // only the day of the month to make room for seconds.
    EXPECT_EQ(FormatKLineCursorTime(friday, CYCLE_MIN5, true), "03/20,14:35");
    EXPECT_EQ(FormatKLineCursorTime(friday, CYCLE_MULTI_MIN, true), "03/20,14:35");
    EXPECT_EQ(FormatKLineCursorTime(friday, CYCLE_MULTI_SEC, true), "20,14:35:08");
    // Either a false last argument or a zero time gives N/A.
    EXPECT_EQ(FormatKLineCursorTime(friday, CYCLE_DAY, false), "N/A");
    EXPECT_EQ(FormatKLineCursorTime(0, CYCLE_DAY, true), "N/A");
    EXPECT_EQ(FormatIntradayCursorTime(friday), "14:35");
}

TEST(CursorLabels, ValueTexts)
{
    // The decimals argument counts only when the flag before it is true: with false, 3 decimals
    // still print 12.35. The second argument scales by powers of ten, so 1234567 with 4 becomes
    // 123.4567, and larger values print without decimals.
    EXPECT_EQ(FormatCursorValue(12.3456f, 0, true, 2), "12.35");
    EXPECT_EQ(FormatCursorValue(12.3456f, 0, true, 3), "12.346");
    EXPECT_EQ(FormatCursorValue(12.3456f, 0, false, 3), "12.35");
    EXPECT_EQ(FormatCursorValue(123456.7f, 0, false, 2), "123457");
    EXPECT_EQ(FormatCursorValue(1234567.0f, 4, false, 2), "123");
    EXPECT_EQ(FormatCursorBarNumber(0), "(1)");
    EXPECT_EQ(FormatCursorChange(10.5f, 10.0f), "5.00%");
    EXPECT_EQ(FormatCursorChange(9.5f, 10.0f), "-5.00%");
    EXPECT_EQ(FormatCursorChange(9.5f, 0.0f), ""); // no previous close: no division by zero
}

TEST(BarTip, TextListsPricesVolumeAmountAndChange)
{
    SBarTipValues v;
    v.dateLine = "2009/03/20,五";
    v.open = 10.5f, v.high = 11.25f, v.low = 10.1f, v.close = 11;
    v.volume = 123456, v.amount = 98765432;
    // The change is (11 - 10) / 10 = 10%. The amount is printed in units of 10000, so 98765432
    // shows as 9876.5.
    v.base = 10;
    v.decimals = 2;
    EXPECT_EQ(FormatBarTipText(v), "2009/03/20,五\r\n最高: 11.25\r\n开盘: 10.50\r\n最低: 10.10\r\n收盘: 11.00\r\n"
                                   "总量: 123456\r\n总额: 9876.5\r\n涨幅: 10.00%\r\n");
    // decimals sets the digits of the percentage as well as of the prices, hence 0.000%.
    v.base = 0; // no base: no change rather than a division by zero
    v.decimals = 3;
    EXPECT_NE(FormatBarTipText(v).find("涨幅: 0.000%"), std::string::npos);
}

TEST(BarTip, ChangeBaseByBarPosition)
{
    struct Case { int index, count; float quote; float expected; };
    const Case cases[] = {
        {0, 5, 0, 7},      // the first bar: its own close
        {2, 5, 9, 8},      // inside: the bar before
        {4, 5, 9, 9},      // the last bar: the quote's previous close
        {4, 5, 0, 8},      // ... unless the quote has none
    };
    // 7 is the bar's own close and 8 the close before it, so the result tells which source was
    // picked. The quote of 9 is ignored at index 2 and used at index 4, the last of 5.
    for (const Case& c : cases)
        EXPECT_EQ(BarTipBase(c.index, c.count, 7, 8, c.quote), c.expected) << c.index << " " << c.quote;
}

} // namespace
