/*
 * Edits the success standard of a chart's signal marks and marks the chart again by the new
 * values. The command copies the terms of the active chart's mark run into a local standard, runs
 * the modal dialog on it and, after OK, builds a new run from the old condition and the edited
 * numbers. The dialog writes into that standard once both numbers have passed their checks, so
 * Cancel leaves it as it was. The question whether a chart is available goes through the same
 * search as the command, so the two agree on which charts qualify.
 */
#include "tradesystest/ui/SetTradeShowDlg.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/gui/DialogTemplate.h"
#include "screening/ChartScreenMarks.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"
#include "tradesystest/ui/TradePageFields.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

using namespace tradepage;

namespace {

void RegisterSetTradeShowDlgTemplate()
{
    // The initialiser of a local static runs once, so opening the dialog again does not register
    // the template a second time.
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

// The comma expression registers the template before the base constructor gets the id; a call in
// the constructor's body would come after the base was built.
CSetTradeShowDlg::CSetTradeShowDlg(CWnd* parent) : CQVBaseDialog((RegisterSetTradeShowDlgTemplate(), IDD), parent) {}

void CSetTradeShowDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // Each edit with its spin: the arrows step the number in the edit.
    struct SSpin {
        UINT edit, spin;
        int low, high;
    };
    // The limits are the ones OnOK checks, so the arrows cannot step to a number that OK would
    // refuse.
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
            // getWidgetPosition leaves row at -1 when the form does not hold the edit, and the
            // edit then stays where it is.
            int row = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(edit, &row, &role);
            if (row >= 0) {
                // The edit must leave its cell first, because QFormLayout does not put a layout
                // into an occupied cell.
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
            // The fraction is cut for the spin alone: with "7.5" typed the spin holds 7, the edit
            // keeps 7.5, and the next step up writes 8.
            const int v = int(t.toDouble(&ok));
            if (ok) {
                // Without the blocker a changed spin value would be written back over the text
                // being typed, turning "7.5" into "7".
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
        // The readings go into locals, and a refused one returns before the base OnOK, so the
        // dialog stays open with the standard unchanged.
        if (!ReadInt(*this, IDC_PERIOD, 1, 10000, period) || !ReadFloat(*this, IDC_PROFIT, 0, 10000, profit))
            return;
        m_pMarks->targetPeriod = period;
        m_pMarks->targetProfit = profit;
        m_pMarks->direction = Checked(*this, IDC_SHORT) ? 1 : 0;
    }
    CQVBaseDialog::OnOK();
}

namespace {

// The active chart when its price pane shows signal marks.
CMainChartWnd* ActiveChartWithSignalMarks(CChartScreenMarkRun** run)
{
    // Each link from the frame to the price pane may be absent, so the search carries a null on to
    // the end instead of failing midway.
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    auto* view = child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
    CMainChartWnd* chart = view ? view->MainChart() : nullptr;
    CCandleChartRegion* pane = chart ? chart->PricePane() : nullptr;
    *run = pane && pane->GetScreenGroup() ? dynamic_cast<CChartScreenMarkRun*>(pane->GetScreenRun()) : nullptr;
    // The chart is returned only together with a run, so a caller that gets a chart may use *run
    // without testing it.
    return *run ? chart : nullptr;
}

} // namespace

bool ActiveChartShowsSignalMarks()
{
    CChartScreenMarkRun* run = nullptr;
    return ActiveChartWithSignalMarks(&run) != nullptr;
}

bool AdjustTradeShowOfActiveChart()
{
    CChartScreenMarkRun* run = nullptr;
    CMainChartWnd* chart = ActiveChartWithSignalMarks(&run);
    if (!chart)
        return false;
    const SScreenMarkTerms& terms = run->Terms();
    STradeShowStandard standard;
    standard.targetPeriod = terms.targetPeriod;
    standard.targetProfit = terms.targetProfit;
    standard.direction = terms.direction;
    CSetTradeShowDlg dialog(GetMainFrame());
    dialog.SetMarks(&standard);
    // Cancel also returns true, because false is kept for the case that no chart was found.
    if (dialog.DoModal() != IDOK)
        return true;
    // The same condition marked again by the new standard; the request's
    // condition is copied before the old run goes.
    SScreenMarkRequest request;
    request.condition = &run->Condition();
    request.cycle = chart->GetRegionCycle();
    request.targetPeriod = standard.targetPeriod;
    request.longShort = standard.direction;
    request.targetProfit = standard.targetProfit;
    chart->ShowScreenMarks(MakeScreenMarkRun(request));
    return true;
}
