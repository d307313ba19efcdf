// The main chart's bars on screen in a window: the bar under the mouse, the
// room right of the newest bar, and the range kept over resizes and new data.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartwindows/CursorLabels.h"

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
        c.OnMouseMove(0, x, y);
        EXPECT_EQ(c.Range().cursorIndex, bar) << "offset " << offset;
        c.ToggleCrosshair();
    }
}

} // namespace
} // namespace charttest
