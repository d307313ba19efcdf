#pragma once
// Docking panes of a main window by id. A pane holds one window; it is
// docked along an edge of the main window or floats in its own small window,
// and it can be closed (hidden, kept) and shown again, or destroyed. The
// owner hears of the panes through one notification function:
//   kNotifyAttach   a shown pane has no window yet (the owner may attach one);
//   kNotifyClosing  a pane is about to close: -1 keeps it open;
//   kNotifyAction   a pane was activated (action kActionActivated);
//   kNotifyContext  the right button on a pane's caption: non-zero when the
//                   owner showed its own menu.

#include "platform/gui/Geometry.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class QDockWidget;
class QMainWindow;
class CDockPaneWidget;

class CDockingPane {
public:
    UINT GetID() const { return m_id; }
    std::string GetTitle() const;
    void SetTitle(const std::string& title);
    bool IsFloating() const;
    // Closed: hidden by the user or the program, still in the manager.
    bool IsClosed() const;
    CWnd* GetWindow() const { return m_pWindow; }
    // The rectangle of what holds the pane (its floating window, or the docked pane), in screen coordinates.
    CRect GetHolderRect() const;
    QDockWidget* Widget() const;

private:
    friend class CDockingPaneManager;
    UINT m_id = 0;
    CWnd* m_pWindow = nullptr;
    CDockPaneWidget* m_pWidget = nullptr;
};

class CDockingPaneManager {
public:
    enum : int { kNotifyAttach = 1, kNotifyClosing = 3, kNotifyAction = 4, kNotifyContext = 5 };
    enum : int { kActionActivated = 14 };
    using Notify = std::function<LRESULT(int code, CDockingPane* pane)>;

    CDockingPaneManager();
    ~CDockingPaneManager();
    CDockingPaneManager(const CDockingPaneManager&) = delete;
    CDockingPaneManager& operator=(const CDockingPaneManager&) = delete;

    void Install(QMainWindow* window, Notify notify);
    bool IsInstalled() const { return m_pMain != nullptr; }

    // A docked pane (right edge) of the id; rect is the size it asks for.
    CDockingPane* CreatePane(UINT id, const CRect& rect, const std::string& title);
    CDockingPane* FindPane(UINT id) const;
    CDockingPane* FindPaneOfWindow(const CWnd* window) const;
    // Moves the window into the pane (re-parented into it).
    void AttachWindow(CDockingPane* pane, CWnd* window);
    // Takes the window out of the pane without destroying it.
    void DetachWindow(CDockingPane* pane);
    void FloatPane(CDockingPane* pane, const CRect& screen);
    void DockPane(CDockingPane* pane);
    void ShowPane(CDockingPane* pane);
    // Asks the owner first (kNotifyClosing); false when it kept the pane open.
    bool ClosePane(CDockingPane* pane);
    // Removes the pane; its window (when any) is left to its owner.
    void DestroyPane(CDockingPane* pane);
    // Moves what holds the pane (its floating window) to a screen rectangle.
    void MovePaneHolder(CDockingPane* pane, const CRect& screen);
    std::vector<CDockingPane*> Panes() const;
    // The pane holding the focus, else the one activated last; null when none.
    CDockingPane* GetActivePane() const;

    // Bar and pane positions for saving and restoring with the command bars.
    QMainWindow* MainWindow() const { return m_pMain; }

private:
    friend class CDockPaneWidget;
    LRESULT Tell(int code, CDockingPane* pane) const { return m_notify ? m_notify(code, pane) : 0; }

    QMainWindow* m_pMain = nullptr;
    Notify m_notify;
    std::vector<std::unique_ptr<CDockingPane>> m_panes;
    CDockingPane* m_pLastActive = nullptr;
};
