// The main chart's bars on screen in a window: the bar under the mouse, the
// room right of the newest bar, and the range kept over resizes and new data.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartwindows/CursorLabels.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <gtest/gtest.h>

namespace charttest {
namespace {

// Both halves of a candle's column belong to that candle, for the crosshair
// and for the hover tip alike.
TEST(MainChartBarUnderMouse, EitherHalfOfACandleIsThatCandle)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const CTimeCoordinateAxis& time = c.TimeAxis();
    const int bar = c.Range().lastVisible - 30;
    const int pitch = time.BarX(bar + 1.0f) - time.BarX(static_cast<float>(bar));
    ASSERT_GE(pitch, 6);
    const SHisData& b = c.DataList().BarAt(bar);
    const CCoordinateAxis& price = *c.KLinePane(0)->GetValueAxis();
    const int y = static_cast<int>((price.ValueToPixel(b.high) + price.ValueToPixel(b.low)) / 2);
    const std::string date = FormatKLineCursorTime(b.time, c.GetRegionCycle(), true);
    const int half = pitch / 2 - 1; // inside the column whichever way the centre was rounded
    for (int offset : {-half, -1, 0, 1, half}) {
        const int x = time.BarX(static_cast<float>(bar)) + offset;
        c.OnMouseMove(0, x, y); // crosshair off: the hover tip
        EXPECT_EQ(c.TipText().rfind(date, 0), 0u) << "offset " << offset << ": " << c.TipText();
        c.ToggleCrosshair();
        c.OnMouseMove(0, x, y + 1); // a move to the same point is no move
        EXPECT_EQ(c.Range().cursorIndex, bar) << "offset " << offset;
        c.ToggleCrosshair();
    }
}

// The settings a fresh program has for the visible range.
void UseRangeSettings(MainChartHarness& h, int defaultBars = 100, int futureBars = 3)
{
    SetMirrorSetting(SET_DEFAULT_BAR_COUNT, defaultBars);
    SetMirrorSetting(SET_FUTURE_BAR_SPACE, futureBars);
    h.chart->Range().resetView = true;
    h.chart->Refresh();
}

TEST(MainChartRange, TheFutureRoomAndTheAxisMarginAreTheOnlyGapBeforeTheValueAxis)
{
    MainChartHarness h(400);
    UseRangeSettings(h);
    CMainChartWnd& c = *h.chart;
    const CTimeCoordinateAxis& time = c.TimeAxis();
    const float pitch = time.GetPixelSpan() / time.GetValueSpan();
    const int last = c.DataList().GetCount() - 1;
    // Three empty positions after the newest bar, then the axis's end margin
    // (a position and 3 pixels) up to the plot's right edge.
    EXPECT_EQ(static_cast<int>(time.GetMax()), last + 3);
    EXPECT_NEAR(time.GetEndPixel() - time.BarX(static_cast<float>(last)), 3 * pitch, 1.0f);
    EXPECT_EQ(time.m_rcAxis.right, c.KLinePane(0)->m_rcArea.right); // the plot's right edge
    EXPECT_EQ(time.m_rcAxis.right - time.GetEndPixel(), time.m_nEndMargin);
    EXPECT_LE(time.m_nEndMargin, pitch + 4);
    guitest::SaveTestImage(h.Render(), "chartwindows-kline-right-edge");
}

TEST(MainChartRange, AResizeKeepsTheBarsOnScreen)
{
    MainChartHarness h(400);
    UseRangeSettings(h);
    CMainChartWnd& c = *h.chart;
    c.Range().Scroll(-120, c.TimeAxis());
    c.Refresh();
    const int first = c.Range().firstVisible, last = c.Range().lastVisible;
    const float axisMin = c.TimeAxis().GetMin(), axisMax = c.TimeAxis().GetMax();
    const int x = c.TimeAxis().BarX(static_cast<float>(last));
    h.host.MoveWindow(0, 0, 700, 500);
    h.view.MoveWindow(0, 0, 700, 500);
    EXPECT_EQ(c.Range().firstVisible, first);
    EXPECT_EQ(c.Range().lastVisible, last);
    EXPECT_EQ(c.TimeAxis().GetMin(), axisMin);
    EXPECT_EQ(c.TimeAxis().GetMax(), axisMax);
    EXPECT_LT(c.TimeAxis().BarX(static_cast<float>(last)), x); // the same bars on fewer pixels
}

TEST(MainChartRange, NewBarsShowTheNewestAtTheZoomTheUserChose)
{
    MainChartHarness h(400);
    UseRangeSettings(h);
    CMainChartWnd& c = *h.chart;
    ASSERT_EQ(c.Range().Zoom(false, c.TimeAxis(), false), CChartViewRange::ZOOM_CHANGED);
    const int zoomed = c.Range().visibleBars;
    ASSERT_EQ(zoomed, 61);
    c.Range().Scroll(-100, c.TimeAxis());
    const int before = c.DataList().GetCount();
    SHisData next = h.market.bars.SharedBars(1).back();
    next.time += 24 * 3600;
    h.market.bars.SharedBars(1).push_back(next);
    h.security->GetBarCache(1)->Clear(); // the day bars are read again
    c.Refresh();
    const int n = c.DataList().GetCount();
    ASSERT_EQ(n, before + 1);
    EXPECT_EQ(c.Range().lastVisible, n - 1);
    EXPECT_EQ(c.Range().visibleBars, zoomed);
    EXPECT_EQ(static_cast<int>(c.TimeAxis().GetMax()), n - 1 + 3);
}

TEST(MainChartRange, ARefreshKeepsTheCrosshairOnTheBarUnderIt)
{
    MainChartHarness h(400);
    UseRangeSettings(h);
    CMainChartWnd& c = *h.chart;
    const int bar = c.Range().lastVisible - 10;
    const int x = c.TimeAxis().BarX(static_cast<float>(bar));
    c.ToggleCrosshair();
    c.OnMouseMove(0, x, 200);
    ASSERT_EQ(c.Range().cursorIndex, bar);
    c.Refresh();
    EXPECT_TRUE(c.CrosshairOn());
    EXPECT_EQ(c.Range().cursorIndex, bar);
}

TEST(MainChartRange, WithoutASecurityTheAxesAreEmpty)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.SetChartSecurity(nullptr);
    c.Refresh();
    EXPECT_EQ(c.DataList().GetCount(), 0);
    EXPECT_EQ(c.TimeAxis().GetTimeCount(), 0); // no dates of the bars it held
    for (int i = 1; i < c.KLineStack().count; ++i) {
        EXPECT_EQ(c.KLinePane(i)->GetValueAxis()->GetMax(), 10.0f) << i;
        EXPECT_EQ(c.KLinePane(i)->GetValueAxis()->GetMin(), 0.0f) << i;
    }
    EXPECT_EQ(c.GetQuoteField(12, nullptr), 0.0f);
    guitest::SaveTestImage(h.Render(), "chartwindows-kline-empty");
}

TEST(MainChartRange, QuoteFieldsComeFromTheChartsSecurity)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    // No quote yet: the previous close is the last stored day's close.
    EXPECT_EQ(c.GetQuoteField(12, nullptr), h.market.bars.SharedBars(1).back().close);
    EXPECT_EQ(c.GetQuoteField(67, nullptr), 0.0f);
}

// Day to week and on to intraday and back: each load puts the newest bar at
// the right edge and keeps the bar count the user zoomed to.
TEST(MainChartRange, CycleSwitchesShowTheNewestBarsOfTheCycle)
{
    MainChartHarness h(400);
    UseRangeSettings(h);
    CMainChartWnd& c = *h.chart;
    ASSERT_EQ(c.Range().Zoom(false, c.TimeAxis(), false), CChartViewRange::ZOOM_CHANGED);
    c.Range().Scroll(-100, c.TimeAxis());
    const int days = c.DataList().GetCount();

    c.SetRegionCycle(CYCLE_WEEK);
    c.Refresh();
    const int weeks = c.DataList().GetCount();
    ASSERT_GT(weeks, 10);
    ASSERT_LT(weeks, days);
    EXPECT_EQ(c.Range().lastVisible, weeks - 1);
    EXPECT_EQ(c.Range().visibleBars, 61);
    EXPECT_EQ(static_cast<int>(c.TimeAxis().GetMax()), weeks - 1 + 3);

    c.SetRegionCycle(CYCLE_REALTIME);
    c.Refresh();
    ASSERT_TRUE(c.IsRealMode());
    const int minutes = c.DataList().GetCount();
    ASSERT_GT(minutes, 0);
    EXPECT_EQ(c.Range().lastVisible, minutes - 1);
    EXPECT_EQ(c.Range().cursorIndex, minutes - 1);
    EXPECT_EQ(c.TimeAxis().GetMin(), 0.0f); // the whole trading day
    EXPECT_EQ(c.TimeAxis().GetMax(), 239.0f);
    guitest::SaveTestImage(h.Render(), "chartwindows-cycle-intraday");

    c.SetRegionCycle(CYCLE_DAY);
    c.Refresh();
    ASSERT_FALSE(c.IsRealMode());
    EXPECT_EQ(c.DataList().GetCount(), days);
    EXPECT_EQ(c.Range().lastVisible, days - 1);
    EXPECT_EQ(c.Range().visibleBars, 61);
    EXPECT_EQ(static_cast<int>(c.TimeAxis().GetMax()), days - 1 + 3);
    guitest::SaveTestImage(h.Render(), "chartwindows-cycle-day");
}

} // namespace
} // namespace charttest
