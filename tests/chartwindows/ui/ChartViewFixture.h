#pragma once
// A chart window of the program's default layout scheme over three
// generated securities (every one with the same day history), a quote list
// window beside it in one workspace, and the chart view made for the chart
// window. Used by the chart view tests and the chart benchmark.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "acquisition/DataRequest.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/ui/PlaceholderRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaTemplManager.h"
#include "platform/gui/Messages.h"
#include "quotelists/ui/ReportGridData.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/WindowKinds.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

namespace charttest {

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
    explicit ChartViewHarness(CSize size = CSize(1000, 620), int days = 300)
    {
        guitest::EnsureQApplication();
        UseFreshChartSettings();
        SetMirrorSetting(SET_RUN_MODE, 1);
        SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 1);
        RegisterChartcoreRegionKinds();
        pufa = market.Add("SH600000", "浦发银行");
        pingan = market.Add("SZ000001", "平安银行");
        vanke = market.Add("SZ000002", "万科A");
        market.bars.SetBars(1, GeneratedDays(5, marketgen::ChinaDay(2008, 1, 2), days));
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
        ChartWindowServices() = SChartWindowServices();
    }
    CChartLogicView& Logic() { return view->Logic(); }
    // The chart's K-line common indicators: the named system formulas.
    void UseCommonIndicators(const std::vector<std::string>& names)
    {
        CCommonFmlGroup group;
        for (const std::string& name : names)
            if (CFormulaObject* f = SystemFormulas().FindFormula(name, 0))
                group.AddEntry(f, 0);
        chart->SetCommonIndicators(group, false);
    }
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
    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecuritiesList& list = market.list;
    CSecurities *pufa = nullptr, *pingan = nullptr, *vanke = nullptr;
    std::unique_ptr<CLayoutTree> tree;
    std::vector<SDataRequest> requests;
    CLogicWorkSpace workspace;
    CLogicChildWindow* chartWindow = nullptr;
    CLogicChildWindow* listWindow = nullptr;
    CWnd host;
    CTestMainChart* chart = nullptr;
    std::unique_ptr<CSecChartView> view;
};

} // namespace charttest
