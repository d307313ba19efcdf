// The chart window's view: the layout page it builds, the security and the
// cycle it shows, stepping through the quote list that opened it (Page Up /
// Page Down, the wheel), and the chart/list link of the workspace.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "acquisition/DataRequest.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/ui/PlaceholderRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/ChartWindowWiring.h"
#include "chartwindows/ui/SecChartView.h"
#include "platform/gui/Messages.h"
#include "quotelists/ui/ReportGridData.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/WindowKinds.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace charttest {
namespace {

// A quote list region showing securities in a fixed order, all rows loaded.
class CFakeListRegion : public CBaseChartRegion, public IReportGridData {
public:
    explicit CFakeListRegion(std::vector<CSecurities*> order)
    {
        m_wRegionKind = WK_QUOTE_LIST;
        for (size_t i = 0; i < order.size(); ++i)
            m_rows.push_back({static_cast<int>(i) + 1, order[i], {}});
    }
    bool LoadRows(int, int, int) override { return true; }
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    const std::vector<SReportGridColumn>& Columns() const override { return m_columns; }
    const std::vector<SReportGridRow>& Rows() const override { return m_rows; }
    int SortColumn() const override { return 0; }
    uint32_t SortOrder() const override { return 16; }
    void SetSort(int, uint32_t) override {}
    void MoveColumn(int, int) override {}
    void SetColumnWidth(int, int) override {}
    CSecBlock* CurrentBlock() const override { return nullptr; }
    bool IsRangeStatisticsPage() const override { return false; }
    void MoveSecuritiesBefore(const std::vector<CSecurities*>&, CSecurities*) override {}
    int IndexOfSecurity(const CSecurities* s) const override
    {
        for (const SReportGridRow& row : m_rows)
            if (row.security == s)
                return row.position - 1;
        return -1;
    }
    void OpenSecurity(CSecurities*) override {}

private:
    std::vector<SReportGridColumn> m_columns;
    std::vector<SReportGridRow> m_rows;
};

// A region that keeps every wheel turn it gets.
class CWheelRegion : public CBaseChartRegion {
public:
    BOOL OnMouseWheel(UINT, short, int, int) override { return TRUE; }
};

// A chart window of the program's default layout scheme over three securities,
// a quote list window beside it, both in one workspace.
struct ChartViewHarness {
    explicit ChartViewHarness(CSize size = CSize(1000, 620))
    {
        guitest::EnsureQApplication();
        ClearMirrorSettings();
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        SetMirrorSetting(SET_SHOW_HORZ_GRID, 1);
        SetMirrorSetting(SET_SHOW_VERT_GRID, 1);
        SetMirrorSetting(SET_DASHED_GRID_LINES, 1);
        SetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS, 3);
        SetMirrorSetting(SET_RUN_MODE, 1);
        SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 1);
        RegisterChartcoreRegionKinds();
        marketgen::AddDefaultMarkets(list);
        pufa = list.AddSecurity("SH600000", "浦发银行");
        pingan = list.AddSecurity("SZ000001", "平安银行");
        vanke = list.AddSecurity("SZ000002", "万科A");
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 1, 2);
        options.tradingDays = 300;
        options.startPrice = 12.0f;
        options.exRightsChance = 0;
        store.bars = marketgen::MakeDayHistory(5, options).bars;
        SetHisBarStore(&store);
        tree = std::make_unique<CLayoutTree>(dir.Path(), CLayoutTree::MarketCodesOf(list));
        tree->Load();
        SChartWindowServices& s = ChartWindowServices();
        s = SChartWindowServices();
        s.formulas = &SystemFormulas();
        s.layouts = tree.get();
        s.securities = &list;
        s.requestData = [this](SDataRequest& r) { requests.push_back(r); };

        chartWindow = new CLogicChildWindow(this, 1);
        chartWindow->m_wKind = CWK_CHART;
        listWindow = new CLogicChildWindow(this, 1);
        listWindow->m_wKind = CWK_QUOTE_LIST;
        listWindow->AddRegion(new CFakeListRegion({pufa, pingan, vanke}));
        workspace.AddChildWindow(listWindow);
        workspace.AddChildWindow(chartWindow);

        auto made = std::make_unique<CTestMainChart>();
        made->minutes = marketgen::MakeMinuteBars(3, {{930, 1130}, {1300, 1500}}, marketgen::ChinaDay(2009, 3, 20),
                                                  12.0f, 1);
        chart = made.get();
        view = std::make_unique<CSecChartView>(chartWindow, std::move(made));
        host.Create("chart", WS_POPUP | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), nullptr);
        view->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), &host, 0xE900);
        view->OnInitialUpdate();
    }
    ~ChartViewHarness()
    {
        view.reset(); // the view before the windows, as the frame does
        SetHisBarStore(nullptr);
        ChartWindowServices() = SChartWindowServices();
    }
    CChartLogicView& Logic() { return view->Logic(); }
    QImage Render() { return guitest::RenderWindow(view.get()); }
    CSecurities* Shown() { return Logic().GetCurrentSecurity(); }
    MSG Key(UINT vk)
    {
        MSG m;
        m.hwnd = view.get();
        m.message = WM_KEYDOWN;
        m.wParam = vk;
        return m;
    }

    TempDir dir;
    CSecuritiesList list;
    CSecurities *pufa = nullptr, *pingan = nullptr, *vanke = nullptr;
    CDayBarStore store;
    std::unique_ptr<CLayoutTree> tree;
    std::vector<SDataRequest> requests;
    CLogicWorkSpace workspace;
    CLogicChildWindow* chartWindow = nullptr;
    CLogicChildWindow* listWindow = nullptr;
    CWnd host;
    CTestMainChart* chart = nullptr;
    std::unique_ptr<CSecChartView> view;
};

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
    ASSERT_EQ(h.requests.size(), 1u);
    EXPECT_EQ(h.requests[0].entries[0].code, "SH600000");
    EXPECT_EQ(h.requests[0].entries[0].cycle, 8);
    guitest::SaveTestImage(h.Render(), "chartwindows-view-kline");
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

} // namespace
} // namespace charttest
