// The main chart in a window: its picture with panes from the indicator
// list, the crosshair drawn over the kept picture, keys, the border drag
// and the intraday display.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/panes/PaneStackLayout.h"
#include "chartwindows/CursorLabels.h"
#include "platform/gui/Messages.h"

#include <gtest/gtest.h>

#include <set>

namespace charttest {
namespace {

uint64_t g_now = 0;
uint64_t FakeClock()
{
    return g_now;
}

TEST(MainChart, KLinePanesComeFromTheListAndThePictureShowsThem)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    ASSERT_EQ(c.KLineStack().count, 3);
    EXPECT_EQ(c.KLinePane(0)->GetFormulaName(), "MA");
    EXPECT_EQ(c.KLinePane(1)->GetFormulaName(), "VOL");
    EXPECT_EQ(c.KLinePane(2)->GetFormulaName(), "MACD");
    EXPECT_EQ(c.Range().lastVisible, c.DataList().GetCount() - 1);
    EXPECT_EQ(c.Range().visibleBars, 100);
    const QImage image = h.Render();
    guitest::SaveTestImage(image, "chartwindows-kline");
    EXPECT_GT(h.chart->draws, 0);
    // Candles and lines in the price pane: many colours, not just the background.
    std::set<uint32_t> colours;
    const CRect price = c.PaneRects()[0];
    for (int y = price.top + 20; y < price.bottom; y += 3)
        for (int x = price.left + 80; x < price.right - 80; x += 3)
            colours.insert(guitest::PixelRgb(image, x, y));
    EXPECT_GT(colours.size(), 4u);
}

TEST(MainChart, MovingTheCrosshairRepaintsNoPane)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const QImage before = h.Render();
    const int draws = h.chart->draws;
    c.OnLButtonDblClk(0, 300, 150);
    ASSERT_TRUE(c.CrosshairOn());
    c.OnMouseMove(0, 420, 200);
    const QImage crossed = h.Render();
    guitest::SaveTestImage(crossed, "chartwindows-kline-crosshair");
    EXPECT_EQ(h.chart->draws, draws);
    EXPECT_FALSE(guitest::SamePixels(before, crossed));
    EXPECT_EQ(c.TimeLabelText().size(), std::string("2009/03/20,五").size());
    EXPECT_EQ(c.SecondLabelText(), "(" + std::to_string(c.Range().cursorIndex + 1) + ")");
    // Off again, the picture is what it was.
    c.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(c.CrosshairOn());
    EXPECT_TRUE(guitest::SamePixels(before, h.Render()));
    EXPECT_EQ(h.chart->draws, draws);
}

TEST(MainChart, LeftShowsTheCrosshairOnTheLastBarAndSpaceCyclesThePrice)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_TRUE(c.CrosshairOn());
    const int last = c.DataList().GetCount() - 1;
    EXPECT_EQ(c.Range().cursorIndex, last);
    c.OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_EQ(c.Range().cursorIndex, last - 1);
    const std::string closeText = c.ValueLabelText();
    c.OnKeyDown(VK_SPACE, 1, 0); // open
    const std::string openText = c.ValueLabelText();
    EXPECT_EQ(openText, FormatCursorValue(c.DataList().BarAt(last - 1).open, 0, true, 2));
    for (int i = 0; i < 3; ++i)
        c.OnKeyDown(VK_SPACE, 1, 0);
    EXPECT_EQ(c.ValueLabelText(), closeText); // close -> open -> high -> low -> close
}

TEST(MainChart, CtrlRightStepsOneBarThenAFifthAndDownZoomsOut)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.SetClock(FakeClock);
    c.SetModifiers(true, false);
    c.OnKeyDown(VK_HOME, 1, 0);
    EXPECT_EQ(c.Range().firstVisible, 0);
    g_now = 5000;
    c.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(c.Range().firstVisible, 1);
    g_now = 5100;
    c.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(c.Range().firstVisible, 21);
    c.SetModifiers(false, false);
    c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(c.Range().visibleBars, 161);
    c.OnKeyDown(VK_UP, 1, 0);
    EXPECT_EQ(c.Range().visibleBars, 99);
}

TEST(MainChart, DraggingAPaneBorderChangesTheWeights)
{
    KLinePaneWeights().Reset();
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const CRect price = c.PaneRects()[0];
    ASSERT_EQ(c.HitSplitter(200, price.bottom), 0);
    const float before = KLinePaneWeights().Get(3, 0);
    c.OnLButtonDown(0, 200, price.bottom);
    c.OnMouseMove(0, 200, price.bottom - 80);
    guitest::SaveTestImage(h.Render(), "chartwindows-border-drag");
    c.OnLButtonUp(0, 200, price.bottom - 80);
    EXPECT_LT(KLinePaneWeights().Get(3, 0), before);
    EXPECT_EQ(c.PaneRects()[0].bottom, price.bottom - 80);
    KLinePaneWeights().Reset();
}

TEST(MainChart, HiddenPanesKeepTheirIndicators)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.SetPaneCount(2);
    EXPECT_EQ(c.KLineStack().count, 2);
    EXPECT_EQ(c.KLinePane(2)->m_nDisplayState, kPaneHidden);
    c.SetPaneCount(3);
    EXPECT_EQ(c.KLinePane(2)->GetFormulaName(), "MACD");
    EXPECT_EQ(c.KLinePane(2)->m_nDisplayState, 1);
}

TEST(MainChart, NewTickRepaintsOnlyTheLastBarsColumn)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    h.Render();
    SHisData last = c.DataList().BarAt(c.DataList().GetCount() - 1);
    last.close = (last.high + last.low) / 2; // inside the bar: no scale moves
    const int draws = h.chart->draws;
    c.UpdateLastBar(last, false);
    h.Render();
    EXPECT_EQ(h.chart->draws, draws + 1);
}

TEST(MainChart, IntradayShowsTheDaysMinutes)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.SetRegionCycle(CYCLE_REALTIME);
    c.Refresh();
    ASSERT_EQ(c.DataList().GetCount(), 240);
    c.OnKeyDown(VK_END, 1, 0);
    EXPECT_TRUE(c.CrosshairOn());
    EXPECT_EQ(c.TimeLabelText(), "15:00");
    c.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(c.Range().cursorIndex, 0); // wraps to the first minute
    EXPECT_EQ(c.TimeLabelText(), "09:31");
    guitest::SaveTestImage(h.Render(), "chartwindows-intraday");
}

} // namespace
} // namespace charttest
