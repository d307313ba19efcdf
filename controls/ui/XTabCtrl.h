#pragma once
// A tab control in which every tab owns a child window, shown while its tab
// is selected. A tab can be disabled: choosing it with the mouse snaps back
// to the tab selected before, and SelectTabWindow refuses it. Optional text
// colours for the selected, normal, disabled and hovered tab.

#include "platform/gui/Wnd.h"

#include <string>
#include <vector>

class QTabBar;

class CXTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

    // A tab at the end for the window (a child of this control), placed at
    // the tab window position; the first window is shown, the others hidden.
    virtual void AddTabWindow(CWnd* window, const std::string& caption, int image = -1);
    // Whether a change from one tab to another may happen; TRUE here.
    virtual BOOL AllowTabChange(int previous, int next);

    void DeleteAllItems();
    BOOL TabEnabled(int index) const;
    // TRUE at once when already selected; FALSE for a disabled tab.
    BOOL SelectTabWindow(int index);
    int GetCurSel() const;
    int GetItemCount() const;
    CWnd* GetTabWindow(int index) const;
    // The colour a tab's caption is drawn in now.
    COLORREF TabTextColour(int index) const;
    QTabBar* TabBar() const { return m_pTabBar; }

    // Set by the owner.
    std::vector<BOOL> m_arrTabStates; // TRUE: enabled
    CPoint m_ptTabWindow{4, 28};
    COLORREF m_crSelected = 0, m_crDisabled = 0, m_crNormal = 0, m_crHover = 0;
    bool m_bColorSelected = false, m_bColorDisabled = false, m_bColorNormal = false, m_bColorHover = false;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnCurrentChanged(int index);
    void UpdateColours();

private:
    QTabBar* m_pTabBar = nullptr;
    std::vector<CWnd*> m_arrWindows;
    int m_nPrevious = -1;
    int m_nHoverTab = -1;
    bool m_bSnapping = false;
};
