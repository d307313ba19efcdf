#pragma once
// "管理面板": the main frame's one docking pane at its left edge, with five
// tabs of trees that other subsystems own: "公式" (the formula tree), "板块"
// (the market tree), "画线" (the drawing tree), "资讯" (the information
// tree) and "工具" (the system tools tree), in a dark theme. The panel owns
// the tab control and the trees; each subsystem registers how its tree is
// made (before the frame is created) and the panel makes it in the frame's
// creation. A tab whose tree nobody registered says "「名称」尚未提供".
//
// The frame holds the panel as a member; the program-wide pointer
// (GetCenterPanel) is valid while the frame exists. GUI thread only.

#include "platform/gui/Wnd.h"

#include <functional>
#include <memory>
#include <string>

class CDockingPane;
class CDockingPaneManager;
class QTabWidget;

enum : int {
    CENTER_TAB_FORMULA = 0,
    CENTER_TAB_MARKET = 1,
    CENTER_TAB_DRAWINGS = 2,
    CENTER_TAB_INFO = 3,
    CENTER_TAB_TOOLS = 4,
    CENTER_TAB_COUNT = 5,
};

// How a tab's tree is made: a visible child of the tab control with the
// control id; the panel owns what it gives. activated (may be empty) runs
// each time the tab becomes the shown one.
struct SCenterPanelTree {
    std::function<std::unique_ptr<CWnd>(CWnd* tabControl, UINT id)> make;
    std::function<void(CWnd* tree)> activated;
};
// Registers (or, with an empty make, takes back) the tree of a tab.
void SetCenterPanelTree(int index, SCenterPanelTree tree);

// The tab theme: the strip and client frame in the fill colour, the tab
// outlines and the strip's closing lines in the line colour.
class CQVTabTheme {
public:
    CQVTabTheme();
    COLORREF m_crFill;
    COLORREF m_crLine;
    // The theme as a style sheet for the tab control.
    std::string StyleSheet() const;
};

// The pane's own look: filled dark, a dark frame round the tabs.
class CCenterPanelPaintManager {
public:
    static constexpr COLORREF kFill = RGB(64, 64, 64);
    static constexpr COLORREF kFrame = RGB(32, 32, 32);
    std::string StyleSheet() const;
};

// The tab control: a tree per tab, the shown tab's tree filling it.
class CCenterPanelTab : public CWnd {
public:
    BOOL Create(CWnd* parent, UINT id, const CQVTabTheme& theme);
    void AddTab(CWnd* tree, const std::string& caption);
    int GetCurSel() const;
    void SetCurSel(int index);
    int GetItemCount() const;
    QTabWidget* Tabs() const;
    // Runs when the user or the program shows another tab.
    std::function<void(int index)> m_onActivated;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
};

class CCenterPanel {
public:
    static constexpr UINT kPaneId = 62219;
    static constexpr UINT kTabControlId = 1;

    CCenterPanel();
    ~CCenterPanel();
    CCenterPanel(const CCenterPanel&) = delete;
    CCenterPanel& operator=(const CCenterPanel&) = delete;

    // Builds the pane (closed until shown) inside the frame's docking panes: 1.
    BOOL Create(CWnd* frame, CDockingPaneManager& panes);

    // Shows the panel when it is closed, then selects the tab.
    void ShowTab(int index);
    // The pane shown (with the focus in it when asked), or closed; it keeps
    // its docked place while closed.
    void ShowPanel(bool focus);
    void HidePanel();
    void HideAll() { HidePanel(); }
    void ShowAll() { ShowPanel(true); }
    bool IsShown() const;

    CDockingPane* Pane() const { return m_pPane; }
    CCenterPanelTab* Tab() const { return m_pTab.get(); }
    // The tree of the tab (the stand-in for one nobody registered).
    CWnd* Tree(int index) const;

    // Told when ShowTab opened the closed panel, so the frame keeps its flag.
    std::function<void()> m_onOpened;

private:
    void TabActivated(int index);

    CDockingPaneManager* m_pPanes = nullptr;
    CDockingPane* m_pPane = nullptr;
    CQVTabTheme m_theme;
    CCenterPanelPaintManager m_paint;
    std::unique_ptr<CCenterPanelTab> m_pTab;
    std::unique_ptr<CWnd> m_trees[CENTER_TAB_COUNT];
    std::function<void(CWnd*)> m_activated[CENTER_TAB_COUNT];
};

// The frame's panel; null before the frame is built and after it is gone.
CCenterPanel* GetCenterPanel();
