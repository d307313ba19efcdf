/*
 * Puts a Qt tab bar along the top of a plain window and shows one caller's window per tab beneath
 * it. The bar's tabs, m_arrWindows and m_arrTabStates share one index and must grow and empty
 * together. Qt reports a change only after the bar has moved, so m_nPrevious keeps the last
 * accepted tab for OnCurrentChanged to return to. m_bSnapping is set while the code itself moves
 * the selection, which makes that handler ignore the signal.
 */
#include "controls/ui/XTabCtrl.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>

#include <functional>

namespace {

// Follows the tab under the mouse for the hover colour.
class HoverWatch : public QObject {
public:
    // The bar is the parent of the filter, so Qt deletes the filter together with it.
    HoverWatch(QTabBar* bar, std::function<void(int)> changed) : QObject(bar), m_bar(bar), m_changed(std::move(changed)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // tabAt gives -1 beside the tabs, the same value as on leaving, so -1 means that no tab is
        // hovered.
        if (e->type() == QEvent::MouseMove)
            m_changed(m_bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint()));
        else if (e->type() == QEvent::Leave)
            m_changed(-1);
        // The event is only watched; returning true would keep it from the bar.
        return false;
    }

private:
    QTabBar* m_bar;
    std::function<void(int)> m_changed;
};

} // namespace

BOOL CXTabCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create("", style | WS_CHILD, rect, parent, id))
        return FALSE;
    m_pTabBar = new QTabBar(GetWidget());
    m_pTabBar->setDrawBase(true);
    m_pTabBar->setExpanding(false);
    m_pTabBar->setMouseTracking(true);
    m_pTabBar->installEventFilter(new HoverWatch(m_pTabBar, [this](int tab) {
        // Moves within one tab arrive in large numbers; only a change of tab recolours the bar.
        if (tab == m_nHoverTab)
            return;
        m_nHoverTab = tab;
        UpdateColours();
    }));
    QObject::connect(m_pTabBar, &QTabBar::currentChanged, m_pTabBar, [this](int index) { OnCurrentChanged(index); });
    // The bar ends 4 above the tab windows: with m_ptTabWindow.y at 30 it is 26 high. OnSize
    // repeats the same sum and must change with it.
    m_pTabBar->setGeometry(0, 0, rect.Width(), m_ptTabWindow.y - 4);
    m_pTabBar->show();
    return TRUE;
}

void CXTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Covers a size message that comes before Create has made the bar.
    if (m_pTabBar)
        m_pTabBar->setGeometry(0, 0, cx, m_ptTabWindow.y - 4);
}

void CXTabCtrl::AddTabWindow(CWnd* window, const std::string& caption, int)
{
    if (!m_pTabBar || !window)
        return;
    // Both arrays grow before the tab is added, so its index already has a window and a state when
    // the colours are worked out.
    m_arrWindows.push_back(window);
    m_arrTabStates.push_back(TRUE);
    m_bSnapping = true; // the first tab's insertion selects it; that is no user's change
    const int index = m_pTabBar->addTab(ToQString(caption));
    m_bSnapping = false;
    CRect rc;
    window->GetWindowRect(&rc);
    window->SetWindowPos(nullptr, m_ptTabWindow.x, m_ptTabWindow.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Qt selects the first tab put into an empty bar, so window 0 is shown and later ones wait
    // hidden.
    window->ShowWindow(index == 0 ? SW_SHOW : SW_HIDE);
    if (index == 0)
        m_nPrevious = 0;
    UpdateColours();
}

BOOL CXTabCtrl::AllowTabChange(int, int)
{
    return TRUE;
}

void CXTabCtrl::DeleteAllItems()
{
    // The windows are only forgotten here, neither hidden nor destroyed; that is left to the
    // caller.
    m_arrTabStates.clear();
    m_arrWindows.clear();
    // Removing the selected tab makes Qt select another, which must not be taken for a user's
    // change.
    m_bSnapping = true;
    while (m_pTabBar && m_pTabBar->count() > 0)
        m_pTabBar->removeTab(0);
    m_bSnapping = false;
    m_nPrevious = -1;
}

BOOL CXTabCtrl::TabEnabled(int index) const
{
    return index >= 0 && index < static_cast<int>(m_arrTabStates.size()) ? m_arrTabStates[static_cast<size_t>(index)]
                                                                           : FALSE;
}

int CXTabCtrl::GetCurSel() const
{
    return m_pTabBar ? m_pTabBar->currentIndex() : -1;
}

int CXTabCtrl::GetItemCount() const
{
    return m_pTabBar ? m_pTabBar->count() : 0;
}

CWnd* CXTabCtrl::GetTabWindow(int index) const
{
    return index >= 0 && index < static_cast<int>(m_arrWindows.size()) ? m_arrWindows[static_cast<size_t>(index)]
                                                                         : nullptr;
}

BOOL CXTabCtrl::SelectTabWindow(int index)
{
    // Also TRUE for -1 while nothing is selected. Other indexes out of range fail the TabEnabled
    // test below.
    if (index == GetCurSel())
        return TRUE;
    if (!TabEnabled(index))
        return FALSE;
    // Hidden before the bar moves, since GetCurSel would give the new tab afterwards. Unlike a
    // user's change, this path does not ask AllowTabChange and does not set the focus.
    if (CWnd* current = GetTabWindow(GetCurSel()))
        current->ShowWindow(SW_HIDE);
    m_bSnapping = true;
    m_pTabBar->setCurrentIndex(index);
    m_bSnapping = false;
    m_nPrevious = index;
    if (CWnd* next = GetTabWindow(index))
        next->ShowWindow(SW_SHOW);
    UpdateColours();
    return TRUE;
}

void CXTabCtrl::OnCurrentChanged(int index)
{
    if (m_bSnapping)
        return;
    const int previous = m_nPrevious;
    // A disabled tab is refused before AllowTabChange is asked, so that call sees only enabled
    // targets.
    if (!TabEnabled(index) || !AllowTabChange(previous, index)) {
        // Back to the tab that was selected before; its window stays.
        m_bSnapping = true;
        m_pTabBar->setCurrentIndex(previous);
        m_bSnapping = false;
        UpdateColours();
        return;
    }
    if (CWnd* old = GetTabWindow(previous))
        old->ShowWindow(SW_HIDE);
    if (CWnd* next = GetTabWindow(index)) {
        next->ShowWindow(SW_SHOW);
        next->SetFocus();
    }
    m_nPrevious = index;
    UpdateColours();
}

COLORREF CXTabCtrl::TabTextColour(int index) const
{
    // The order of the tests is the precedence: selected, disabled, hovered, normal. A selected
    // tab keeps its colour even when disabled or hovered.
    if (index == GetCurSel())
        return m_bColorSelected ? m_crSelected : GetSysColor(COLOR_BTNTEXT);
    if (!TabEnabled(index))
        return m_bColorDisabled ? m_crDisabled : GetSysColor(COLOR_GRAYTEXT);
    if (index == m_nHoverTab && m_bColorHover)
        return m_crHover;
    return m_bColorNormal ? m_crNormal : GetSysColor(COLOR_BTNTEXT);
}

// Works out every tab again, because one change of selection or hover affects both the old tab and
// the new one. Code that changes a state TabTextColour reads has to call this afterwards.
void CXTabCtrl::UpdateColours()
{
    if (!m_pTabBar)
        return;
    for (int i = 0; i < m_pTabBar->count(); ++i)
        m_pTabBar->setTabTextColor(i, ToQColor(TabTextColour(i)));
}
