// The main chart in a window: its picture with panes from the indicator
// list, the crosshair drawn over the kept picture, keys, the border drag
// and the intraday display.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/ui/PanePainter.h"
#include "chartwindows/CursorLabels.h"
#include "controls/popups/QVTipWnd.h"
#include "platform/gui/Messages.h"

#include <QCursor>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace charttest {
namespace {

// Checks a chart by driving its mouse and key handlers directly and then reading its state, its
// rendered picture and the paint records of the harness. An unchanged draw count means that no
// pane was painted, while a pixel comparison tells whether the visible picture changed, so several
// tests need both. Each test builds its own harness, but the pane weights, the fake time and the
// tip pointer live outside it and are set by the tests that use them. BandDrag does the press and
// the moves for the band tests and leaves the release to them.
uint64_t g_now = 0;
// The chart takes a plain function as its clock, so the time it returns has to live in a global
// that the test sets before each key.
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
    // The view starts at the newest end of the data: the last visible index is the last bar.
    EXPECT_EQ(c.Range().lastVisible, c.DataList().GetCount() - 1);
    EXPECT_EQ(c.Range().visibleBars, 100);
    const QImage image = h.Render();
    guitest::SaveTestImage(image, "chartwindows-kline");
    EXPECT_GT(h.chart->draws, 0);
    // Candles and lines in the price pane: many colours, not just the background.
    std::set<uint32_t> colours;
    const CRect price = c.PaneRects()[0];
    // Sampling every third pixel is enough, because only the number of distinct colours matters. A
    // pane left with a background and a few grid colours stays at four or fewer and fails.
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
    // Taken after the first Render, so the initial painting of the panes is not counted against
    // the crosshair.
    const int draws = h.chart->draws;
    c.OnLButtonDblClk(0, 300, 150);
    ASSERT_TRUE(c.CrosshairOn());
    c.OnMouseMove(0, 420, 200);
    const QImage crossed = h.Render();
    guitest::SaveTestImage(crossed, "chartwindows-kline-crosshair");
    EXPECT_EQ(h.chart->draws, draws);
    EXPECT_FALSE(guitest::SamePixels(before, crossed));
    // Only the length is compared, which leaves the date itself free. The size is in bytes, so the
    // weekday character counts with all the bytes of its encoding.
    EXPECT_EQ(c.TimeLabelText().size(), std::string("2009/03/20,五").size());
    // The cursor index counts from 0 and the label from 1: index 299 reads "(300)".
    EXPECT_EQ(c.SecondLabelText(), "(" + std::to_string(c.Range().cursorIndex + 1) + ")");
    // Off again, the picture is what it was.
    c.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(c.CrosshairOn());
    EXPECT_TRUE(guitest::SamePixels(before, h.Render()));
    // Equal pixels with an unchanged count show that the plain picture was kept and put back, not
    // painted afresh.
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
    // The first Left only switched the crosshair on at the last bar; from here on the key steps
    // it.
    c.OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_EQ(c.Range().cursorIndex, last - 1);
    // Before any Space the label holds the close, which is the value the cycle has to come back
    // to.
    const std::string closeText = c.ValueLabelText();
    c.OnKeyDown(VK_SPACE, 1, 0); // open
    const std::string openText = c.ValueLabelText();
    EXPECT_EQ(openText, FormatCursorValue(c.DataList().BarAt(last - 1).open, 0, true, 2));
    // One press has already gone to the open, so three more finish the cycle of four.
    for (int i = 0; i < 3; ++i)
        c.OnKeyDown(VK_SPACE, 1, 0);
    EXPECT_EQ(c.ValueLabelText(), closeText); // close -> open -> high -> low -> close
}

// A chart whose region has no area (a page item with left = right, a view
// not yet sized) takes the cursor keys, the crosshair and a larger pane count
// without reading past its pane rectangles.
TEST(MainChart, AChartWithoutAreaTakesKeysAndTheCrosshair)
{
    // No area at all, then no width, then no height: each makes the region empty in its own way.
    for (const CSize size : {CSize(0, 0), CSize(0, 600), CSize(900, 0)}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        MainChartHarness h(200, size);
        CMainChartWnd& c = *h.chart;
        c.OnKeyDown(VK_LEFT, 1, 0);
        EXPECT_TRUE(c.CrosshairOn());
        c.Refresh();
        c.SetPaneCount(6);
        // The keys come before the next Refresh on purpose: the handlers have to cope with a pane
        // count that was raised since the last one.
        c.OnKeyDown(VK_LEFT, 1, 0);
        c.OnKeyDown(VK_UP, 1, 0);
        c.Refresh();
        EXPECT_EQ(c.KLineStack().count, 6);
        // Every one of the six panes needs a rectangle, even an empty one, so that indexing by
        // pane number stays in range.
        EXPECT_GE(c.PaneRects().size(), 6u);
    }
}

TEST(MainChart, CtrlRightStepsOneBarThenAFifthAndDownZoomsOut)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    // With the clock replaced, the gap between two presses is exact and does not depend on how
    // fast the test runs.
    c.SetClock(FakeClock);
    c.SetModifiers(true, false);
    c.OnKeyDown(VK_HOME, 1, 0);
    EXPECT_EQ(c.Range().firstVisible, 0);
    // The time of the first press; the second comes 100 later, close enough to count as a quick
    // repeat and take the larger step.
    g_now = 5000;
    c.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(c.Range().firstVisible, 1);
    g_now = 5100;
    c.OnKeyDown(VK_RIGHT, 1, 0);
    // A fifth of the 100 visible bars is 20, added to the first visible bar 1: 1 + 20 = 21.
    EXPECT_EQ(c.Range().firstVisible, 21);
    c.SetModifiers(false, false);
    c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(c.Range().visibleBars, 161);
    c.OnKeyDown(VK_UP, 1, 0);
    // Zooming out and in again does not restore the view exactly: 100 bars become 161 and then 99.
    EXPECT_EQ(c.Range().visibleBars, 99);
}

TEST(MainChart, DraggingAPaneBorderChangesTheWeights)
{
    // The weights outlast a chart, so they are reset before the harness lays out its panes and
    // again at the end, to keep this drag out of other tests.
    KLinePaneWeights().Reset();
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const CRect price = c.PaneRects()[0];
    // The border below pane 0 is splitter 0. The drag starts on it, since a press inside the pane
    // would begin a zoom band instead.
    ASSERT_EQ(c.HitSplitter(200, price.bottom), 0);
    const float before = KLinePaneWeights().Get(3, 0);
    c.OnLButtonDown(0, 200, price.bottom);
    c.OnMouseMove(0, 200, price.bottom - 80);
    guitest::SaveTestImage(h.Render(), "chartwindows-border-drag");
    c.OnLButtonUp(0, 200, price.bottom - 80);
    EXPECT_LT(KLinePaneWeights().Get(3, 0), before);
    // The weights are turned back into pixels by the layout, and the border still has to land
    // exactly where it was released, 80 pixels higher.
    EXPECT_EQ(c.PaneRects()[0].bottom, price.bottom - 80);
    KLinePaneWeights().Reset();
}

TEST(MainChart, HiddenPanesKeepTheirIndicators)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.SetPaneCount(2);
    EXPECT_EQ(c.KLineStack().count, 2);
    // The third pane stays reachable by its index although the stack counts only two; only its
    // display state says that it is hidden.
    EXPECT_EQ(c.KLinePane(2)->m_nDisplayState, kPaneHidden);
    c.SetPaneCount(3);
    EXPECT_EQ(c.KLinePane(2)->GetFormulaName(), "MACD");
    EXPECT_EQ(c.KLinePane(2)->m_nDisplayState, 1);
}

TEST(MainChart, NewTickRepaintsOnlyTheLastBarsColumn)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    // The full first painting is done here, so that what is recorded later comes from the tick
    // alone.
    h.Render();
    SHisData last = c.DataList().BarAt(c.DataList().GetCount() - 1);
    last.close = (last.high + last.low) / 2; // inside the bar: no scale moves
    // Drops the clips recorded by the first painting; otherwise its large rectangles would fail
    // the check below.
    h.chart->drawClips.clear();
    c.UpdateLastBar(last, false);
    h.Render();
    // The crosshair is off: the titles show the last bar and are painted
    // again too, each on its own; nothing else of the chart is.
    ASSERT_FALSE(h.chart->drawClips.empty());
    const int x = c.TimeAxis().BarX(static_cast<float>(c.DataList().GetCount() - 1));
    for (const CRect& clip : h.chart->drawClips) {
        // A column clip has to contain the last bar's x and be narrower than 40 pixels, so a
        // repaint of the whole pane cannot pass as one.
        const bool column = clip.left <= x && x < clip.right && clip.Width() < 40;
        bool title = false;
        for (int i = 0; i < c.KLineStack().count; ++i) {
            CRect part;
            // A clip lies wholly inside a title when intersecting the two leaves it unchanged. A
            // clip from 10 to 50 in a cover from 0 to 200 stays the same, but one from 10 to 250
            // is cut to 200 and no longer matches.
            part.IntersectRect(clip, PaneTitleCover(*c.KLinePane(i)));
            title = title || part == clip;
        }
        EXPECT_TRUE(column || title) << clip.left << "," << clip.top << " " << clip.right << "," << clip.bottom;
    }
}

TEST(MainChart, IntradayShowsTheDaysMinutes)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.SetRegionCycle(CYCLE_REALTIME);
    c.Refresh();
    // One bar for each trading minute, from 09:31 to 15:00 without the midday break.
    ASSERT_EQ(c.DataList().GetCount(), 240);
    c.OnKeyDown(VK_END, 1, 0);
    EXPECT_TRUE(c.CrosshairOn());
    EXPECT_EQ(c.TimeLabelText(), "15:00");
    c.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(c.Range().cursorIndex, 0); // wraps to the first minute
    EXPECT_EQ(c.TimeLabelText(), "09:31");
    guitest::SaveTestImage(h.Render(), "chartwindows-intraday");
}

// A left drag over the price pane from bar a to bar b, the picture taken
// while the band is up.
struct BandDrag {
    // Presses at y, moves halfway at y + 40 and ends at y + 60 with the button still down. The
    // caller has to send the release or Escape itself, and must keep the harness alive, since only
    // a reference to its chart is held.
    BandDrag(MainChartHarness& h, int a, int b, int y) : chart(*h.chart)
    {
        const CTimeCoordinateAxis& time = chart.TimeAxis();
        // Two pixels right of the bars' centres: inside bars a and b.
        x1 = time.BarX(static_cast<float>(a)) + 2;
        x2 = time.BarX(static_cast<float>(b)) + 2;
        chart.OnLButtonDown(0, x1, y);
        chart.OnMouseMove(0, (x1 + x2) / 2, y + 40);
        chart.OnMouseMove(0, x2, y + 60);
        during = h.Render();
    }
    CMainChartWnd& chart;
    int x1 = 0, x2 = 0;
    QImage during;
};

TEST(MainChartBand, DragZoomsToTheBarsUnderItWithoutRepaintingWhileDragging)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const QImage before = h.Render();
    const int draws = h.chart->draws;
    const int first = c.Range().firstVisible;
    const int y = c.PaneRects()[0].top + 150; // across the candles
    BandDrag drag(h, first + 20, first + 60, y);
    guitest::SaveTestImage(drag.during, "chartwindows-rubber-band");
    EXPECT_TRUE(c.BandActive());
    // The band is drawn over the kept picture, so dragging must not add to the count.
    EXPECT_EQ(h.chart->draws, draws);
    EXPECT_FALSE(guitest::SamePixels(before, drag.during));
    EXPECT_EQ(c.BandRect(), CRect(drag.x1, y, drag.x2, y + 60));
    c.OnLButtonUp(0, drag.x2, y + 60);
    EXPECT_FALSE(c.BandActive());
    EXPECT_EQ(c.Range().firstVisible, first + 20);
    EXPECT_EQ(c.Range().lastVisible, first + 60);
    // Both end bars belong to the new view: from first + 20 to first + 60 makes 41 bars.
    EXPECT_EQ(c.Range().visibleBars, 41);
    const QImage zoomed = h.Render();
    EXPECT_GT(h.chart->draws, draws);
    guitest::SaveTestImage(zoomed, "chartwindows-rubber-band-zoomed");
}

TEST(MainChartBand, BandStaysInsideItsPane)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const CRect price = c.PaneRects()[0];
    // Below the pane's title, in its data area.
    c.OnLButtonDown(0, price.left + 200, price.top + 40);
    c.OnMouseMove(0, price.right + 50, price.bottom + 100);
    // The mouse went 50 pixels past the right edge and 100 below. The right and bottom of a
    // rectangle lie just outside it, so the band stops one pixel short of each.
    EXPECT_EQ(c.BandRect(), CRect(price.left + 200, price.top + 40, price.right - 1, price.bottom - 1));
}

TEST(MainChartBand, SmallOrCancelledBandsLeaveTheView)
{
    // The field bars is the distance between the end bars, so 1 gives a band that touches two
    // bars.
    struct Case { const char* name; int bars; bool escape; bool releaseAtStart; };
    const Case cases[] = {
        {"two bars", 1, false, false},
        {"released where it started", 30, false, true},
        {"escape", 30, true, false},
    };
    for (const Case& k : cases) {
        MainChartHarness h(400);
        CMainChartWnd& c = *h.chart;
        const QImage before = h.Render();
        const int first = c.Range().firstVisible, last = c.Range().lastVisible;
        const int y = c.PaneRects()[0].top + 60;
        BandDrag drag(h, first + 10, first + 10 + k.bars, y);
        // Escape ends the band while the button is still down, so the release that follows must
        // find nothing to zoom.
        if (k.escape) {
            c.OnKeyDown(VK_ESCAPE, 1, 0);
            EXPECT_FALSE(c.BandActive()) << k.name;
            EXPECT_TRUE(guitest::SamePixels(before, h.Render())) << k.name;
        }
        // The release point decides, not the last move: the mouse had reached x2, but a release at
        // x1 leaves a band without width.
        c.OnLButtonUp(0, k.releaseAtStart ? drag.x1 : drag.x2, y + 60);
        EXPECT_FALSE(c.BandActive()) << k.name;
        EXPECT_EQ(c.Range().firstVisible, first) << k.name;
        EXPECT_EQ(c.Range().lastVisible, last) << k.name;
        EXPECT_TRUE(guitest::SamePixels(before, h.Render())) << k.name;
    }
}

// ToTestTip uses this without a check, so it has to point at a live tip window before the mouse
// moves over the chart.
CQVTipWnd* g_tip = nullptr;
void ToTestTip(void*, int x, int y, const std::string& title, const std::string& text)
{
    g_tip->RequestTip(x, y, title, text);
}

TEST(MainChartTip, ABarUnderTheMouseShowsItsPricesAndChange)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    CQVTipWnd tip;
    ASSERT_TRUE(tip.Create(&h.view));
    tip.m_bEnabled = TRUE;
    CQVTipWnd::SetTipDelay(20);
    g_tip = &tip;
    c.SetTipSink(&ToTestTip, nullptr);
    // Thirty bars back from the end, so there is a previous bar to measure the change from.
    const int bar = c.Range().lastVisible - 30;
    const SHisData& b = c.DataList().BarAt(bar);
    const SHisData& previous = c.DataList().BarAt(bar - 1);
    const CCoordinateAxis& axis = *c.KLinePane(0)->GetValueAxis();
    const int x = c.TimeAxis().BarX(static_cast<float>(bar)) + 2;
    // Halfway between the pixels of high and low, so the point lies on the bar whatever its shape.
    const int y = static_cast<int>((axis.ValueToPixel(b.high) + axis.ValueToPixel(b.low)) / 2);
    CPoint screen(x, y);
    h.view.ClientToScreen(&screen);
    // OnMouseMove tells only the chart about the mouse; the real cursor is put on the same spot of
    // the screen as well.
    QCursor::setPos(screen.x, screen.y);
    c.OnMouseMove(0, x, y);
    EXPECT_EQ(c.TipTitle(), "平安银行");
    const std::string date = FormatKLineCursorTime(b.time, c.GetRegionCycle(), true);
    char change[32];
    // The change is measured from the previous close: 10.00 followed by 10.50 gives 5.00%.
    std::snprintf(change, sizeof change, "涨幅: %.2f%%", (b.close - previous.close) / previous.close * 100);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(c.TipText().rfind(date + "\r\n最高: ", 0), 0u) << c.TipText();
    EXPECT_NE(c.TipText().find(change), std::string::npos) << c.TipText();
    ASSERT_TRUE(guitest::WaitUntil([&] { return tip.IsShown(); }));
    // The tip over the chart, as the user sees it.
    QImage shot = h.Render();
    CRect rc;
    tip.GetWindowRect(&rc);
    CPoint origin(0, 0);
    h.view.ClientToScreen(&origin);
    // Screen coordinates less the view's origin give the place in the picture. The unnamed painter
    // ends with this statement, before the picture is saved.
    QPainter(&shot).drawImage(rc.left - origin.x, rc.top - origin.y, guitest::RenderWindow(&tip));
    guitest::SaveTestImage(shot, "chartwindows-bar-tip");
    // Away from any bar (the empty top of the pane), no tip text.
    c.OnMouseMove(0, x, c.PaneRects()[0].top + 2);
    EXPECT_TRUE(c.TipText().empty());
    // The first bar's change is 0.
    std::string title, text;
    // Bar 0 has no bar before it to compare with, so it is asked for directly.
    ASSERT_TRUE(c.BarTip(0, &title, &text));
    EXPECT_NE(text.find("涨幅: 0.00%"), std::string::npos);
    g_tip = nullptr;
}

} // namespace
} // namespace charttest
