#pragma once
// A row of tool buttons that carry command ids. A click sends WM_COMMAND
// (wParam = id) to the owner; the owner's OnUpdateCmdUI sets each button's
// enable and check state, asked when the bar shows, every 250 ms while it is
// visible, and on UpdateButtons.

#include <QIcon>
#include <string>
#include <vector>

#include "platform/gui/Wnd.h"

class QToolButton;

class CToolBar : public CWnd {
public:
    // owner receives the commands; null: the parent.
    BOOL Create(CWnd* parent, UINT id, CWnd* owner = nullptr);
    BOOL AddButton(UINT commandId, const std::string& text, const QIcon& icon = {}, const std::string& tip = {},
                   bool checkable = false);
    void AddSeparator();
    void UpdateButtons();
    QToolButton* GetButton(UINT commandId) const;
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }

protected:
    void OnTimer(UINT_PTR id) override;
    void OnShowWindow(BOOL show, UINT status) override;

private:
    struct Button {
        UINT id;
        QToolButton* widget;
    };
    static constexpr UINT_PTR kUpdateTimer = 0xE001;
    CWnd* m_pOwner = nullptr;
    std::vector<Button> m_buttons;
};
