/*
 * Completes the dialog's window once its controls exist: both caption icons are set and the
 * caption boxes added.
 */
#include "controls/dialogs/QVBaseDialog.h"

#include "platform/gui/GuiApp.h"

CQVBaseDialog::CQVBaseDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_hIcon(LoadIcon(128)) {}

BOOL CQVBaseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(&m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(&m_hIcon));
    DWORD add = WS_SYSMENU;
    if (m_bMaximizeBox)
        add |= WS_MAXIMIZEBOX;
    if (m_bMinimizeBox)
        add |= WS_MINIMIZEBOX;
    // Windows shows minimize and maximize boxes only together with WS_SYSMENU, so add starts from
    // that style.
    ModifyStyle(0, add);
    return TRUE;
}

void CQVBaseDialog::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }
