#pragma once
// The push button of the program's dialogs: a flat button in the program's
// blue frame, with an optional tooltip. A click tells the parent with
// WM_COMMAND BN_CLICKED. It is made with Create or takes over a dialog's
// button with Attach.

#include <string>

#include "platform/gui/Wnd.h"

class QPushButton;

class CQVButton : public CWnd {
public:
    CQVButton();
    ~CQVButton() override;

    BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id = 0) override;
    BOOL AttachButton(QPushButton* button);
    QPushButton* GetButton() const;

    // With a text the tooltip (made on first use) shows it; null switches an
    // existing tooltip off and does nothing on a button that never had one.
    void SetTooltipText(const char* text);
    BOOL HasTooltip() const { return m_bHasTooltip; }
    BOOL IsTooltipActive() const { return m_bTooltipActive; }
    const std::string& GetTooltipText() const { return m_sTooltip; }

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;

private:
    void ApplyLook();

    BOOL m_bHasTooltip = FALSE;
    BOOL m_bTooltipActive = FALSE;
    std::string m_sTooltip;
};
