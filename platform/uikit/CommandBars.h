#pragma once
// The menu bar and tool bars of a main window. Every item carries a command
// id: choosing it sends WM_COMMAND to the owner window, and the owner's
// OnUpdateCmdUI sets enable and check state before a menu opens and while a
// tool bar shows. The bars' positions and visibility are saved and loaded
// under one profile section with the docking panes' layout.

#include "platform/core/WinTypes.h"
#include "platform/uikit/BarStyle.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class CBarPaintManager;
class CMenu;
class CWnd;
class QObject;
class QMainWindow;
class QMenuBar;
class QToolBar;
class QTimer;

struct SToolButton {
    UINT id;         // 0: a separator
    std::string text; // the tool tip, and the text while the bar has no images
    bool dropDown = false; // a split button: its arrow drops down submenu 0 of the menu resource of its id
};

class CCommandBars {
public:
    CCommandBars();
    ~CCommandBars();
    CCommandBars(const CCommandBars&) = delete;
    CCommandBars& operator=(const CCommandBars&) = delete;

    // owner receives the commands; window hosts the bars.
    bool Attach(QMainWindow* window, CWnd* owner);
    // The menu bar shows menu (copied); again with another menu to switch.
    bool SetMenu(const CMenu& menu);
    const CMenu* GetMenu() const { return m_menu.get(); }
    QMenuBar* MenuBar() const { return m_menuBar; }

    QToolBar* AddToolBar(const std::string& title, UINT id, const std::vector<SToolButton>& buttons, bool visible);
    QToolBar* FindToolBar(UINT id) const;
    std::vector<QToolBar*> ToolBars() const;
    void ShowToolBar(UINT id, bool show);
    bool IsToolBarVisible(UINT id) const;
    // The enable and check state of every tool button from the owner.
    void UpdateButtons();

    // Bar and pane layout under the section; false when nothing was stored
    // or it could not be read (the bars stay as they are).
    bool LoadState(const std::string& section);
    void SaveState(const std::string& section) const;

    // The bars, their popups and dock rows are drawn through the manager
    // from now on (owned); null gives them back to the style's look.
    void SetPaintManager(std::unique_ptr<CBarPaintManager> manager);
    CBarPaintManager* GetPaintManager() const { return m_paintManager.get(); }

private:
    // The bar style on a widget and everything in it.
    void ApplyBarStyle(class QWidget* widget);
    void FollowFloating(QToolBar* bar);
    void FillMenu(class QMenu* target, const CMenu& source);
    void AddDropDown(QToolBar* bar, class QAction* action, UINT id);
    // Fills a popup now and again each time it opens, after its items' states are asked.
    void FillPopup(class QMenu* menu, std::shared_ptr<CMenu> popup);

    QMainWindow* m_window = nullptr;
    CWnd* m_owner = nullptr;
    QMenuBar* m_menuBar = nullptr;
    std::unique_ptr<CMenu> m_menu;
    struct Bar {
        UINT id;
        QToolBar* bar;
    };
    std::vector<Bar> m_bars;
    QTimer* m_updateTimer = nullptr;
    std::unique_ptr<CBarPaintManager> m_paintManager;
    QPointer<CBarStyle> m_style;
    QPointer<QObject> m_dockPainter;
};

// Where the bar layout is kept: the registry key of the section.
std::string CommandBarsKey(const std::string& section);
