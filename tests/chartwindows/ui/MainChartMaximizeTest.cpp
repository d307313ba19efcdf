// Maximising an indicator pane of the K-line chart by a double click on its
// data area: the pane takes the area of all indicator panes under the price
// pane, the others leave the screen, the time axis goes under it, and a
// second double click gives every pane its height back.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/panes/PaneStackLayout.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Messages.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace charttest {
namespace {

CPoint CentreOf(const CRect& r)
{
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void DoubleClickDataArea(CMainChartWnd& c, int pane)
{
    const CPoint p = CentreOf(c.KLinePane(pane)->m_rcArea);
    c.OnLButtonDblClk(0, p.x, p.y);
}

// The chart's price pane, VOL and MACD, in a 900 x 600 window.
struct MaximizeTest : ::testing::Test {
    void SetUp() override { KLinePaneWeights().Reset(); }
    void TearDown() override { KLinePaneWeights().Reset(); }
    MainChartHarness h{400};
    CMainChartWnd& c = *h.chart;
};

TEST_F(MaximizeTest, ADoubleClickGivesThePaneTheIndicatorAreaAndAnotherRestoresTheHeights)
{
    ASSERT_EQ(c.KLineStack().count, 3);
    const std::vector<CRect> before = c.PaneRects();
    const int bottom = before[2].bottom;

    for (int pane : {1, 2}) {
        SCOPED_TRACE(pane);
        const int other = 3 - pane;
        DoubleClickDataArea(c, pane);
        ASSERT_TRUE(c.KLineStack().zoomed);
        EXPECT_EQ(c.KLineStack().activeIndex, pane);
        // The price pane keeps its place; the maximised pane fills the rest.
        EXPECT_EQ(c.PaneRects()[0], before[0]);
        EXPECT_EQ(c.PaneRects()[size_t(pane)], CRect(before[0].left, before[0].bottom, before[0].right, bottom));
        EXPECT_EQ(c.KLinePane(pane)->GetPaneRect(), c.PaneRects()[size_t(pane)]);
        EXPECT_TRUE(c.PaneRects()[size_t(other)].IsRectEmpty());
        EXPECT_EQ(c.KLinePane(0)->m_nDisplayState, 1);
        EXPECT_EQ(c.KLinePane(pane)->m_nDisplayState, kPaneMaximized);
        EXPECT_EQ(c.KLinePane(other)->m_nDisplayState, kPaneHidden);
        // The time axis runs under the maximised pane, the lowest on screen.
        EXPECT_TRUE(c.KLinePane(pane)->m_bTimeAxisBottom);
        EXPECT_FALSE(c.KLinePane(other)->m_bTimeAxisBottom);
        EXPECT_EQ(c.TimeAxis().m_rcAxis.bottom, bottom);
        EXPECT_EQ(c.KLinePane(pane)->m_rcArea.bottom, c.TimeAxis().m_rcAxis.top);
        // What is off the screen takes no clicks: the old pane's place is the maximised one's.
        const CPoint old = CentreOf(before[size_t(other)]);
        EXPECT_EQ(c.HitPane(old.x, old.y, true), pane);

        DoubleClickDataArea(c, pane);
        EXPECT_FALSE(c.KLineStack().zoomed);
        EXPECT_EQ(c.PaneRects(), before);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.KLinePane(i)->m_nDisplayState, 1) << i;
            EXPECT_EQ(c.KLinePane(i)->m_bTimeAxisBottom != 0, i == 2) << i;
        }
        EXPECT_EQ(c.TimeAxis().m_rcAxis.bottom, bottom);
    }
}

TEST_F(MaximizeTest, TheMaximisedChartShowsThePriceAndOneIndicatorPane)
{
    c.KLineStack().SelectPane(1); // the maximised pane becomes the active one
    const QImage normal = h.Render();
    DoubleClickDataArea(c, 1);
    const QImage maximized = h.Render();
    guitest::SaveTestImage(maximized, "chartwindows-pane-maximised");
    EXPECT_FALSE(guitest::SamePixels(normal, maximized));
    DoubleClickDataArea(c, 1);
    EXPECT_TRUE(guitest::SamePixels(normal, h.Render()));
}

TEST_F(MaximizeTest, ThePaneBorderCannotBeDraggedWhileAPaneIsMaximised)
{
    DoubleClickDataArea(c, 2);
    const std::vector<CRect> maximized = c.PaneRects();
    const float weight = KLinePaneWeights().Get(3, 0);
    ScriptedMessageBoxes boxes;
    const int x = 200, y = maximized[0].bottom;
    c.OnLButtonDown(MK_LBUTTON, x, y);
    c.OnMouseMove(MK_LBUTTON, x, y - 60);
    c.OnLButtonUp(0, x, y - 60);
    EXPECT_EQ(KLinePaneWeights().Get(3, 0), weight);
    EXPECT_EQ(c.PaneRects(), maximized);
    EXPECT_TRUE(c.KLineStack().zoomed);
    EXPECT_TRUE(boxes.Texts().empty()); // the press never started a border drag
}

TEST_F(MaximizeTest, ChangingThePaneCountEndsTheMaximisation)
{
    DoubleClickDataArea(c, 1);
    c.SetPaneCount(2);
    EXPECT_FALSE(c.KLineStack().zoomed);
    ASSERT_EQ(c.PaneRects().size(), 2u);
    EXPECT_EQ(c.KLinePane(1)->m_nDisplayState, 1);
    EXPECT_TRUE(c.KLinePane(1)->m_bTimeAxisBottom);
    EXPECT_EQ(c.KLinePane(2)->m_nDisplayState, kPaneHidden);
}

TEST(MaximizePaneRects, OnlyAnIndicatorPaneOfTheStackIsMaximised)
{
    const std::vector<CRect> stack = {CRect(0, 0, 100, 60), CRect(0, 60, 100, 80), CRect(0, 80, 100, 100)};
    for (int pane : {-1, 0, 3}) {
        std::vector<CRect> rects = stack;
        EXPECT_FALSE(MaximizePaneRects(rects, pane)) << pane;
        EXPECT_EQ(rects, stack) << pane;
    }
    std::vector<CRect> rects = stack;
    ASSERT_TRUE(MaximizePaneRects(rects, 1));
    EXPECT_EQ(rects, (std::vector<CRect>{CRect(0, 0, 100, 60), CRect(0, 60, 100, 100), CRect()}));
}

} // namespace
} // namespace charttest
