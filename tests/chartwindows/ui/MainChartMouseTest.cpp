// The main chart's mouse beyond the left-button band: the right button's
// band and its menus, pan mode, the axis drags, double clicks, a drag that
// leaves the chart, and the keys that reach settings.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartcore/panes/PaneStackLayout.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace charttest {
namespace {

struct MenuCall {
    CMainChartWnd::EChartMenu menu;
    int x, y;
    bool bandUp; // the band was still drawn when the menu came
};

struct MenuRecorder {
    explicit MenuRecorder(CMainChartWnd& c) : chart(c) { c.SetMenuSink(&Record, this); }
    static void Record(void* self, CMainChartWnd::EChartMenu menu, int x, int y)
    {
        auto* r = static_cast<MenuRecorder*>(self);
        r->calls.push_back({menu, x, y, r->chart.BandActive()});
    }
    CMainChartWnd& chart;
    std::vector<MenuCall> calls;
};

int BarX(CMainChartWnd& c, int bar)
{
    return c.TimeAxis().BarX(static_cast<float>(bar)) + 2;
}

CPoint MiddleOf(const CRect& r)
{
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(MainChartRightButton, AWideBandAsksForTheRangeMenuANarrowOneForTheContextMenu)
{
    struct Case { const char* name; int bars; bool drag; CMainChartWnd::EChartMenu menu; };
    const Case cases[] = {
        {"forty bars", 40, true, CMainChartWnd::CHART_MENU_RANGE},
        {"two bars", 1, true, CMainChartWnd::CHART_MENU_CONTEXT},
        {"a click", 0, false, CMainChartWnd::CHART_MENU_CONTEXT},
    };
    for (const Case& k : cases) {
        MainChartHarness h(400);
        CMainChartWnd& c = *h.chart;
        MenuRecorder menus(c);
        const QImage before = h.Render();
        const int first = c.Range().firstVisible, last = c.Range().lastVisible;
        const int y = c.PaneRects()[0].top + 120;
        const int x1 = BarX(c, first + 20), x2 = BarX(c, first + 20 + k.bars);
        c.OnRButtonDown(MK_RBUTTON, x1, y);
        EXPECT_TRUE(c.BandActive()) << k.name;
        if (k.drag) {
            c.OnMouseMove(MK_RBUTTON, (x1 + x2) / 2, y + 30);
            c.OnMouseMove(MK_RBUTTON, x2, y + 70);
            if (k.bars == 40) {
                const QImage during = h.Render();
                guitest::SaveTestImage(during, "chartwindows-right-band");
                EXPECT_FALSE(guitest::SamePixels(before, during));
                EXPECT_EQ(c.BandRect(), CRect(x1, y, x2, y + 70));
            }
        }
        c.OnRButtonUp(0, k.drag ? x2 : x1, k.drag ? y + 70 : y);
        ASSERT_EQ(menus.calls.size(), 1u) << k.name;
        EXPECT_EQ(menus.calls[0].menu, k.menu) << k.name;
        // The range menu is shown over its band; the context menu after it is gone.
        EXPECT_EQ(menus.calls[0].bandUp, k.menu == CMainChartWnd::CHART_MENU_RANGE) << k.name;
        EXPECT_FALSE(c.BandActive()) << k.name;
        EXPECT_EQ(c.Range().firstVisible, first) << k.name; // the right band never zooms
        EXPECT_EQ(c.Range().lastVisible, last) << k.name;
        EXPECT_TRUE(guitest::SamePixels(before, h.Render())) << k.name;
    }
}

TEST(MainChartRightButton, DraggingOnTheTimeAxisZoomsAboutThePressPoint)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    MenuRecorder menus(c);
    const int bars = c.Range().visibleBars;
    const CRect axis = c.TimeAxis().m_rcAxis;
    const int y = (axis.top + axis.bottom) / 2;
    const int anchor = axis.left + axis.Width() / 2;
    c.OnRButtonDown(MK_RBUTTON, anchor, y);
    EXPECT_TRUE(c.TimeAxisDragging());
    // A slow drag, a pixel at a time, to the left: fewer bars.
    for (int x = anchor - 1; x >= anchor - 120; --x)
        c.OnMouseMove(MK_RBUTTON, x, y);
    EXPECT_LT(c.Range().visibleBars, bars);
    EXPECT_GE(c.Range().visibleBars, c.Range().minBars);
    // Back onto the press point: the count it started with.
    c.OnMouseMove(MK_RBUTTON, anchor, y);
    EXPECT_EQ(c.Range().visibleBars, bars);
    c.OnRButtonUp(0, anchor, y);
    EXPECT_FALSE(c.TimeAxisDragging());
    ASSERT_EQ(menus.calls.size(), 1u);
    EXPECT_EQ(menus.calls[0].menu, CMainChartWnd::CHART_MENU_CONTEXT);
}

TEST(MainChartPanMode, ALeftDragMovesTheBarsAndThePricesWithTheMouse)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const int first = c.Range().firstVisible;
    const CCoordinateAxis& prices = *c.KLinePane(0)->GetValueAxis();
    const float top = prices.GetMax();
    c.TogglePanMode();
    EXPECT_TRUE(c.PanMode());
    EXPECT_EQ(c.m_nCursorKind, 7);
    const CRect price = c.PaneRects()[0];
    const int x = price.left + 300, y = price.top + 150;
    const float barWidth = c.TimeAxis().GetPixelSpan() / c.TimeAxis().GetValueSpan();
    c.OnLButtonDown(MK_LBUTTON, x, y);
    for (int dx = 1; dx <= 10; ++dx)
        c.OnMouseMove(MK_LBUTTON, x + dx * 10, y + dx * 4);
    // Each ten-pixel step passes one bar of about eight pixels: the bars
    // before come into view.
    ASSERT_GT(barWidth, 5.0f);
    ASSERT_LT(barWidth, 10.0f);
    EXPECT_EQ(first - c.Range().firstVisible, 10);
    // Forty pixels down lowers the prices under the mouse: the axis shows higher ones.
    EXPECT_GT(prices.GetMax(), top);
    guitest::SaveTestImage(h.Render(), "chartwindows-pan-mode");
    const int panned = c.Range().firstVisible;
    c.OnLButtonUp(0, x + 100, y + 40);
    EXPECT_FALSE(c.BandActive());
    EXPECT_EQ(c.Range().firstVisible, panned); // no zoom at the release
    // Off again, the panes take their own scales back.
    const float shifted = prices.GetMax();
    c.TogglePanMode();
    EXPECT_EQ(c.m_nCursorKind, 0);
    EXPECT_NE(prices.GetMax(), shifted);
}

TEST(MainChartAxisDrag, DraggingThePriceAxisMovesThePrices)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const CCoordinateAxis& prices = *c.KLinePane(0)->GetValueAxis();
    const CPoint p = MiddleOf(prices.m_rcAxis);
    ASSERT_EQ(c.HitValueAxis(p.x, p.y), 0);
    // The axis' ends are no drag handle.
    EXPECT_EQ(c.HitValueAxis(p.x, prices.m_rcAxis.top + 5), -1);
    const float top = prices.GetMax(), bottom = prices.GetMin();
    const int firstVisible = c.Range().firstVisible;
    c.OnLButtonDown(MK_LBUTTON, p.x, p.y);
    EXPECT_TRUE(c.ValueAxisDragging());
    c.OnMouseMove(MK_LBUTTON, p.x, p.y - 30);
    // Up by 30 pixels: the prices move up with the mouse, by the same amount at both ends.
    EXPECT_LT(prices.GetMax(), top);
    EXPECT_NEAR(top - prices.GetMax(), bottom - prices.GetMin(), 1e-3);
    // The pointer is kept on the axis: a move far off it counts at the axis' edge.
    c.OnMouseMove(MK_LBUTTON, p.x - 400, p.y - 30);
    EXPECT_EQ(c.DragArea().Clamp(CPoint(p.x - 400, p.y)).x, prices.m_rcAxis.left);
    c.OnLButtonUp(0, p.x, p.y - 30);
    EXPECT_FALSE(c.ValueAxisDragging());
    EXPECT_FALSE(c.DragArea().Active());
    EXPECT_EQ(c.Range().firstVisible, firstVisible);
}

TEST(MainChartCapture, ABandDragThatLeavesTheViewStillEnds)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    QWidget* w = h.view.GetWidget();
    const int first = c.Range().firstVisible;
    const CRect price = c.PaneRects()[0];
    const QPoint start(BarX(c, first + 30), price.top + 100);
    guitest::SendMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseMove, start + QPoint(40, 20), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(c.BandActive());
    // Out of the view to the left and the release there: the band ends at the pane's edge.
    guitest::SendMouse(w, QEvent::MouseMove, QPoint(-60, price.top + 140), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(c.BandRect().left, price.left);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, QPoint(-60, price.top + 140), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(c.BandActive());
    EXPECT_FALSE(c.DragArea().Active());
    // It zoomed to the bars from the left edge to the press point.
    EXPECT_EQ(c.Range().firstVisible, first);
    EXPECT_EQ(c.Range().lastVisible, first + 30);
}

TEST(MainChartDoubleClick, ThePriceAxisStepsItsKindAndAnIndicatorPaneMaximises)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    CCoordinateAxis& prices = *c.KLinePane(0)->GetValueAxis();
    const int kind = prices.GetScaleKind();
    const CPoint axis = MiddleOf(prices.m_rcAxis);
    c.OnLButtonDblClk(0, axis.x, axis.y);
    EXPECT_EQ(prices.GetScaleKind(), NextMainAxisKind(kind));
    EXPECT_EQ(GetMirrorSetting(SET_AXIS_SCALE_TYPE), NextMainAxisKind(kind));
    EXPECT_FALSE(c.CrosshairOn());

    const CPoint macd = MiddleOf(c.KLinePane(2)->m_rcArea);
    c.OnLButtonDblClk(0, macd.x, macd.y);
    EXPECT_TRUE(c.KLineStack().zoomed);
    EXPECT_EQ(c.KLineStack().zoomPane, 2);
    EXPECT_EQ(c.KLineStack().activeIndex, 2);
    c.OnLButtonDblClk(0, macd.x, macd.y);
    EXPECT_FALSE(c.KLineStack().zoomed);
}

TEST(MainChartBorder, ReleasingABorderDragWhileAPaneIsMaximisedAsksToRestoreItFirst)
{
    KLinePaneWeights().Reset();
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    ScriptedMessageBoxes boxes;
    const CRect price = c.PaneRects()[0];
    const float before = KLinePaneWeights().Get(3, 0);
    c.OnLButtonDown(MK_LBUTTON, 200, price.bottom);
    c.OnMouseMove(MK_LBUTTON, 200, price.bottom - 60);
    // The border line keeps 20 pixels of each pane: far up it stops there.
    c.OnMouseMove(MK_LBUTTON, 200, price.top - 100);
    EXPECT_EQ(c.DragArea().Clamp(CPoint(200, price.top - 100)).y, price.top + 20);
    c.KLineStack().zoomed = true; // a pane was maximised meanwhile
    c.OnLButtonUp(0, 200, price.bottom - 60);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "请先取消指标放大");
    EXPECT_EQ(KLinePaneWeights().Get(3, 0), before);
    c.KLineStack().zoomed = false;
    KLinePaneWeights().Reset();
}

TEST(MainChartKeys, CtrlUpAndDownSelectPanesAndDownGrowsAFullViewOnlyWhenAllowed)
{
    MainChartHarness h(50); // every bar in view
    CMainChartWnd& c = *h.chart;
    c.KLineStack().SelectPane(1);
    c.SetModifiers(true, false);
    c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(c.KLineStack().activeIndex, 2);
    c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(c.KLineStack().activeIndex, 1); // wraps
    c.OnKeyDown(VK_UP, 1, 0);
    EXPECT_EQ(c.KLineStack().activeIndex, 2);
    c.SetModifiers(false, false);
    const int all = c.Range().visibleBars;
    ASSERT_EQ(c.Range().firstVisible, 0);
    c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(c.Range().visibleBars, all);
    SetMirrorSetting(SET_ALLOW_FURTHER_SHRINK, 1);
    c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(c.Range().visibleBars, all + all / 6);
    for (int i = 0; i < 20; ++i)
        c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(c.Range().visibleBars, 2 * 50); // at most twice the bars
    SetMirrorSetting(SET_ALLOW_FURTHER_SHRINK, 0);
}

TEST(MainChartIntraday, ABandOverTheDayMarksMinutesWithoutZooming)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    c.SetRegionCycle(CYCLE_REALTIME);
    c.Refresh();
    MenuRecorder menus(c);
    const QImage before = h.Render();
    const CPoint mid = MiddleOf(c.PaneRects()[0]);
    c.OnLButtonDown(MK_LBUTTON, mid.x - 100, mid.y - 40);
    c.OnMouseMove(MK_LBUTTON, mid.x + 60, mid.y + 30);
    EXPECT_TRUE(c.BandActive());
    guitest::SaveTestImage(h.Render(), "chartwindows-intraday-band");
    c.OnLButtonUp(0, mid.x + 60, mid.y + 30);
    EXPECT_FALSE(c.BandActive());
    EXPECT_TRUE(guitest::SamePixels(before, h.Render()));
    EXPECT_TRUE(menus.calls.empty());
    // The right button's band ends in the range menu.
    c.OnRButtonDown(MK_RBUTTON, mid.x - 100, mid.y);
    c.OnMouseMove(MK_RBUTTON, mid.x + 60, mid.y + 30);
    c.OnRButtonUp(0, mid.x + 60, mid.y + 30);
    ASSERT_EQ(menus.calls.size(), 1u);
    EXPECT_EQ(menus.calls[0].menu, CMainChartWnd::CHART_MENU_RANGE);
    EXPECT_FALSE(c.BandActive());
}

TEST(MainChartKeys, EnterSwitchesToTheIntradayDayAndBack)
{
    ChartViewHarness h;
    CMainChartWnd& c = *h.Logic().MainChart();
    ASSERT_FALSE(c.IsRealMode());
    c.OnKeyDown(VK_RETURN, 1, 0);
    EXPECT_TRUE(c.IsRealMode());
    c.OnKeyDown(VK_RETURN, 1, 0);
    EXPECT_FALSE(c.IsRealMode());
    EXPECT_EQ(c.GetRegionCycle(), 8);
}

TEST(MainChartCapture, ABandDraggedOverTheSidePanelEndsThereAtThePanesEdge)
{
    ChartViewHarness h;
    CMainChartWnd& c = *h.Logic().MainChart();
    QWidget* w = h.view->GetWidget();
    const CRect price = c.PaneRects()[0];
    const int first = c.Range().firstVisible;
    const QPoint start(BarX(c, first + 40), price.top + 100);
    guitest::SendMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseMove, start + QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
    // The side panel right of the chart: the band stops at the pane's right edge.
    const QPoint panel(c.GetRegionRect().right + 50, price.top + 150);
    guitest::SendMouse(w, QEvent::MouseMove, panel, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(c.BandRect().right, price.right - 1);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, panel, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(c.BandActive());
    EXPECT_EQ(c.Range().firstVisible, first + 40);
}

} // namespace
} // namespace charttest
