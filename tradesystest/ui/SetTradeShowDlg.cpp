#include "tradesystest/ui/SetTradeShowDlg.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/gui/DialogTemplate.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"
#include "tradesystest/ui/TradePageFields.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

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

void CSetTradeShowDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // Each edit with its spin: the arrows step the number in the edit.
    struct SSpin {
        UINT edit, spin;
        int low, high;
    };
    for (const SSpin& s : {SSpin{IDC_PERIOD, IDC_PERIOD_SPIN, 1, 10000}, SSpin{IDC_PROFIT, IDC_PROFIT_SPIN, 0, 10000}}) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(s.edit));
        if (!edit)
            continue;
        auto* spin = new QSpinBox(edit->parentWidget());
        spin->setProperty("moraine_ctrl_id", s.spin);
        spin->setRange(s.low, s.high);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        spin->setFixedWidth(spin->sizeHint().height());
        if (auto* text = spin->findChild<QLineEdit*>())
            text->hide(); // only the arrows: the number is in the edit
        if (auto* form = edit->parentWidget()->findChild<QFormLayout*>()) {
            int row = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(edit, &row, &role);
            if (row >= 0) {
                form->removeWidget(edit);
                auto* pair = new QHBoxLayout;
                pair->addWidget(edit, 1);
                pair->addWidget(spin);
                form->setLayout(row, QFormLayout::FieldRole, pair);
            }
        }
        QObject::connect(spin, &QSpinBox::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
        QObject::connect(edit, &QLineEdit::textChanged, spin, [spin](const QString& t) {
            bool ok = false;
            const int v = int(t.toDouble(&ok));
            if (ok) {
                const QSignalBlocker block(spin);
                spin->setValue(v);
            }
        });
    }
}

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
