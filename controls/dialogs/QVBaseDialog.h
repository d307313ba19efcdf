#pragma once
// The base of every modal dialog and child page: the application icon on the
// caption and optional minimize and maximize boxes (set the flags in the
// derived constructor; they take effect in OnInitDialog).

#include <QIcon>

#include "platform/gui/Dialog.h"

class CQVBaseDialog : public CDialog {
public:
    CQVBaseDialog(UINT templateId, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    const QIcon& OnQueryDragIcon() const { return m_hIcon; }

protected:
    // Default processing only; derived dialogs call it first, then lay out.
    void OnSize(UINT type, int cx, int cy) override;

    QIcon m_hIcon; // application icon, resource 128
    BOOL m_bMaximizeBox = FALSE;
    BOOL m_bMinimizeBox = FALSE;
};
