#include "tradesystest/ui/SetTradeShowDlg.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/gui/DialogTemplate.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"
#include "tradesystest/ui/TradePageFields.h"

using namespace tradepage;

namespace {

void RegisterTemplate()
{
    static const bool done = [] {
        using D = CSetTradeShowDlg;
        RegisterDialogTemplate({D::IDD, "成功率显示标准", 180, 100,
                                {{DlgCtl::Static, 0, "目标周期"},
                                 {DlgCtl::Edit, D::IDC_PERIOD, ""},
                                 {DlgCtl::Static, 0, "目标利润(%)"},
                                 {DlgCtl::Edit, D::IDC_PROFIT, ""},
                                 {DlgCtl::Radio, D::IDC_LONG, "多头测试"},
                                 {DlgCtl::Radio, D::IDC_SHORT, "空头测试"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

CSetTradeShowDlg::CSetTradeShowDlg(CWnd* parent) : CQVBaseDialog((RegisterTemplate(), IDD), parent) {}

BOOL CSetTradeShowDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (!m_pMarks)
        return TRUE;
    SetDlgItemInt(IDC_PERIOD, m_pMarks->targetPeriod);
    ShowFloat(*this, IDC_PROFIT, m_pMarks->targetProfit);
    Check(*this, IDC_LONG, m_pMarks->direction == 0);
    Check(*this, IDC_SHORT, m_pMarks->direction != 0);
    return TRUE;
}

void CSetTradeShowDlg::OnOK()
{
    int period = 0;
    float profit = 0;
    if (m_pMarks) {
        if (!ReadInt(*this, IDC_PERIOD, 1, 10000, period) || !ReadFloat(*this, IDC_PROFIT, 0, 10000, profit))
            return;
        m_pMarks->targetPeriod = period;
        m_pMarks->targetProfit = profit;
        m_pMarks->direction = Checked(*this, IDC_SHORT) ? 1 : 0;
    }
    CQVBaseDialog::OnOK();
}

namespace {

// The active chart and its price pane when that shows a trading system's marks.
CMainChartWnd* ActiveChartWithTradeMarks(CCandleChartRegion** pane)
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    auto* view = child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
    CMainChartWnd* chart = view ? view->MainChart() : nullptr;
    *pane = chart ? chart->PricePane() : nullptr;
    return *pane && (*pane)->GetTradeGroup() ? chart : nullptr;
}

} // namespace

bool ActiveChartShowsTradeMarks()
{
    CCandleChartRegion* pane = nullptr;
    return ActiveChartWithTradeMarks(&pane) != nullptr;
}

bool AdjustTradeShowOfActiveChart()
{
    CCandleChartRegion* pane = nullptr;
    CMainChartWnd* chart = ActiveChartWithTradeMarks(&pane);
    if (!chart)
        return false;
    CSetTradeShowDlg dialog(GetMainFrame());
    dialog.SetMarks(&pane->m_tradeShow);
    if (dialog.DoModal() != IDOK)
        return true;
    pane->CalcTradeSignals();
    chart->Invalidate();
    return true;
}
