/*
 * Shows the progress of a calculation and lets the user stop it. The constructor registers the
 * dialog template and sets the running flag; the setters then pass text and numbers to the
 * controls by id. The stop button and WM_CLOSE both clear the flag, but only WM_CLOSE closes the
 * box itself.
 */
#include "controls/ui/CalculatingDlg.h"

#include <QProgressBar>

#include "controls/ui/DialogControls.h"

namespace {

void RegisterCalculatingTemplate()
{
    // Runs for every box constructed, so the lookup keeps the template from being registered
    // twice.
    if (!FindDialogTemplate(IDD_CALCULATING))
        RegisterDialogTemplate({IDD_CALCULATING, "正在计算，请稍等......", 143, 54,
                                {{DlgCtl::Static, IDC_CALC_STEP, ""},
                                 {DlgCtl::Progress, IDC_CALC_PROGRESS, ""},
                                 {DlgCtl::Button, IDC_CALC_STOP, "取消"}}});
}

} // namespace

// The comma expression registers the template before the base constructor receives its id; the
// constructor body would run too late for that.
CCalculatingDlg::CCalculatingDlg(UINT templateId, UINT notifyMessage, CWnd* parent)
    : CQVThreadDlg((RegisterCalculatingTemplate(), templateId), notifyMessage, parent)
{
    m_bRunning.store(1);
}

BOOL CCalculatingDlg::OnInitDialog()
{
    CQVThreadDlg::OnInitDialog();
    BindDialogButton(*this, m_btnStop, IDC_CALC_STOP);
    return TRUE;
}

void CCalculatingDlg::SetText(const std::string& text) { SetDlgItemText(IDC_CALC_STEP, text); }

void CCalculatingDlg::SetRange(int low, int high)
{
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_CALC_PROGRESS)))
        bar->setRange(low, high);
}

void CCalculatingDlg::SetPos(int pos)
{
    // A box without this bar ignores the call. QProgressBar also ignores a value outside its
    // range, so a wider range has to be set first.
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_CALC_PROGRESS)))
        bar->setValue(pos);
}

BOOL CCalculatingDlg::PreTranslateMessage(MSG* msg)
{
    // Neither Escape nor Enter ends the box while the worker runs.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return TRUE;
    return CQVThreadDlg::PreTranslateMessage(msg);
}

BOOL CCalculatingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CALC_STOP && HIWORD(wParam) == BN_CLICKED) {
        m_bRunning.store(0);
        return TRUE;
    }
    return CQVThreadDlg::OnCommand(wParam, lParam);
}

LRESULT CCalculatingDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        m_bRunning.store(0);
        ModelessCancel();
        return 0;
    case WM_WORKER_DONE:
    case WM_WORKER_ITEM_DONE:
        // Queued on to the owner, which may destroy this box when it handles them.
        if (m_pParentWnd)
            m_pParentWnd->PostMessage(msg, wParam, lParam);
        // The message counts as handled even when there is no parent to pass it to.
        return 1;
    default: return CQVThreadDlg::WindowProc(msg, wParam, lParam);
    }
}
