/*
 * Runs a dialog beside its owner and turns closing into a posted message. OnOK first moves the
 * control values into the members; Cancel and WM_CLOSE meet in ModelessCancel. With an owner, a
 * notify message is posted if there is one, otherwise the window is destroyed; without an owner
 * CDialog ends the dialog.
 */
#include "controls/dialogs/QVModelessDlg.h"

#include "platform/gui/GuiApp.h"

CQVModelessDlg::CQVModelessDlg(UINT templateId, UINT notifyMessage, CWnd* parent)
    : CQVBaseDialog(templateId, parent), m_hPinIcon(LoadIcon(236)), m_hUnpinIcon(LoadIcon(235)),
      m_nNotifyMsg(notifyMessage)
{
}

CQVModelessDlg::CQVModelessDlg(UINT templateId, CWnd* parent) : CQVModelessDlg(templateId, 0, parent) {}

BOOL CQVModelessDlg::Create(BOOL resetPin)
{
    BOOL ok = TRUE;
    if (!IsWindow())
        ok = CDialog::Create(m_nIDTemplate, nullptr);
    // Runs for an existing window too, so a dialog shown again starts unpinned.
    if (resetPin) {
        m_bPinned = FALSE;
        UpdatePinIcon();
    }
    return ok;
}

BOOL CQVModelessDlg::DestroyDialog()
{
    if (IsWindow())
        return DestroyWindow();
    return TRUE;
}

void CQVModelessDlg::UpdatePinIcon()
{
    const QIcon& icon = m_bPinned ? m_hPinIcon : m_hUnpinIcon;
    // The message carries the address of the icon, which is why the reference is bound to a member
    // and not to a temporary.
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(&icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(&icon));
}

void CQVModelessDlg::OnOK()
{
    if (!m_pParentWnd) {
        CDialog::OnOK();
        return;
    }
    UpdateData(TRUE); // the result does not stop the closing
    if (m_nNotifyMsg)
        m_pParentWnd->PostMessage(m_nNotifyMsg, IDOK, 0);
    else
        DestroyDialog();
}

void CQVModelessDlg::OnCancel() { ModelessCancel(); }

void CQVModelessDlg::ModelessCancel()
{
    if (!m_pParentWnd) {
        CDialog::OnCancel();
        return;
    }
    if (m_nNotifyMsg)
        m_pParentWnd->PostMessage(m_nNotifyMsg, IDCANCEL, 0);
    else
        DestroyDialog();
}

LRESULT CQVModelessDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        // Not through the virtual OnCancel: a derived override does not run here.
        CQVModelessDlg::ModelessCancel();
        return 0;
    case WM_ACTIVATE: return 0;
    default: return CQVBaseDialog::WindowProc(msg, wParam, lParam);
    }
}

void CQVModelessDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The low four bits of a system command are used by Windows itself and must be masked off:
    // 0xF093 becomes 0xF090, SC_MOUSEMENU.
    const UINT cmd = id & 0xFFF0;
    if (cmd == SC_MOUSEMENU || cmd == SC_DEFAULT) {
        m_bPinned = !m_bPinned;
        UpdatePinIcon();
        return;
    }
    CQVBaseDialog::OnSysCommand(id, lParam);
}
