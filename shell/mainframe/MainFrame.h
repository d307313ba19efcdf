#pragma once
// The program's one top-level window: menu bar and tool bars, the tabbed
// child area of the workspace's windows, docking panes for windows floated
// out of it, the workspace bar and the status bar. It shows the live
// workspace's windows (the workspace model asks it for their frames), routes
// commands (quick commands, the focused docking frame, the active view, the
// frame's own window commands, then the command table), arranges windows,
// and closes the program after asking.
//
// The window manager draws the caption: the frame has no caption strip or
// caption buttons of its own.

#include "acquisition/DriverLinkPane.h"
#include "platform/gui/NotifyIcon.h"
#include "platform/gui/Wnd.h"
#include "platform/uikit/CommandBars.h"
#include "platform/uikit/DockingPaneManager.h"
#include "shell/accel/AcceleratorItem.h"
#include "shell/accel/QuickToolState.h"
#include "shell/mainframe/IdleWatch.h"
#include "shell/mainframe/ProgramWindowsHider.h"
#include "shell/ui/FrameCommandHandler.h"
#include "shell/ui/MainFrameServices.h"
#include "shell/ui/PopupRecords.h"
#include "shell/workspace/ChildWindowHost.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseChildFrame;
class CBaseDockingFrame;
class CBaseView;
class CCenterPanel;
class CLogicWorkSpace;
class CMdiTabClient;
class QMenuBar;
class CWorkSpaceFrameWnd;
class CQVStatusBar;
class CLanguageManger;
class CSchemeDrawObjects;
class CSecuritiesList;
class CSettingsManager;
class CViewFrame;
class CWorkSpaceBar;
class CWorkSpaceManager;
struct SQuoteListPages;

// Messages of the frame.
constexpr UINT WM_REARRANGE = WM_USER + 134; // re-apply the window arrangement
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 127;

// The frame's own commands.
enum : UINT {
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_ROWS = 23344,
    ID_WINDOW_TILE_COLUMNS = 23345,
    ID_WINDOW_RESTORE = 23357,
    ID_WINDOW_DOCK = 32911,
    ID_WINDOW_FLOAT = 32912,
    ID_WINDOW_HIDE = 32913,
    ID_WINDOW_CLOSE = 32914,
    ID_WINDOW_UNFLOAT = 23350,
    ID_WINDOW_UNFLOAT2 = 22925,
    ID_WINDOW_FLOAT_ALL = 23106,
    ID_PANE_SIZE_HALF = 23352,
    ID_PANE_SIZE_THIRD = 23353,
    ID_PANE_SIZE_QUARTER = 23354,
    ID_PANE_SIZE_CUSTOM = 23355,
    ID_PANE_SIZE_SCREEN = 23356,
    ID_TABS_TOP = 23309,
    ID_TABS_LEFT = 23310,
    ID_TABS_BOTTOM = 23311,
    ID_TABS_RIGHT = 23312,
    ID_TABS_TOGGLE = 23313,
    ID_TABS_HIDE = 23315,
    ID_APP_EXIT = 57665,
    ID_FULL_SCREEN_TOGGLE = 23324,
    ID_LOCK_MAIN_WINDOW = 23484,
};

// The frame's quick commands: answered before any other routing.
bool IsQuickCommand(UINT id);

// What the frame is made with.
struct SMainFrameContext {
    CSettingsManager* settings = nullptr;
    CSecuritiesList* securities = nullptr;
    CWorkSpaceManager* workSpaces = nullptr;
    SQuoteListPages* listPages = nullptr; // the document's quote-list pages
    void* document = nullptr;             // the shared document (any non-null)
    void* newsDocument = nullptr;         // the news document; null: news cannot open
    std::string statusBarPath;            // bar.dat
    bool askOnExit = true;                // false: the exit question is never asked (tests)
};

class CMainFrame : public CWnd,
                   public IChildWindowHost,
                   public IMainFrameServices,
                   public IQuickToolProgram,
                   public IDriverLinkPane {
public:
    explicit CMainFrame(SMainFrameContext context);
    ~CMainFrame() override;

    // Creates the window maximised (shown unless hidden is set).
    BOOL CreateFrame(bool hidden = false);

    void SetFrameCommandHandler(IFrameCommandHandler* handler) { m_pCommandHandler = handler; }
    // Imports a formula file named on the command line (the formula subsystem registers it).
    void SetFormulaImporter(std::function<void(const std::string&)> importer) { m_importer = std::move(importer); }

    // ---- routing
    BOOL OnQuickCommand(UINT id);
    // The whole route of one command id; true when someone took it.
    bool RouteCommand(UINT id);
    // The window commands of the frame itself; true when the id is one.
    bool OnFrameWindowCommand(UINT id);
    // 35200 .. 35233: the user-interface language of the command; false when
    // it was not found or did not load.
    BOOL OnLanguageCommand(UINT id);
    CLanguageManger* LanguageManager() const { return m_langManager.get(); }
    void OnUpdateCmdUI(CCmdUI* cmdUI) override;

    // ---- docking and arrangement
    void FloatChildFrame(CViewFrame* frame, bool floating);
    void DockBackToMdi(CViewFrame* frame, CDockingPane* pane);
    CDockingPane* FindPaneOfChildWindow(CLogicChildWindow* window);
    void TileChildWindows(bool rows);
    void CascadeChildWindows();
    void RestoreChildWindows();
    void OnRearrange(WPARAM wParam, LPARAM lParam);
    bool ActivateChildWindow(CLogicChildWindow* window);
    // The docking frame holding the focus, or null.
    CBaseDockingFrame* GetFocusDockingFrame() const;
    CLogicChildWindow* GetActiveChildWindow() const;
    CWnd* GetActiveViewEx() const;

    // ---- IChildWindowHost
    bool FindDocTemplate(uint16_t kind, void** document, int* docTemplate) override;
    CBaseFrameWnd* CreateChildFrame(CLogicChildWindow* window, bool show) override;
    bool CloseChildWindow(CLogicChildWindow* window) override;
    void RearrangeNewWindow() override;
    void ShowChildFrame(CLogicChildWindow* window, bool activate) override;

    // ---- IMainFrameServices
    IChartCycle* ShowSecurityInChart(CSecurities* security, int flag, int cycle, const std::string& text,
                                     int index) override;
    void OnChildFrameActivated(CWnd* frame, CWnd* activeView) override;
    // The common information window, the frame's one.
    void ShowCommInfoWindow() override;
    void ShowAlertWindows() override;
    void ShowPopupMessage(const std::string& title, const std::string& text, uint32_t kind, uintptr_t data) override;

    // The active child window when it is a chart, else the workspace's first
    // chart; with open, when there is none, a new chart showing "SH600000"
    // (or the list's first security). Null when there is none.
    CLogicChildWindow* GetOrOpenChartWindow(bool open);

    // ---- popups
    void ShowPopupRecord(const std::string& title, const SPopupRecord& record);
    // Nothing when the title or the list is empty.
    void ShowPopupRecords(const std::string& title, const std::vector<SPopupRecord>& records);
    // Message 0x485: lParam points to one record; 1, or 0 for none.
    LRESULT OnPopupRecord(WPARAM wParam, LPARAM lParam);
    // A clicked item: its security in a chart (kind 1) or the alert monitor
    // (kind 2) gives 1; other kinds 0.
    int OnPopupClick(const SPopupRecord& record);

    // ---- options and bars
    // "选项": the system settings sheet; after OK the frame and every view
    // take the new settings, colours and fonts.
    void OnOptions();
    // The frame's own shortcut table (the global shortcuts) and the hide
    // keys registered on the frame; Release drops both.
    void BuildAccelerators();
    void ReleaseAccelerators();
    // The windows of a shortcut class take the rebuilt tables.
    void ApplyAcceleratorTables(uint16_t context);
    int ReloadFrameSettings();
    void ApplyManagementPanel();
    void ApplyStatusBarMode(int mode);
    void SetTabPosition(int position);
    void SetTabsShown(bool shown);
    bool ConfirmExit();
    // Ends the program as an exit without the question (a signal, the desktop logging out).
    void ExitWithoutQuestion();
    // A second start handed over to this copy: the frame shows maximised
    // (also from minimised) and active.
    void BringToFront();

    // ---- services
    // Full screen (23324): the windows' area covers the screen; the bars and
    // the placement come back when it is switched off.
    void ToggleFullScreen();
    // Locks the frame (23484) behind the start-up password; without one it
    // only asks the user to set one first.
    void LockMainWindow();
    bool IsLocked() const { return m_bLocked; }
    // WM_HOTKEY: the boss key (id 0) hides every window of the program and
    // puts its icon in the notification area; the key again shows them.
    void OnHotKey(int id);
    void ShowByBossKey(bool show);
    bool IsBossVisible() const { return m_bBossVisible; }
    CNotifyIcon& TrayIcon() { return m_tray; }
    CIdleWatch& IdleWatch() { return m_idleWatch; }
    // True once the start-up work (the receiver's start, the command line's
    // formula file) has run, a while after the frame opened, or was left
    // undone because the program was ending.
    bool StartupWorkDone() const { return m_bStartupWorkDone; }

    // ---- IQuickToolProgram
    bool IsFullScreen() const override { return m_bFullScreen; }
    bool IsNewsPaneShown() const override { return false; }      // the news pane is not built
    bool IsInfoMineBrowserOpen() const override { return false; } // nor the info-mine browser

    // ---- parts, for the program and its tests
    CCommandBars& CommandBars() { return m_commandBars; }
    CDockingPaneManager& DockingManager() { return m_dockManager; }
    CMdiTabClient* TabClient() const;
    CWorkSpaceFrameWnd* WorkSpaceFrame() const;
    CQVStatusBar* StatusBar() const { return m_pStatusBar.get(); }
    // IDriverLinkPane: the status bar's receive pane says how the link
    // stands; a link that was up and goes down says so in a corner notice too.
    void ShowLinkState(uint32_t state, const std::string& words) override;
    CWorkSpaceBar* WorkSpaceBar() const { return m_pWorkSpaceBar.get(); }
    CWorkSpaceManager* WorkSpaces() const { return m_ctx.workSpaces; }
    CViewFrame* FrameOf(CLogicChildWindow* window) const;
    uint32_t LastPaneId() const { return m_nNextPaneId; }
    int ArrangeMode() const { return m_nArrangeMode; }
    size_t DockFrameCount() const { return m_mapDockFrames.size(); }
    // The area tiling covers (screen coordinates).
    CRect TileArea() const;

    bool m_bAskOnExit = true;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnClose() override;
    void OnTimer(UINT_PTR id) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct SHosted; // a window's frame and view
    CViewFrame* NewFrameForKind(uint16_t kind, bool docking) const;
    CBaseView* ViewOf(CLogicChildWindow* window) const;
    // The menu bar: the frame's menu with the drop-downs of the window in front.
    void ApplyWindowMenu(CLogicChildWindow* window);
    void KeepInFront(CLogicChildWindow* front);
    UINT m_nWindowMenuId = 0;
    // The state the window in front gives the command; false when it gives none.
    bool UpdateFromActiveView(CCmdUI* cmdUI);
    void MoveFrameChildren(CViewFrame* from, CViewFrame* to);
    LRESULT OnDockingPaneNotify(int code, CDockingPane* pane);
    void OnTabRightClick(int index, CPoint point);
    void OnTabActivated(QWidget* activated);
    void OnStartupTimer();
    CLogicChildWindow* WindowOfFrameWidget(QWidget* widget) const;
    CLogicWorkSpace* LiveWorkSpace() const;
    void RefreshTabs();
    void ApplyTabOptions();
    void SavePaneSize(UINT id);
    bool TranslateAccelerator(const MSG& msg);

    void AddCaptionCommands(QMenuBar* bar);
    void RunUnlockDialog();
    void OnTrayActivated();
    static bool HotKeysAreDesktopWide();

    SMainFrameContext m_ctx;
    CCommandBars m_commandBars;
    CDockingPaneManager m_dockManager;
    // Owned by the window: null once the window's children are gone, which
    // is before the frame object goes.
    QPointer<CWorkSpaceFrameWnd> m_pTabClient;
    std::unique_ptr<CWnd> m_pClientArea;  // the tabbed area's window, parent of child frames
    std::unique_ptr<CQVStatusBar> m_pStatusBar;
    std::unique_ptr<CLanguageManger> m_langManager;
    std::unique_ptr<CWorkSpaceBar> m_pWorkSpaceBar;
    std::unique_ptr<CCenterPanel> m_pCenterPanel;
    CDockingPane* m_pCenterPane = nullptr;
    std::map<uint32_t, CBaseDockingFrame*> m_mapDockFrames;
    std::map<CLogicChildWindow*, std::unique_ptr<SHosted>> m_hosted;
    uint32_t m_nNextPaneId = 0;
    int m_nArrangeMode = 0;
    uint32_t m_nLinkState = 0; // the driver's link as last reported (connecting)
    bool m_bWorkSpaceBar = true;
    bool m_bClassicStyle = false;
    bool m_bManagePanel = false;
    bool m_bInfoPanel = false;
    bool m_bWebPaneFollows = false;
    int m_nStatusBarMode = 0;
    bool m_bClosing = false;
    bool m_bForcedExit = false; // an exit without the question: no view can stop it
    std::vector<ACCEL> m_accelerators; // the global shortcuts, in list order
    IFrameCommandHandler* m_pCommandHandler = nullptr;
    std::function<void(const std::string&)> m_importer;
    // Full screen: the placement before it and the bars it hid.
    struct SPlacement {
        QRect normal;
        Qt::WindowStates state;
    };
    bool m_bFullScreen = false;
    SPlacement m_wpNormal;
    std::vector<QPointer<QWidget>> m_fullScreenBars;
    bool m_bLocked = false;
    bool m_bBossVisible = true;
    bool m_bStartupWorkDone = false;
    CProgramWindowsHider m_lockHider;
    CProgramWindowsHider m_bossHider;
    CNotifyIcon m_tray;
    CIdleWatch m_idleWatch;
};

// The frame while it exists; null otherwise.
CMainFrame* GetMainFrame();
// True from the destruction of the main frame on: driver data is ignored then.
extern bool g_bAppClosing;
