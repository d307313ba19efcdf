// The chart window's view: the layout page it builds, the security and the
// cycle it shows, stepping through the quote list that opened it (Page Up /
// Page Down, the wheel), and the chart/list link of the workspace.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartwindows/ui/ChartWindowWiring.h"
#include "shell/mainframe/ChildViewFactory.h"

#include <gtest/gtest.h>

#include <functional>

namespace charttest {
namespace {

TEST(ChartView, OpensOnTheTechnicalPageWithTheMainChartAndThePageTabs)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    EXPECT_EQ(v.Pages().pageName, "技术分析");
    EXPECT_EQ(h.Shown(), h.pufa);
    EXPECT_EQ(h.chartWindow->m_pSecurity, h.pufa);
    EXPECT_EQ(h.chartWindow->m_pChartTarget, &v);
    ASSERT_EQ(v.PageRegions().size(), 2u); // the main chart and the side quote panel
    EXPECT_EQ(v.PageRegions()[0], v.MainChart());
    EXPECT_TRUE(v.MainChart()->m_bVisible);
    // The page tab strip takes the left 20 pixels; the chart gives way to the
    // side panel's fixed 200 pixels.
    const CRect chartRect = v.MainChart()->GetRegionRect();
    EXPECT_EQ(chartRect.left, CChartLogicView::kPageToolWidth);
    EXPECT_EQ(chartRect.right, 800);
    EXPECT_EQ(v.PageRegions()[1]->GetRegionRect().right, 1000);
    ASSERT_EQ(v.PageTabs().GetTabCount(), 4);
    EXPECT_EQ(v.PageTabs().GetTabText(v.PageTabs().GetCurSel()), "技术分析");
    guitest::PumpFor(20); // the request goes out once the event loop turns
    ASSERT_EQ(h.requests.size(), 1u);
    EXPECT_EQ(h.requests[0].entries[0].code, "SH600000");
    EXPECT_EQ(h.requests[0].entries[0].cycle, 8);
    guitest::SaveTestImage(h.Render(), "chartwindows-view-kline");
}

TEST(ChartView, AWindowToldWhatToShowAsItOpensAsksOnceForThat)
{
    // A list's chart opens on its own security and is shown the list's at
    // once, then shown it again: one request, for what it shows in the end.
    ChartViewHarness h;
    h.Logic().ShowSecurity(h.pingan, -1, false);
    h.Logic().ShowSecurity(h.pingan, -1, false);
    guitest::PumpFor(20);
    ASSERT_EQ(h.requests.size(), 1u);
    EXPECT_EQ(h.requests[0].entries[0].code, "SZ000001");
    // A later change asks again.
    h.Logic().SetChartCycle(5);
    guitest::PumpFor(20);
    ASSERT_EQ(h.requests.size(), 2u);
    EXPECT_EQ(h.requests[1].entries[0].cycle, 5);
}

TEST(ChartView, ChangeSecurityWithACycleSwitchesPageAndChart)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    // A security with a cycle: the chart of the page shown takes the cycle.
    EXPECT_EQ(v.ChangeSecurity(h.pingan, false, 1), 1u);
    EXPECT_EQ(h.Shown(), h.pingan);
    EXPECT_TRUE(v.MainChart()->IsRealMode());
    EXPECT_EQ(v.Pages().pageName, "技术分析");
    v.ChangeSecurity(nullptr, false, 8); // null: the security shown
    EXPECT_EQ(h.Shown(), h.pingan);
    EXPECT_EQ(v.MainChart()->GetRegionCycle(), 8);
    // The cycle switch between K-line and intraday hands over the pages.
    v.SetChartCycle(0);
    EXPECT_EQ(v.Pages().pageName, "分时走势");
    EXPECT_TRUE(v.MainChart()->IsRealMode());
    guitest::SaveTestImage(h.Render(), "chartwindows-view-intraday");
    v.SetChartCycle(0);
    EXPECT_EQ(v.Pages().pageName, "技术分析");
    EXPECT_EQ(v.MainChart()->GetRegionCycle(), 8);
    // F5's switch: to intraday and back to the K-line cycle shown before.
    // Every switch, with its page or without, asks for the cycle's data:
    // the intraday chart for the day's minutes before it opened.
    v.SetChartCycle(5);
    v.SwitchCycle(-1);
    EXPECT_EQ(v.MainChart()->GetRegionCycle(), 1);
    v.SwitchCycle(-1);
    EXPECT_EQ(v.MainChart()->GetRegionCycle(), 5);
}

TEST(ChartView, PageTabsLoadTheirPage)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    int full = -1;
    for (int i = 0; i < v.PageTabs().GetTabCount(); ++i)
        if (v.PageTabs().GetTabText(i) == "全屏")
            full = i;
    ASSERT_GE(full, 0);
    v.OnPageTab(full);
    EXPECT_EQ(v.Pages().pageName, "全屏");
    ASSERT_EQ(v.PageRegions().size(), 1u);
    EXPECT_EQ(v.MainChart()->GetRegionRect().right, 1000);
    v.OnPageTab(99); // no such page: nothing changes
    EXPECT_EQ(v.Pages().pageName, "全屏");
}

TEST(ChartView, StepsThroughTheLinkedQuoteListAndWraps)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    v.StepSecurity(true); // not linked to a list yet: nothing
    EXPECT_EQ(h.Shown(), h.pufa);
    ASSERT_TRUE(h.chartWindow->LinkToList(h.listWindow));
    v.StepSecurity(true);
    EXPECT_EQ(h.Shown(), h.pingan);
    v.StepSecurity(true);
    v.StepSecurity(true);
    EXPECT_EQ(h.Shown(), h.pufa);
    v.StepSecurity(false);
    EXPECT_EQ(h.Shown(), h.vanke);
}

TEST(ChartView, PageKeysAndTheWheelStepOneSecurityEach)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    ASSERT_TRUE(h.chartWindow->LinkToList(h.listWindow));
    MSG down = h.Key(VK_NEXT), up = h.Key(VK_PRIOR), left = h.Key(VK_LEFT);
    EXPECT_TRUE(v.PreTranslateMessage(&down));
    EXPECT_EQ(h.Shown(), h.pingan);
    EXPECT_TRUE(v.PreTranslateMessage(&up));
    EXPECT_EQ(h.Shown(), h.pufa);
    EXPECT_FALSE(v.PreTranslateMessage(&left));
    // Towards the user (negative) is the next security, whatever the size of the turn.
    const CPoint inChart = v.MainChart()->GetRegionRect().CenterPoint();
    EXPECT_TRUE(v.HandleWheel(-360, inChart.x, inChart.y));
    EXPECT_EQ(h.Shown(), h.pingan);
    EXPECT_TRUE(v.HandleWheel(1, inChart.x, inChart.y));
    EXPECT_EQ(h.Shown(), h.pufa);
    EXPECT_TRUE(v.HandleWheel(-120, 2, 300)); // over the page tabs: no region, still steps
    EXPECT_EQ(h.Shown(), h.pingan);
}

TEST(ChartView, ARegionThatTakesTheWheelKeepsTheSecurity)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    ASSERT_TRUE(h.chartWindow->LinkToList(h.listWindow));
    RegisterRegionKind(WK_SHEET_PANEL, [](uintptr_t) -> CBaseChartRegion* { return new CWheelRegion; });
    v.OnPageTab(0);
    int technical = -1;
    for (int i = 0; i < v.PageTabs().GetTabCount(); ++i)
        if (v.PageTabs().GetTabText(i) == "技术分析")
            technical = i;
    v.OnPageTab(technical);
    RegisterRegionKind(WK_SHEET_PANEL, nullptr);
    ASSERT_EQ(v.PageRegions().size(), 2u);
    const CPoint inPanel = v.PageRegions()[1]->GetRegionRect().CenterPoint();
    EXPECT_TRUE(v.HandleWheel(-120, inPanel.x, inPanel.y));
    EXPECT_EQ(h.Shown(), h.pufa);
}

TEST(ChartView, TheWorkspaceLinkShowsAListsSecurityInTheChart)
{
    ChartViewHarness h;
    CLogicChildWindow* chart = h.workspace.OpenChartFor(h.listWindow, h.vanke, -1);
    EXPECT_EQ(chart, h.chartWindow);
    EXPECT_EQ(h.Shown(), h.vanke);
    EXPECT_EQ(h.chartWindow->m_pSecurity, h.vanke);
    EXPECT_EQ(h.chart->GetSecurity(), h.vanke);
    // The link also lets the chart step through that list.
    h.Logic().StepSecurity(true);
    EXPECT_EQ(h.Shown(), h.pufa);
    h.workspace.OpenChartFor(h.listWindow, h.pingan, 1);
    EXPECT_TRUE(h.chart->IsRealMode());
}

TEST(ChartView, ChartWindowsGetTheChartViewOnceOpened)
{
    ChartViewHarness h;
    OpenChartWindows(&SystemFormulas(), nullptr);
    CLogicChildWindow window(&h, 1);
    window.m_wKind = CWK_CHART;
    std::unique_ptr<CBaseView> view(MakeChildView(&window));
    EXPECT_NE(dynamic_cast<CSecChartView*>(view.get()), nullptr);
    ASSERT_NE(view->GetLogicView(), nullptr);
    EXPECT_EQ(view->GetLogicView()->GetLogicKind(), 2);
    EXPECT_NE(view->GetLogicView()->AsChart(), nullptr);
    view.reset();
    CloseChartWindows();
    EXPECT_FALSE(IsChildViewMakerRegistered(CWK_CHART));
}

TEST(ChartView, EveryCycleSwitchAsksForThatCycle)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    struct Step {
        const char* what;
        std::function<void()> act;
        uint16_t cycle;
    };
    const Step steps[] = {
        {"a security shown on the intraday cycle", [&] { v.ChangeSecurity(h.pingan, false, 1); }, 1},
        {"to day bars by the intraday page's switch", [&] { v.SetChartCycle(0); }, 8},
        {"back to intraday, its page loaded", [&] { v.SetChartCycle(0); }, 1},
        {"F5 from intraday", [&] { v.SwitchCycle(-1); }, 8},
    };
    guitest::PumpFor(20); // the opening's own request
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        h.requests.clear();
        s.act();
        guitest::PumpFor(20); // the request goes out once the event loop turns
        ASSERT_EQ(h.requests.size(), 1u);
        EXPECT_EQ(h.requests[0].mode, uint32_t(DATAREQ_HISTORY));
        ASSERT_EQ(h.requests[0].entries.size(), 1u);
        EXPECT_EQ(h.requests[0].entries[0].code, h.pingan->GetFullCode());
        EXPECT_EQ(h.requests[0].entries[0].cycle, s.cycle);
    }
}

} // namespace
} // namespace charttest
