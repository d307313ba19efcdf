#pragma once
// A dialog that stays open beside the main window and reports its closing to
// its owner: OK and Cancel (and the close box) post the notify message with
// IDOK or IDCANCEL to the owner and leave the dialog open until the owner acts
// (as a rule it destroys the window and deletes the object). Without a notify
// message the dialog destroys its own window; without an owner it ends as a
// plain dialog. A click on the caption icon (SC_MOUSEMENU) toggles the pin icon.

#include "controls/dialogs/QVBaseDialog.h"

class CQVModelessDlg : public CQVBaseDialog {
public:
    CQVModelessDlg(UINT templateId, UINT notifyMessage, CWnd* parent);
    CQVModelessDlg(UINT templateId, CWnd* parent);

    // Creates the window when there is none (owned by the main window); with
    // resetPin the pin state is cleared and the icon updated either way.
    BOOL Create(BOOL resetPin);
    // Destroys the window (the object stays); TRUE when there was none.
    BOOL DestroyDialog();
    void UpdatePinIcon();
    BOOL IsPinned() const { return m_bPinned; }
    // The resource id of the caption icon now shown (235 unpinned, 236 pinned).
    UINT PinIconId() const { return m_bPinned ? 236u : 235u; }
    UINT GetNotifyMessage() const { return m_nNotifyMsg; }

    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSysCommand(UINT id, LPARAM lParam) override;
    // The close steps shared by Cancel and the close box.
    void ModelessCancel();

    QIcon m_hPinIcon;   // 236
    QIcon m_hUnpinIcon; // 235
    BOOL m_bPinned = FALSE;
    UINT m_nNotifyMsg = 0;
};
