/*
 * Builds the top window with its bars, tab area, docking panes and status bar, routes commands
 * through it, and hosts a frame and a view for each logical child window. m_hosted owns those
 * frame and view pairs, while m_mapDockFrames holds plain pointers from pane ids to the docking
 * frames among them. A child window stands either as a tab or in a pane; moving between the two
 * replaces its frame and keeps its view. Commands run through RouteCommand, which tries the window
 * in front before the frame's own commands. Closing asks the views in OnClose, and OnDestroy then
 * cuts the outside links before frames and views go.
 */
#include "shell/mainframe/MainFrame.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "chartcore/ui/BaseLogicView.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/GuiMessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WndBridge.h"
#include "platform/text/Format.h"
#include "platform/uikit/MdiTabClient.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "shell/accel/HotKeyService.h"
#include "shell/document/DocTemplates.h"
#include "shell/mainframe/CenterPanel.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/mainframe/FrameMenus.h"
#include "shell/mainframe/WorkSpaceBar.h"
#include "shell/mainframe/WorkSpaceFrameWnd.h"
#include "shell/ui/BaseChildFrame.h"
#include "shell/ui/BaseDockingFrame.h"
#include "shell/ui/BaseView.h"
#include "shell/ui/QVStatusBar.h"
#include "shell/ui/SetWindowSizeDlg.h"
#include "shell/ui/LanguageManger.h"
#include "shell/mainframe/FrameBarTheme.h"
#include "shell/ui/StatusBarMoniSetDlg.h"
#include "securities/ui/SecuritiesPickers.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/workspace/ChartListLink.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/WindowArrangement.h"
#include "shell/workspace/WorkSpaceManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QToolButton>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

// Set at the top of OnDestroy, before panes, frames and views are taken down, so code that runs
// during that teardown can tell it from the closing of one window.
bool g_bAppClosing = false;

namespace {

// Set by the constructor. The destructor clears it only while it still names the frame being
// destroyed, so a frame made later keeps its entry.
CMainFrame* g_mainFrame = nullptr;

constexpr UINT_PTR kStartupTimer = 1;
constexpr UINT_PTR kTrimTimer = 2;
constexpr int kMinClientWidth = 720;
constexpr int kMinClientHeight = 540;
constexpr const char* kBarsSection = "MoraineMenu";

// The frame widget: a main window whose events reach the frame.
class CMainFrameWidget : public CRoutedWidget<QMainWindow> {
public:
    using CRoutedWidget<QMainWindow>::CRoutedWidget;
};

// The quote-list frame: it never erases its background (the view paints all).
class CSecListChildFrm : public CBaseChildFrame {
protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return msg == WM_ERASEBKGND ? TRUE : CBaseChildFrame::WindowProc(msg, wParam, lParam);
    }
};

// Calls a window's protected command handler: the route asks each target in turn.
struct CCommandProbe : CWnd {
    // The handler is protected in CWnd, so its address is taken through this derived type. The
    // pointer still has the type of a CWnd member and can be applied to any CWnd, and no
    // CCommandProbe object is ever made. A null target or one without a window gives FALSE, which
    // lets the caller go on to the next target without a check of its own.
    static BOOL Send(CWnd* target, UINT id)
    {
        using Handler = BOOL (CWnd::*)(WPARAM, LPARAM);
        Handler handler = &CCommandProbe::OnCommand;
        return target && target->IsWindow() ? (target->*handler)(id, 0) : FALSE;
    }
};

// The full size of the primary screen, task bars included, not the free area that CreateFrame
// uses. The preset pane sizes, the cascade and the first place of a floated pane are worked out
// from it; 1280 by 1024 stands in when there is no screen.
QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1280, 1024);
}

CRect ToCRect(const SArrangeRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// The focus goes into the view: to its first control that takes the Tab key
// (a list's grid), else to the view itself; a view that has it keeps it.
void GiveKeyboardTo(QWidget* view)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == view || view->isAncestorOf(focus)))
        return;
    QWidget* target = view;
    // isVisibleTo asks whether the child would show if the view did, so a control is found even
    // while the view's own parents are still hidden. With no fitting child the view itself stays
    // the target.
    for (QWidget* child : view->findChildren<QWidget*>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(view) && child->isEnabled()) {
            target = child;
            break;
        }
    target->setFocus(Qt::OtherFocusReason);
}

} // namespace

CMdiTabClient* CMainFrame::TabClient() const { return m_pTabClient; }
CWorkSpaceFrameWnd* CMainFrame::WorkSpaceFrame() const { return m_pTabClient; }

// No service counts as not desktop-wide. OnTrayActivated depends on this answer: when it is false,
// the tray icon has to bring back a program hidden by the boss key.
bool CMainFrame::HotKeysAreDesktopWide()
{
    const IHotKeyService* service = GetHotKeyService();
    return service && service->IsDesktopWide();
}

CMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

// The ids that OnQuickCommand claims ahead of every other target. An id added here without a case
// there falls to its default branch and goes to the active view.
bool IsQuickCommand(UINT id)
{
    switch (id) {
    case 10002: case 10003: case 10004: case 10009: case 10013: case 32857: case 10014: return true;
    default: return false;
    }
}

// The frame and view of one child window. Members are destroyed in reverse order, so the view goes
// before the frame it sits in; swapping the two lines would turn that round. FloatChildFrame and
// DockBackToMdi replace the frame alone and leave the view in place.
struct CMainFrame::SHosted {
    std::unique_ptr<CViewFrame> frame;
    std::unique_ptr<CBaseView> view;
};

CMainFrame::CMainFrame(SMainFrameContext context) : m_ctx(std::move(context))
{
    m_bAskOnExit = m_ctx.askOnExit;
    g_mainFrame = this;
    // There is no window yet, so this call fills the option fields and skips the part that applies
    // them. OnCreate reads the fields while it builds the bars.
    ReloadFrameSettings();
}

CMainFrame::~CMainFrame()
{
    // Done here, while the object is still a whole CMainFrame, so that the teardown in OnDestroy
    // can still use the members.
    if (IsWindow())
        DestroyWindow();
    // Windows left (a test's frame going first) lose their frames and views here.
    m_hosted.clear();
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

QWidget* CMainFrame::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    return new CMainFrameWidget(parent, flags);
}

BOOL CMainFrame::CreateFrame(bool hidden)
{
    // The screen's free area, less the window manager's frame: what a
    // maximised frame gets, at every scale.
    const QRect area = AvailableScreenArea(nullptr);
    const QRect placed = FitInArea(area.size(), area.center(), area, WindowFrameMargins(nullptr));
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // QRect::right() and bottom() name the last pixel inside, while CRect ends one past it, hence
    // the added ones. A placement from 0 with a width of 1920 has right() 1919 and needs 1920
    // here.
    if (!CreateEx(0, ProductTitle(), style, CRect(placed.left(), placed.top(), placed.right() + 1, placed.bottom() + 1),
                  nullptr, 128))
        return FALSE;
    if (!hidden)
        GetWidget()->showMaximized();
    return TRUE;
}

// The order of the steps counts. The dock manager is installed before the management panel is
// created in it, the tab area stands before its client area is wrapped and its options are
// applied, and the status bar exists before the radar is given it as event pane. A checked step
// that fails returns -1 and gives up the creation.
int CMainFrame::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    auto* window = static_cast<QMainWindow*>(GetWidget());
    // An application that already has a main window keeps it; OnDestroy likewise gives the place
    // up only if this frame holds it.
    if (!AfxGetMainWnd())
        AfxSetMainWnd(this);
    SetMainFrameServices(this);
    if (!m_commandBars.Attach(window, this))
        return -1;
    // The work of OnStartupTimer waits 900 ms, so that it runs from the message loop with the
    // frame already built and not from inside its creation.
    SetTimer(kStartupTimer, 900);
    BuildAccelerators();
    m_dockManager.Install(window, [this](int code, CDockingPane* pane) { return OnDockingPaneNotify(code, pane); });

    // The management panel at the left edge, shown as its setting says.
    m_pCenterPanel = std::make_unique<CCenterPanel>();
    if (m_pCenterPanel->Create(this, m_dockManager))
        m_pCenterPane = m_pCenterPanel->Pane();
    // Keeps the field and the setting in step when the panel is opened. The closing side is in
    // OnDockingPaneNotify, which writes 0 to the same setting.
    m_pCenterPanel->m_onOpened = [this] {
        m_bManagePanel = true;
        if (m_ctx.settings)
            m_ctx.settings->SetInt(SET_OPEN_MANAGER_PANEL, 1);
    };
    ApplyManagementPanel();

    // The tabbed area.
    m_pTabClient = new CWorkSpaceFrameWnd(
        window,
        [](int entry) {
            const CSchemeDrawObjects* draw = GetSchemeDrawObjects();
            const COLORREF c = draw ? draw->SchemeColor(entry) : RGB(0, 0, 0);
            return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
        },
        g_generalCalcParam.m_toolsBar.m_bShow != 0, g_generalCalcParam.m_toolsBar.m_nStyle);
    window->setCentralWidget(m_pTabClient);
    m_pClientArea = std::make_unique<CWnd>();
    // Wraps the tab area's existing widget in a CWnd, because the frames made by CreateChildFrame
    // and DockBackToMdi need a CWnd as their parent.
    m_pClientArea->Attach(m_pTabClient->ClientArea());
    m_pTabClient->onActivated = [this](QWidget* activated, QWidget*) { OnTabActivated(activated); };
    m_pTabClient->onRightClick = [this](int index, CPoint point) { OnTabRightClick(index, point); };
    m_pTabClient->onDoubleClick = [this](int) { RouteCommand(ID_WINDOW_FLOAT); };
    // Closing deletes w, so nothing may use it after that call. CloseChildWindow itself does not
    // look at m_bClosable; the test has to be made here, as ID_WINDOW_CLOSE makes it too.
    m_pTabClient->onButton = [this](UINT button) {
        CLogicChildWindow* w = WindowOfFrameWidget(m_pTabClient->ActiveWindow());
        if (!w)
            return;
        if (button == CMdiTabClient::kButtonFloat)
            FloatChildFrame(FrameOf(w), true);
        else if (button == CMdiTabClient::kButtonClose && w->m_bClosable)
            CloseChildWindow(w);
    };
    ApplyTabOptions();

    // The workspace bar.
    m_pWorkSpaceBar = std::make_unique<CWorkSpaceBar>(m_ctx.workSpaces);
    if (!m_pWorkSpaceBar->Create(this))
        return -1;
    auto* workSpaceBar = new QToolBar(QString::fromUtf8("工作区栏"), window);
    // ReloadFrameSettings finds this bar by its object name to show or hide it, so the two strings
    // must stay equal.
    workSpaceBar->setObjectName("bar183");
    workSpaceBar->setMovable(false);
    workSpaceBar->addWidget(m_pWorkSpaceBar->GetWidget());
    m_pWorkSpaceBar->GetWidget()->setMinimumWidth(400);
    window->addToolBar(Qt::BottomToolBarArea, workSpaceBar);
    workSpaceBar->setVisible(m_bWorkSpaceBar);

    // The menu bar and the three tool bars.
    RegisterFrameMenus();
    m_langManager = std::make_unique<CLanguageManger>();
    CMenu menu;
    if (!menu.LoadMenu(kMainMenuId) || !AddLanguageMenu(menu, *m_langManager) || !m_commandBars.SetMenu(menu))
        return -1;
    AddCaptionCommands(window->menuBar());
    for (const SFrameToolBar& bar : FrameToolBars()) {
        QToolBar* q = m_commandBars.AddToolBar(bar.title, bar.id, bar.buttons, bar.visible);
        if (!q)
            return -1;
        window->addToolBar(Qt::LeftToolBarArea, q);
    }
    m_commandBars.SetPaintManager(std::make_unique<CFrameBarTheme>());

    // The status bar.
    m_pStatusBar = std::make_unique<CQVStatusBar>(m_ctx.securities, GetSchemeDrawObjects(), m_ctx.statusBarPath);
    if (!m_pStatusBar->Create(this, 0xE801))
        return -1;
    // A null answer means that the user left the dialog without choosing.
    m_pStatusBar->SetSecurityPicker([this]() -> CSecurities* {
        CSelectSecuritiesDlg picker(TRUE, this);
        return picker.DoModal() == IDOK ? picker.m_pLastChosen : nullptr;
    });
    m_pStatusBar->SetMonitorSetup([this](SIndexPane& pane) { return EditIndexPaneMonitor(this, pane); });
    auto* statusHolder = new QStatusBar(window);
    statusHolder->setSizeGripEnabled(false);
    statusHolder->setContentsMargins(0, 0, 0, 0);
    statusHolder->addWidget(m_pStatusBar->GetWidget(), 1);
    window->setStatusBar(statusHolder);
    // Must come after setStatusBar. QMainWindow::statusBar() makes an empty bar when none has been
    // set, so an earlier call would show or hide that one instead of the holder built here.
    ApplyStatusBarMode(m_nStatusBarMode);
    if (g_pDataProcessManager && g_pDataProcessManager->Radar())
        g_pDataProcessManager->Radar()->SetEventPane(m_pStatusBar.get());
    if (g_pDataProcessManager && g_pDataProcessManager->Dispatch())
        g_pDataProcessManager->Dispatch()->SetLinkPane(this);

    if (m_ctx.workSpaces)
        m_ctx.workSpaces->GetLiveWorkSpace()->SetHost(this);

    // Read back once all the bars have been added, since the stored state is about bars that must
    // exist by then. OnClose saves under the same section name.
    m_commandBars.LoadState(kBarsSection);
    // The smallest frame leaves a client area of 720 by 540, where the
    // screen holds that much: at a large scale factor a screen of 1000
    // pixels holds 500, and a frame larger than that would hang its status
    // bar off the screen even when maximised.
    const QSize room = RoomInArea(AvailableScreenArea(window), WindowFrameMargins(window));
    // Each side is limited on its own: with room for 960 by 500, the minimum becomes 720 by 500.
    window->setMinimumSize(QSize(kMinClientWidth, kMinClientHeight).boundedTo(room));
    m_tray.onActivated = [this] { OnTrayActivated(); };
    SetQuickToolProgram(this);
    // A floating window that takes the keyboard brings its menus, as a tab does.
    QObject::connect(qApp, &QApplication::focusChanged, window, [this](QWidget*, QWidget* now) {
        if (now && GetFocusDockingFrame())
            ApplyWindowMenu(GetActiveChildWindow());
    });
    m_idleWatch.Start(GetHandle());
    // The result is not looked at, so the frame opens even when the language cannot be loaded.
    OnLanguageCommand(35202); // Chinese (PRC)
    return 0;
}

void CMainFrame::AddCaptionCommands(QMenuBar* bar)
{
    auto* corner = new QWidget(bar);
    corner->setObjectName("captionCommands");
    auto* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(2);
    for (const SToolButton& command : CaptionCommands()) {
        auto* button = new QToolButton(corner);
        button->setText(QString::fromStdString(command.text));
        button->setAutoRaise(true);
        // A button that took the focus on a click would draw it away from a docked pane, and
        // RouteCommand picks its target by the focus.
        button->setFocusPolicy(Qt::NoFocus);
        const UINT id = command.id;
        // Posted and not run directly, so the click handler has returned before the command opens
        // a dialog or replaces the menu. The id is captured by value because the loop variable is
        // gone by the time of a click.
        QObject::connect(button, &QToolButton::clicked, corner, [this, id] { PostMessage(WM_COMMAND, id, 0); });
        layout->addWidget(button);
    }
    bar->setCornerWidget(corner, Qt::TopRightCorner);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kStartupTimer) {
        // Stopped before the work starts: starting the receiver runs loops of its own, in which a
        // live timer could fire again and start the work twice.
        KillTimer(kStartupTimer);
        OnStartupTimer();
        return;
    }
    CWnd::OnTimer(id);
}

void CMainFrame::OnStartupTimer()
{
    // An end asked for without the user (a signal, the run timer) may wait
    // a while for a loop on the stack: nothing starts under a program that
    // is going, neither the receiver (whose start waits in loops of its own)
    // nor the import of the command line's file.
    if (AreQuestionsEnded() || m_bForcedExit) {
        m_bStartupWorkDone = true;
        return;
    }
    if (m_ctx.settings && m_ctx.settings->GetInt(SET_AUTO_START_RECEIVER) && g_pDataProcessManager)
        g_pDataProcessManager->DriverProcess().OpenDriver();
    // The formula file of the command line, by its extension exactly.
    const std::string& file = g_strCommandLineFile;
    // The comparison is case-sensitive and needs at least one character before the extension:
    // "a.fml" passes, while "a.FML" and a bare ".fml" do not.
    if (!file.empty() && file.size() > 4 && file.compare(file.size() - 4, 4, ".fml") == 0 && m_importer)
        m_importer(file);
    m_bStartupWorkDone = true;
}

// The question is put only if m_bAskOnExit holds and the setting does not switch it off; without a
// settings store it is put. Unlocking that ends in a quit and ExitWithoutQuestion both clear
// m_bAskOnExit to skip it.
bool CMainFrame::ConfirmExit()
{
    if (!m_bAskOnExit || (m_ctx.settings && !m_ctx.settings->GetInt(SET_CONFIRM_EXIT)))
        return true;
    return QVMessageBox("确定退出系统吗?", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMainFrame::OnClose()
{
    // While a close is under way, a second one does not put the question again. The flag is
    // dropped when a view refuses, so the next attempt asks afresh.
    if (!m_bClosing && !ConfirmExit())
        return;
    // On a forced exit CanCloseView is still called for each view, so each one gets its chance to
    // save; just the refusal is passed over.
    m_bClosing = true;
    // Every view saves what it holds. A view that cannot (an editor whose user
    // chose Cancel) keeps the program running, except on an exit without the
    // question: the desktop logging out does not wait for an answer, and the
    // stores must be saved before it ends the process.
    for (auto& [window, hosted] : m_hosted)
        if (hosted->view && !hosted->view->CanCloseView() && !m_bForcedExit) {
            m_bClosing = false;
            if (m_bLocked) {
                // Quitting from the lock was refused: the frame stays locked and asks again.
                m_bAskOnExit = m_ctx.askOnExit;
                // Queued, so the new unlock box opens after this close has returned. The close may
                // come from inside the previous box, whose call must unwind first. m_bAskOnExit
                // was cleared when the user chose to quit, which is why it is put back above.
                QMetaObject::invokeMethod(GetWidget(), [this] { RunUnlockDialog(); }, Qt::QueuedConnection);
            }
            return;
        }
    // The bars must still exist to be saved, so this comes before DestroyWindow. It also comes
    // after the views have agreed, so a refused close writes nothing.
    m_commandBars.SaveState(kBarsSection);
    KillTimer(kTrimTimer);
    m_idleWatch.Stop();
    DestroyWindow();
}

// The message is sent and not posted, so the views have been asked and the window is gone when the
// call returns. Without a window the flags alone are set, and OnStartupTimer reads m_bForcedExit
// before it starts anything.
void CMainFrame::ExitWithoutQuestion()
{
    m_bAskOnExit = false;
    m_bForcedExit = true;
    if (IsWindow())
        SendMessage(WM_CLOSE);
}

void CMainFrame::BringToFront()
{
    if (!IsWindow())
        return;
    // A locked frame shows only its unlock box; one hidden by the boss key comes back.
    if (m_bLocked) {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->raise();
            box->activateWindow();
        }
        return;
    }
    if (!m_bBossVisible) {
        // ShowByBossKey does not touch the flag, so each caller sets it first. Left false, the
        // next press of the boss key would show the frame again instead of hiding it.
        m_bBossVisible = true;
        ShowByBossKey(true);
    }
    // A full-screen frame is brought forward but not maximised, so the window's state stays in
    // step with m_bFullScreen and with the bars that ToggleFullScreen has hidden.
    if (m_bFullScreen) {
        SetForegroundWindow();
        return;
    }
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    SetForegroundWindow();
}

void CMainFrame::OnDestroy()
{
    g_bAppClosing = true;
    m_idleWatch.Stop();
    m_tray.Delete();
    if (GetQuickToolProgram() == this)
        SetQuickToolProgram(nullptr);
    ReleaseAccelerators();
    // The radar and the dispatch hold plain pointers to the status bar and to this frame. They are
    // cleared before the driver is closed, so nothing that arrives during the closing reaches a
    // pane that is going.
    if (g_pDataProcessManager) {
        if (g_pDataProcessManager->Radar())
            g_pDataProcessManager->Radar()->SetEventPane(nullptr);
        if (g_pDataProcessManager->Dispatch())
            g_pDataProcessManager->Dispatch()->SetLinkPane(nullptr);
        g_pDataProcessManager->DriverProcess().CloseDriver();
    }
    // The windows' frames and views go with the frame; the windows stay the workspace's.
    for (auto& [window, hosted] : m_hosted) {
        window->m_pFrameWnd = nullptr;
        window->m_pLogicView = nullptr;
    }
    // The panes go before the window that holds them: a pane left to the
    // window's end would be deleted twice.
    for (CDockingPane* pane : m_dockManager.Panes()) {
        // The frame in a pane belongs to m_hosted, so it is detached first and the pane is
        // destroyed without it. DockBackToMdi and CloseChildWindow keep the same order.
        m_dockManager.DetachWindow(pane);
        m_dockManager.DestroyPane(pane);
    }
    m_pCenterPane = nullptr;
    // Cleared before m_hosted deletes the frames the map points to. Deleting widgets can move the
    // focus, and the focusChanged handler walks this map through GetFocusDockingFrame.
    m_mapDockFrames.clear();
    m_hosted.clear();
    if (m_ctx.workSpaces && m_ctx.workSpaces->GetLiveWorkSpace())
        m_ctx.workSpaces->GetLiveWorkSpace()->SetHost(nullptr);
    if (GetMainFrameServices() == this)
        SetMainFrameServices(nullptr);
    if (AfxGetMainWnd() == this)
        AfxSetMainWnd(nullptr);
    CWnd::OnDestroy();
    // Queued, so the event loop is told to end after the destruction now on the stack has
    // finished.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
}

// Passes the change on to the logic view of the window in front; with no such window, or one
// without a logic view, nothing happens.
void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CLogicChildWindow* active = GetActiveChildWindow();
    if (active && active->m_pLogicView)
        active->m_pLogicView->OnActivate(state, other, minimized);
}

LRESULT CMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_REARRANGE: OnRearrange(wParam, lParam); return 0;
    case WM_IDLE_NOTICE:
    case WM_TRAY_NOTIFY: return TRUE;
    case WM_HOTKEY: OnHotKey(static_cast<int>(wParam)); return 0;
    case WM_POPUP_RECORD: return OnPopupRecord(wParam, lParam);
    case WM_ERASEBKGND: return TRUE;
    default: break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // Ctrl+F4 never closes a child window.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F4 && (GetKeyState(VK_CONTROL) & 0x8000))
        return TRUE;
    // The view in front sees a key before the accelerators do, so a view can use a key for itself
    // that is also an accelerator. A key it turns down goes on to TranslateAccelerator.
    if (msg->message == WM_KEYDOWN) {
        CLogicChildWindow* active = GetActiveChildWindow();
        if (active && active->m_pLogicView && active->m_pLogicView->PreTranslateKey(msg))
            return TRUE;
    }
    if (TranslateAccelerator(*msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------- routing

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam is the command id and the high word a control's notification code.
    // The method returns TRUE whether or not a target took the command, so the routing ends here.
    const UINT id = LOWORD(wParam);
    // A tool button whose command no one carries out yet says so (a
    // control's notification is no button's).
    if (!RouteCommand(id) && HIWORD(wParam) == 0 && lParam == 0)
        if (const std::string name = ToolButtonText(id); !name.empty())
            ShowNotProvided(name);
    return TRUE;
}

// The order decides who wins an id that several targets know: quick commands, the tab area, the
// view in front, its frame, the main frame's own commands, and last the command handler. A docked
// pane with the focus takes the place of the active tab. If that pane declines, the tab is not
// tried and the command goes on to the main frame.
bool CMainFrame::RouteCommand(UINT id)
{
    if (OnQuickCommand(id))
        return true;
    // The tab groups' commands go to the tab area first.
    if (id >= CMdiTabClient::ID_WORKSPACE_MOVE_PREVIOUS && id <= CMdiTabClient::ID_WORKSPACE_NEW_VERTICAL &&
        !GetFocusDockingFrame() && m_pTabClient && m_pTabClient->OnCommand(id)) {
        // The moved window stays in front and keeps the keyboard.
        if (CLogicChildWindow* moved = WindowOfFrameWidget(m_pTabClient->ActiveWindow()))
            ShowChildFrame(moved, true);
        return true;
    }
    if (CBaseDockingFrame* dock = GetFocusDockingFrame()) {
        if (CCommandProbe::Send(dock->GetActiveView(), id) || CCommandProbe::Send(dock, id))
            return true;
    } else if (CLogicChildWindow* active = GetActiveChildWindow()) {
        if (CCommandProbe::Send(ViewOf(active), id) || CCommandProbe::Send(FrameOf(active), id))
            return true;
    }
    if (OnFrameWindowCommand(id))
        return true;
    return m_pCommandHandler && m_pCommandHandler->OnFrameCommand(id);
}

// Answers TRUE for each quick command, even when there was nothing to act on, such as a market
// that is not found or no active window. A quick command therefore never reaches the later targets
// of RouteCommand.
BOOL CMainFrame::OnQuickCommand(UINT id)
{
    if (!IsQuickCommand(id))
        return FALSE;
    switch (id) {
    case 10002:
    case 10003: {
        // 10002 opens the index of market "SZ" and 10003 that of "SH". Each of the lookups may
        // give null, and then nothing is shown.
        CSecuritiesList* list = m_ctx.securities;
        CSecMarket* market = list ? list->FindMarket(id == 10002 ? "SZ" : "SH") : nullptr;
        if (CSecurities* index = market ? market->GetIndexSecurity() : nullptr)
            ShowSecurityInChart(index, 0, -1, {}, 0);
        return TRUE;
    }
    case 10014:
        // The command table starts the order program after asking, or opens
        // the outside-order-programs settings when none is set.
        if (m_pCommandHandler)
            m_pCommandHandler->OnFrameCommand(10014);
        return TRUE;
    default:
        // The chart and list views answer the rest themselves.
        if (CLogicChildWindow* active = GetActiveChildWindow())
            CCommandProbe::Send(ViewOf(active), id);
        return TRUE;
    }
}

bool CMainFrame::OnFrameWindowCommand(UINT id)
{
    // At most one of pane and activeChild is set, because activeChild is left null as soon as a
    // docking frame has the focus. Most cases below act on the one that is set and return true
    // even if neither is, so the command goes no further.
    CBaseDockingFrame* dock = GetFocusDockingFrame();
    CDockingPane* pane = dock ? m_dockManager.FindPaneOfWindow(dock) : nullptr;
    CLogicChildWindow* active = GetActiveChildWindow();
    CViewFrame* activeChild = active && !dock ? FrameOf(active) : nullptr;
    switch (id) {
    case ID_WINDOW_FLOAT:
        if (pane) {
            if (!pane->IsFloating())
                m_dockManager.FloatPane(pane, pane->GetHolderRect());
        } else if (activeChild) {
            FloatChildFrame(activeChild, true);
        }
        return true;
    case ID_WINDOW_DOCK:
        // A floating pane is docked first and then dissolved back into a tab. A tab goes the other
        // way, into a docked pane, which is what FloatChildFrame does when its second argument is
        // false.
        if (pane) {
            if (pane->IsFloating())
                m_dockManager.DockPane(pane);
            DockBackToMdi(dock, pane);
        } else if (activeChild) {
            FloatChildFrame(activeChild, false);
        }
        return true;
    case ID_WINDOW_UNFLOAT:
    case ID_WINDOW_UNFLOAT2:
        if (pane)
            DockBackToMdi(dock, pane);
        return true;
    case ID_WINDOW_HIDE:
        if (pane) {
            m_dockManager.ClosePane(pane);
            RefreshTabs();
        } else if (activeChild) {
            m_pTabClient->HideWindow(activeChild->GetWidget());
        }
        return true;
    case ID_WINDOW_CLOSE:
        if (active && active->m_bClosable)
            CloseChildWindow(active);
        return true;
    case ID_WINDOW_FLOAT_ALL:
        if (CLogicWorkSpace* live = LiveWorkSpace()) {
            // Kept as a copy, so the loop does not depend on what floating a window does to the
            // workspace's own list.
            const std::vector<CLogicChildWindow*> children = live->Children();
            for (CLogicChildWindow* w : children)
                if (CViewFrame* f = FrameOf(w); f && f->m_nFrameKind == FRAMEKIND_CHILD)
                    FloatChildFrame(f, true);
        }
        return true;
    case ID_PANE_SIZE_HALF:
    case ID_PANE_SIZE_THIRD:
    case ID_PANE_SIZE_QUARTER:
    case ID_PANE_SIZE_SCREEN:
    case ID_PANE_SIZE_CUSTOM:
        SavePaneSize(id);
        return true;
    case ID_WINDOW_CASCADE: CascadeChildWindows(); return true;
    case ID_WINDOW_TILE_ROWS: TileChildWindows(true); return true;
    case ID_WINDOW_TILE_COLUMNS: TileChildWindows(false); return true;
    case ID_WINDOW_RESTORE: RestoreChildWindows(); return true;
    // The distance from ID_TABS_TOP is the position number itself, 0 for the first. OnUpdateCmdUI
    // and OnTabRightClick count the same way, so the four ids must stay consecutive and in step
    // with the tab area's positions.
    case ID_TABS_TOP:
    case ID_TABS_LEFT:
    case ID_TABS_BOTTOM:
    case ID_TABS_RIGHT: SetTabPosition(static_cast<int>(id - ID_TABS_TOP)); return true;
    case ID_TABS_TOGGLE: SetTabsShown(!g_generalCalcParam.m_toolsBar.m_bShow); return true;
    case ID_TABS_HIDE: SetTabsShown(false); return true;
    // Sent as a close message, so leaving by the menu passes through OnClose with its question and
    // the saving of the views.
    case ID_APP_EXIT: SendMessage(WM_CLOSE); return true;
    default:
        if (id >= CLanguageManger::kFirstCommand && id <= CLanguageManger::kLastCommand) {
            OnLanguageCommand(id);
            return true;
        }
        return false;
    }
}

void CMainFrame::OnUpdateCmdUI(CCmdUI* cmdUI)
{
    // The frame answers for its own check marks first. For the other ids the view in front is
    // asked, and the command handler only when the view gave no answer.
    const UINT id = cmdUI->m_nID;
    if (id == ID_FULL_SCREEN_TOGGLE)
        cmdUI->SetCheck(m_bFullScreen ? 1 : 0);
    else if (id == ID_TABS_TOGGLE)
        cmdUI->SetCheck(g_generalCalcParam.m_toolsBar.m_bShow ? 1 : 0);
    else if (id >= CLanguageManger::kFirstCommand && id <= CLanguageManger::kLastCommand)
        cmdUI->SetCheck(m_langManager && m_langManager->GetCurrentLanguage() == CLanguageManger::CommandToLangId(id));
    else if (id >= ID_TABS_TOP && id <= ID_TABS_RIGHT)
        cmdUI->SetCheck(static_cast<int>(id - ID_TABS_TOP) == m_pTabClient->GetPosition() ? 1 : 0);
    else if (!UpdateFromActiveView(cmdUI) && m_pCommandHandler)
        m_pCommandHandler->OnUpdateFrameCommand(cmdUI);
}

bool CMainFrame::UpdateFromActiveView(CCmdUI* cmdUI)
{
    // The window in front answers for its own commands first, as its command
    // route does: a chart's period buttons show the chart's period.
    CBaseDockingFrame* dock = GetFocusDockingFrame();
    CLogicChildWindow* active = dock ? nullptr : GetActiveChildWindow();
    CWnd* view = dock ? dock->GetActiveView() : active ? ViewOf(active) : nullptr;
    if (!view || !view->IsWindow())
        return false;
    view->OnUpdateCmdUI(cmdUI);
    // The view counts as having answered if an enable, check or text value is there after the
    // call. Otherwise the caller turns to the command handler.
    return cmdUI->m_enable || cmdUI->m_check || cmdUI->m_text;
}

// A failed lookup or load returns FALSE before the window's direction is touched. The direction is
// changed only when it differs from the present one, which spares the whole window a new layout.
BOOL CMainFrame::OnLanguageCommand(UINT id)
{
    SLanguageRecord record;
    if (!m_langManager || !m_langManager->Lookup(CLanguageManger::CommandToLangId(id), record) ||
        !m_langManager->LoadLanguage(record.path))
        return FALSE;
    QWidget* window = GetWidget();
    const bool rtl = m_langManager->IsRightToLeft();
    if (window && window->isRightToLeft() != rtl)
        CLanguageManger::SetRightToLeft(window, rtl);
    return TRUE;
}

void CMainFrame::SavePaneSize(UINT id)
{
    // The pane is found before any dialog opens, because the dialog takes the focus that
    // GetFocusDockingFrame goes by.
    CBaseDockingFrame* dock = GetFocusDockingFrame();
    CDockingPane* pane = dock ? m_dockManager.FindPaneOfWindow(dock) : nullptr;
    if (!pane)
        return;
    const QSize s = ScreenSize();
    const int cx = s.width(), cy = s.height();
    CRect rc;
    switch (id) {
    // The presets share a corner at a quarter of the screen. On 1920 by 1080, half gives 480,270
    // to 1440,810, which is 960 by 540; a third gives 640 by 360 and a quarter 480 by 270.
    case ID_PANE_SIZE_HALF: rc = CRect(cx / 4, cy / 4, cx / 2 + cx / 4, cy / 2 + cy / 4); break;
    case ID_PANE_SIZE_THIRD: rc = CRect(cx / 4, cy / 4, cx / 3 + cx / 4, cy / 3 + cy / 4); break;
    case ID_PANE_SIZE_QUARTER: rc = CRect(cx / 4, cy / 4, cx / 2, cy / 2); break;
    case ID_PANE_SIZE_SCREEN: rc = CRect(0, 0, cx, cy); break;
    case ID_PANE_SIZE_CUSTOM: {
        // The pane keeps its top-left corner and takes the typed size.
        const CRect now = pane->GetHolderRect();
        CSetWindowSizeDlg dlg(this);
        // Limited before the dialog opens, so a pane smaller or larger than the dialog permits
        // still starts it with sizes inside its range.
        dlg.m_nWidth = std::clamp(now.Width(), CSetWindowSizeDlg::kMinSide, CSetWindowSizeDlg::kMaxSide);
        dlg.m_nHeight = std::clamp(now.Height(), CSetWindowSizeDlg::kMinSide, CSetWindowSizeDlg::kMaxSide);
        if (dlg.DoModal() != IDOK)
            return;
        rc = CRect(now.left, now.top, now.left + dlg.m_nWidth, now.top + dlg.m_nHeight);
        break;
    }
    default: return;
    }
    m_dockManager.MovePaneHolder(pane, rc);
}

// ---------------------------------------------------------------- windows

CLogicWorkSpace* CMainFrame::LiveWorkSpace() const
{
    return m_ctx.workSpaces ? m_ctx.workSpaces->GetLiveWorkSpace() : nullptr;
}

// Looks up with find, so asking about an unknown or null window gives null and adds no empty entry
// to m_hosted. ViewOf works in the same way.
CViewFrame* CMainFrame::FrameOf(CLogicChildWindow* window) const
{
    auto it = m_hosted.find(window);
    return it == m_hosted.end() ? nullptr : it->second->frame.get();
}

CBaseView* CMainFrame::ViewOf(CLogicChildWindow* window) const
{
    auto it = m_hosted.find(window);
    return it == m_hosted.end() ? nullptr : it->second->view.get();
}

// The way back from a tab's widget to its logical window. A null widget gives null, so callers can
// pass the tab area's active window unchecked.
CLogicChildWindow* CMainFrame::WindowOfFrameWidget(QWidget* widget) const
{
    for (const auto& [window, hosted] : m_hosted)
        if (widget && hosted->frame && hosted->frame->GetWidget() == widget)
            return window;
    return nullptr;
}

// The caller owns the new frame. A docking frame is the same for every kind, so the kind matters
// for tabs alone, and a kind not listed gets the base frame.
CViewFrame* CMainFrame::NewFrameForKind(uint16_t kind, bool docking) const
{
    if (docking)
        return new CBaseDockingFrame;
    switch (kind) {
    case CWK_QUOTE_LIST: return new CSecListChildFrm;
    case CWK_CHART: return new CChartChildFrm;
    case CWK_BLOCK_ANALYSIS: return new CBlkAnaChildFrm;
    case CWK_STAR_FIELD: return new CStarFieldFrame;
    case CWK_SECURITIES_POOL: return new CSecuPoolChildFrame;
    case CWK_NEWS: return new CNewsFrame;
    default: return new CBaseChildFrame;
    }
}

// The two results are written only when true is returned. News windows use a document of their
// own, and the other kinds share one.
bool CMainFrame::FindDocTemplate(uint16_t kind, void** document, int* docTemplate)
{
    static const std::map<uint16_t, int> templates = {
        {CWK_QUOTE_LIST, DOCTEMPLATE_QUOTELIST},   {CWK_CHART, DOCTEMPLATE_CHART},
        {CWK_BLOCK_ANALYSIS, DOCTEMPLATE_BLOCKANALYSIS}, {CWK_STAR_FIELD, DOCTEMPLATE_STARFIELD},
        {CWK_SECURITIES_POOL, DOCTEMPLATE_SECUPOOL}, {CWK_NEWS, DOCTEMPLATE_NEWS},
    };
    auto it = templates.find(kind);
    void* doc = kind == CWK_NEWS ? m_ctx.newsDocument : m_ctx.document;
    if (it == templates.end() || !doc || !IsWindow())
        return false;
    *document = doc;
    *docTemplate = it->second;
    return true;
}

CBaseFrameWnd* CMainFrame::CreateChildFrame(CLogicChildWindow* window, bool show)
{
    if (!IsWindow())
        return nullptr;
    // Frame and view stay in this local holder until both have been created. An early return then
    // deletes what was made, the view first, and neither m_hosted nor the window's frame pointer
    // has been changed.
    auto hosted = std::make_unique<SHosted>();
    hosted->frame.reset(NewFrameForKind(window->m_wKind, false));
    CViewFrame* frame = hosted->frame.get();
    frame->m_pChildWindow = window;
    if (!frame->Create("", WS_CHILD, m_pClientArea->GetClientRect(), m_pClientArea.get(), 0))
        return nullptr;
    hosted->view.reset(MakeChildView(window));
    CBaseView* view = hosted->view.get();
    if (!view->Create("", WS_CHILD | WS_VISIBLE, frame->GetClientRect(), frame, 0xE900))
        return nullptr;
    frame->SetActiveView(view);
    window->m_pFrameWnd = frame;
    // Entered before OnInitialUpdate, so code called from there can already find the frame and
    // view through FrameOf and ViewOf. The show argument decides about that first update and the
    // title; the tab is added either way.
    m_hosted[window] = std::move(hosted);
    if (show) {
        view->OnInitialUpdate();
        frame->UpdateFrameTitle();
    }
    m_pTabClient->AddWindow(frame->GetWidget(), frame->GetWindowText());
    return frame;
}

void CMainFrame::ShowChildFrame(CLogicChildWindow* window, bool activate)
{
    CViewFrame* frame = FrameOf(window);
    if (!frame)
        return;
    // Without activate, a tab is brought forward only when no other is active, so a window opened
    // in the background does not push away the present one. A docking frame has its pane shown in
    // both cases.
    if (frame->m_nFrameKind == FRAMEKIND_CHILD) {
        if (activate || !m_pTabClient->ActiveWindow())
            m_pTabClient->Activate(frame->GetWidget());
    } else if (CDockingPane* pane = m_dockManager.FindPaneOfWindow(frame)) {
        m_dockManager.ShowPane(pane);
    }
    // The window brought forward takes the keyboard (a chart its keys, a
    // list its grid), also when a closing dialog hands the focus back.
    if (activate)
        if (CBaseView* view = ViewOf(window); view && view->GetWidget())
            GiveKeyboardTo(view->GetWidget());
}

bool CMainFrame::ActivateChildWindow(CLogicChildWindow* window)
{
    if (!window)
        return false;
    ShowChildFrame(window, true);
    return true;
}

// A wParam of 0 makes OnRearrange repeat the last arrangement held in m_nArrangeMode; with mode 0
// the message does nothing.
void CMainFrame::RearrangeNewWindow()
{
    // The window joins the arrangement once it has settled in.
    PostMessage(WM_REARRANGE, 0, 0);
}

void CMainFrame::ApplyWindowMenu(CLogicChildWindow* window)
{
    CBaseView* view = window ? ViewOf(window) : nullptr;
    const UINT id = view ? view->GetFrameMenuId() : 0;
    // Focus changes and tab changes both come here, often for a window with the same menu, so the
    // bar is rebuilt only when the id differs.
    if (id == m_nWindowMenuId)
        return;
    CMenu menu, own;
    if (!menu.LoadMenu(kMainMenuId))
        return;
    // The window's drop-downs stand before "窗口" and "帮助", as its template's menu has them.
    if (id && own.LoadMenu(id)) {
        // With nine items in the main menu, the first drop-down goes in at 7, the next at 8, and
        // the last two items move along behind them. The lower limit of 0 covers a main menu of
        // fewer than two items.
        UINT at = static_cast<UINT>(std::max(menu.GetMenuItemCount() - 2, 0));
        for (int i = 0; i < own.GetMenuItemCount(); ++i)
            if (CMenu* popup = own.GetSubMenu(i))
                menu.InsertMenu(at++, MF_BYPOSITION | MF_POPUP, popup, own.GetMenuString(i, MF_BYPOSITION));
    }
    // The id is remembered only if the bar took the menu, so a failed change is tried again at the
    // next activation.
    if (m_commandBars.SetMenu(menu))
        m_nWindowMenuId = id;
}

void CMainFrame::OnTabActivated(QWidget* activated)
{
    CLogicChildWindow* window = WindowOfFrameWidget(activated);
    // With no tab left (every window floats) the menus stay those of the window in front.
    ApplyWindowMenu(window ? window : GetActiveChildWindow());
    if (CLogicWorkSpace* live = LiveWorkSpace(); live && window) {
        live->m_pActiveWindow = window;
        live->BringChartToFront(window);
    }
    // Tells the frame that it is the active one, as an MDI client would. This comes after the
    // workspace's active window has been set, so a handler that reads it finds the new one.
    if (window)
        if (CViewFrame* frame = FrameOf(window))
            frame->SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(frame));
}

void CMainFrame::OnChildFrameActivated(CWnd*, CWnd*)
{
    // One menu bar serves every view while the views bring no menus of their own.
}

// Finds the pane frame that holds the focused widget. Every entry of the map is asked for its
// widget, so an entry must leave the map before its frame is deleted, as DockBackToMdi and
// CloseChildWindow see to.
CBaseDockingFrame* CMainFrame::GetFocusDockingFrame() const
{
    QWidget* focus = QApplication::focusWidget();
    for (const auto& [id, dock] : m_mapDockFrames)
        if (focus && dock->GetWidget() && (dock->GetWidget() == focus || dock->GetWidget()->isAncestorOf(focus)))
            return dock;
    return nullptr;
}

// The docked pane with the focus comes first, then the active tab, then the dock manager's active
// pane. The last serves when all windows float and the focus is in none of them. The tab area may
// still be null if this is asked while the frame is being built.
CWnd* CMainFrame::GetActiveViewEx() const
{
    if (CBaseDockingFrame* dock = GetFocusDockingFrame())
        return dock->GetActiveView();
    if (CLogicChildWindow* w = WindowOfFrameWidget(m_pTabClient ? m_pTabClient->ActiveWindow() : nullptr))
        return ViewOf(w);
    if (CDockingPane* pane = m_dockManager.GetActivePane())
        if (auto* frame = dynamic_cast<CViewFrame*>(pane->GetWindow()))
            return frame->GetActiveView();
    return nullptr;
}

// Finds the window from the active view, so it gives the same answer whether the window stands in
// a tab or in a pane. A view that is not in m_hosted gives null.
CLogicChildWindow* CMainFrame::GetActiveChildWindow() const
{
    CWnd* view = GetActiveViewEx();
    for (const auto& [window, hosted] : m_hosted)
        if (view && hosted->view.get() == view)
            return window;
    return nullptr;
}

// Hands the logical window and its view from one frame to the other, so the view lives on with its
// state. Afterwards the old frame points at neither, and the caller can destroy it without harm to
// them.
void CMainFrame::MoveFrameChildren(CViewFrame* from, CViewFrame* to)
{
    auto* window = dynamic_cast<CLogicChildWindow*>(from->m_pChildWindow);
    to->m_pChildWindow = from->m_pChildWindow;
    from->m_pChildWindow = nullptr;
    if (window) {
        window->m_pFrameWnd = to;
        if (window->m_pLogicView)
            window->m_pLogicView->m_wFrameMode = static_cast<uint16_t>(to->m_nFrameKind);
    }
    CWnd* view = from->GetActiveView();
    from->SetActiveView(nullptr);
    if (view && view->GetWidget()) {
        // setParent hides a widget, so it has to be shown again in its new frame.
        view->GetWidget()->setParent(to->GetWidget());
        view->GetWidget()->show();
    }
    to->SetActiveView(view);
}

// Turns a tab into a docking pane, which also floats if asked to; with floating false it stays
// docked. A frame that is a docking frame already is left as it is, so callers can run this over
// all windows.
void CMainFrame::FloatChildFrame(CViewFrame* frame, bool floating)
{
    auto* window = frame ? dynamic_cast<CLogicChildWindow*>(frame->m_pChildWindow) : nullptr;
    if (!window || !window->m_pDocument || frame->m_nFrameKind != FRAMEKIND_CHILD)
        return;
    auto it = m_hosted.find(window);
    std::unique_ptr<CViewFrame> dock(NewFrameForKind(window->m_wKind, true));
    if (!dock->Create("", WS_CHILD, frame->GetClientRect(), this, 0))
        return;
    MoveFrameChildren(frame, dock.get());
    // Title and rectangle are read while the old frame still has its window, because the new pane
    // is made from them further down.
    const std::string title = frame->GetWindowText();
    CRect rc;
    frame->GetWindowRect(&rc);
    m_pTabClient->RemoveWindow(frame->GetWidget());
    frame->DestroyWindow();
    // Replacing the pointer deletes the old frame. Its view was moved out before, and its tab has
    // been removed, so nothing points to it any more.
    it->second->frame = std::move(dock);
    auto* docking = static_cast<CBaseDockingFrame*>(it->second->frame.get());
    docking->UpdateFrameTitle();
    const uint32_t id = ++m_nNextPaneId;
    CDockingPane* pane = m_dockManager.CreatePane(id, rc, title);
    // Entered before the attach, because OnDockingPaneNotify and FindPaneOfChildWindow look up a
    // pane's frame by the pane's id.
    m_mapDockFrames[id] = docking;
    m_dockManager.AttachWindow(pane, docking);
    RefreshTabs();
    if (floating) {
        const QSize s = ScreenSize();
        // The size of the map already counts this window, so the first one floated is placed as
        // number 1.
        m_dockManager.FloatPane(pane, ToCRect(FloatRect(static_cast<int>(m_mapDockFrames.size()), s.width(),
                                                        s.height())));
    }
    if (window->m_wKind == CWK_CHART && window->m_pLogicView)
        window->m_pLogicView->Activate();
}

// The reverse of FloatChildFrame: a new tab frame takes the view over, and the pane and its
// docking frame go. It does nothing without a pane or an active view, since there would be nothing
// to move.
void CMainFrame::DockBackToMdi(CViewFrame* dock, CDockingPane* pane)
{
    auto* window = dock ? dynamic_cast<CLogicChildWindow*>(dock->m_pChildWindow) : nullptr;
    if (!window || !pane || !window->m_pDocument || !dock->GetActiveView())
        return;
    auto it = m_hosted.find(window);
    std::unique_ptr<CViewFrame> frame(NewFrameForKind(window->m_wKind, false));
    if (!frame->Create("", WS_CHILD, m_pClientArea->GetClientRect(), m_pClientArea.get(), 0))
        return;
    MoveFrameChildren(dock, frame.get());
    frame->UpdateFrameTitle();
    // The map entry is erased through the pane's id, so this must happen while the pane still
    // exists. The docking frame is destroyed after the pane has let go of it and its view has
    // moved out.
    m_dockManager.DetachWindow(pane);
    m_mapDockFrames.erase(pane->GetID());
    m_dockManager.DestroyPane(pane);
    dock->DestroyWindow();
    it->second->frame = std::move(frame);
    CViewFrame* mdi = it->second->frame.get();
    m_pTabClient->AddWindow(mdi->GetWidget(), mdi->GetWindowText());
    RefreshTabs();
}

CDockingPane* CMainFrame::FindPaneOfChildWindow(CLogicChildWindow* window)
{
    CViewFrame* frame = FrameOf(window);
    if (!frame || frame->m_nFrameKind != FRAMEKIND_DOCKING)
        return nullptr;
    // A pane can stand without its window until that is attached. Such panes are first joined to
    // their frames by id, since the search below goes by the window and would miss them.
    for (CDockingPane* pane : m_dockManager.Panes())
        if (!pane->GetWindow())
            if (auto it = m_mapDockFrames.find(pane->GetID()); it != m_mapDockFrames.end())
                m_dockManager.AttachWindow(pane, it->second);
    return m_dockManager.FindPaneOfWindow(frame);
}

// Deletes the window, so the caller's pointer is dead when true comes back. Neither m_bClosable
// nor the view is asked here; that is left to the callers.
bool CMainFrame::CloseChildWindow(CLogicChildWindow* window)
{
    if (!window)
        return false;
    // The links between charts and quote lists are undone while the window is still whole, so no
    // list goes on feeding a deleted chart and no chart follows a deleted list.
    if (CLogicWorkSpace* live = LiveWorkSpace()) {
        if (window->m_wKind == CWK_CHART)
            live->UnlinkChartFromLists(window);
        else if (window->m_wKind == CWK_QUOTE_LIST)
            window->UnlinkAllCharts();
    }
    auto it = m_hosted.find(window);
    if (it != m_hosted.end()) {
        CViewFrame* frame = it->second->frame.get();
        if (CDockingPane* pane = FindPaneOfChildWindow(window)) {
            m_dockManager.DetachWindow(pane);
            m_mapDockFrames.erase(pane->GetID()); // no entry is left pointing at a gone frame
            m_dockManager.DestroyPane(pane);
        } else if (frame) {
            m_pTabClient->RemoveWindow(frame->GetWidget());
        }
        if (frame)
            frame->DestroyWindow();
        // Cleared before the view is deleted, so the window does not hold a dead pointer while the
        // entry is erased and it is deleted itself.
        window->m_pLogicView = nullptr;
        m_hosted.erase(it); // the view before the window's regions
    }
    delete window;
    RefreshTabs();
    return true;
}

void CMainFrame::RefreshTabs()
{
    if (!m_pTabClient)
        return;
    // Docking frames have no tab, so their titles are passed over.
    for (const auto& [window, hosted] : m_hosted)
        if (hosted->frame && hosted->frame->m_nFrameKind == FRAMEKIND_CHILD)
            m_pTabClient->SetWindowTitle(hosted->frame->GetWidget(), hosted->frame->GetWindowText());
}

// In screen coordinates, because floating panes are placed on the screen. Two pixels are taken off
// at the top and the bottom: an area from y 100 with a height of 800 gives 102 to 898.
CRect CMainFrame::TileArea() const
{
    QWidget* central = m_pTabClient;
    const QPoint topLeft = central->mapToGlobal(QPoint(0, 0));
    CRect rc(topLeft.x(), topLeft.y(), topLeft.x() + central->width(), topLeft.y() + central->height());
    rc.top += 2;
    rc.bottom -= 2;
    return rc;
}

void CMainFrame::TileChildWindows(bool rows)
{
    CLogicWorkSpace* live = LiveWorkSpace();
    if (!live || live->Children().size() < 2)
        return;
    // Noted before the windows are floated, since that changes which one is active; KeepInFront
    // gives it the keyboard again at the end.
    CLogicChildWindow* front = GetActiveChildWindow();
    const std::vector<CLogicChildWindow*> children = live->Children();
    for (CLogicChildWindow* w : children)
        if (CViewFrame* f = FrameOf(w); f && f->m_nFrameKind == FRAMEKIND_CHILD)
            FloatChildFrame(f, true);
    const CRect area = TileArea();
    const std::vector<SArrangeRect> rects =
        TileRects(static_cast<int>(children.size()), {area.left, area.top, area.right, area.bottom}, rows);
    // Window i gets rectangle i. A window without a pane is passed over and its place stays empty,
    // because the rectangles were divided among all the children.
    for (size_t i = 0; i < children.size() && i < rects.size(); ++i) {
        CDockingPane* pane = FindPaneOfChildWindow(children[i]);
        if (!pane)
            continue;
        if (!pane->IsFloating()) {
            m_dockManager.FloatPane(pane, ToCRect(rects[i]));
            if (children[i]->m_wKind == CWK_CHART && children[i]->m_pLogicView)
                children[i]->m_pLogicView->Activate();
        }
        m_dockManager.MovePaneHolder(pane, ToCRect(rects[i]));
    }
    // OnRearrange reads these numbers back: 1 is the cascade, 2 columns, 3 rows and 0 no
    // arrangement.
    m_nArrangeMode = rows ? 3 : 2;
    KeepInFront(front);
}

void CMainFrame::KeepInFront(CLogicChildWindow* front)
{
    // The window the user was on stays the one with the keyboard and the
    // menus while it floats, as before the windows were arranged.
    if (!front)
        return;
    ShowChildFrame(front, true);
    ApplyWindowMenu(front);
}

void CMainFrame::CascadeChildWindows()
{
    CLogicWorkSpace* live = LiveWorkSpace();
    if (!live)
        return;
    CLogicChildWindow* front = GetActiveChildWindow();
    const QSize s = ScreenSize();
    int placed = 0;
    const std::vector<CLogicChildWindow*> children = live->Children();
    for (CLogicChildWindow* w : children) {
        if (CViewFrame* f = FrameOf(w); f && f->m_nFrameKind == FRAMEKIND_CHILD)
            FloatChildFrame(f, true);
        CDockingPane* pane = FindPaneOfChildWindow(w);
        if (!pane)
            continue;
        // Counts only the windows that have a pane, so the cascade has no gaps, unlike the tiles.
        m_dockManager.MovePaneHolder(pane, ToCRect(CascadeRect(placed++, s.width(), s.height())));
    }
    m_nArrangeMode = 1;
    KeepInFront(front);
}

void CMainFrame::RestoreChildWindows()
{
    if (CLogicWorkSpace* live = LiveWorkSpace()) {
        const std::vector<CLogicChildWindow*> children = live->Children();
        for (CLogicChildWindow* w : children) {
            CViewFrame* f = FrameOf(w);
            // Windows that are tabs already keep their frame, but a chart is activated again in
            // either case.
            if (f && f->m_nFrameKind == FRAMEKIND_DOCKING)
                DockBackToMdi(f, FindPaneOfChildWindow(w));
            if (w->m_wKind == CWK_CHART && w->m_pLogicView)
                w->m_pLogicView->Activate();
        }
    }
    if (m_pTabClient)
        m_pTabClient->RunWorkspaceCommand(CMdiTabClient::ID_WORKSPACE_MOVE_PREVIOUS);
    // With no arrangement noted, a window opened later is left where it is.
    m_nArrangeMode = 0;
}

void CMainFrame::OnRearrange(WPARAM wParam, LPARAM lParam)
{
    // With wParam 0 the last arrangement is repeated, otherwise lParam names the mode. So 1 and 3
    // tile in rows, 1 and 0 restore the tabs, and 0 and 0 change nothing while no arrangement is
    // in force.
    const int mode = wParam == 0 ? m_nArrangeMode : static_cast<int>(lParam);
    switch (mode) {
    case 1: CascadeChildWindows(); break;
    case 2: TileChildWindows(false); break;
    case 3: TileChildWindows(true); break;
    default:
        if (wParam != 0)
            RestoreChildWindows();
        break;
    }
}

// The parameters without a name are ignored. Without an active window nothing is shown, even if a
// chart exists. An active list is first asked for the chart that follows it; failing that, the
// active chart is used, or else the first chart of the workspace.
IChartCycle* CMainFrame::ShowSecurityInChart(CSecurities* security, int, int cycle, const std::string&, int)
{
    CLogicChildWindow* active = GetActiveChildWindow();
    CLogicWorkSpace* live = LiveWorkSpace();
    if (!active || !live || !security)
        return nullptr;
    CLogicChildWindow* chart = nullptr;
    // The chart that follows an active list shows the security already: it
    // is not shown a second time (which would load and ask for it again).
    if (active->m_wKind == CWK_QUOTE_LIST)
        if ((chart = live->OpenChartFor(active, security, cycle)))
            ShowChildFrame(chart, true);
    if (!chart) {
        chart = active->m_wKind == CWK_CHART ? active : live->FindFirstOfKind(CWK_CHART);
        if (!chart)
            return nullptr;
        // A chart with a target loads the security now. One without a target just notes it in the
        // window.
        if (chart->m_pChartTarget)
            chart->m_pChartTarget->ShowSecurity(security, cycle, chart != active);
        else
            chart->m_pSecurity = security;
    }
    CBaseView* view = ViewOf(chart);
    IViewLogic* logic = view ? view->GetLogicView() : nullptr;
    return logic ? logic->AsChart() : nullptr;
}

// ---------------------------------------------------------------- panes and tabs

LRESULT CMainFrame::OnDockingPaneNotify(int code, CDockingPane* pane)
{
    switch (code) {
    case CDockingPaneManager::kNotifyAttach:
        if (!pane->GetWindow())
            if (auto it = m_mapDockFrames.find(pane->GetID()); it != m_mapDockFrames.end())
                m_dockManager.AttachWindow(pane, it->second);
        return 1;
    case CDockingPaneManager::kNotifyClosing: {
        // -1 marks a window that may not be closed; other panes get 0 and close as usual.
        if (auto* frame = dynamic_cast<CViewFrame*>(pane->GetWindow()))
            if (auto* window = dynamic_cast<CLogicChildWindow*>(frame->m_pChildWindow); window && !window->m_bClosable)
                return -1;
        // The management panel was closed by its pane, so the setting is written as well and the
        // panel stays closed at the next start.
        if (pane == m_pCenterPane) {
            m_bManagePanel = false;
            m_bInfoPanel = false;
            if (m_ctx.settings)
                m_ctx.settings->SetInt(SET_OPEN_MANAGER_PANEL, 0);
        }
        return 0;
    }
    case CDockingPaneManager::kNotifyContext:
        if (dynamic_cast<CBaseDockingFrame*>(pane->GetWindow())) {
            CMenu menu;
            if (menu.LoadMenu(kFrameContextMenuId))
                if (CMenu* sub = menu.GetSubMenu(1)) {
                    const QPoint at = QCursor::pos();
                    sub->TrackPopupMenu(TPM_RIGHTBUTTON, at.x(), at.y(), this);
                }
            return 1;
        }
        return 0;
    default: return 0;
    }
}

void CMainFrame::OnTabRightClick(int index, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kFrameContextMenuId))
        return;
    const QPoint screen = m_pTabClient->mapToGlobal(QPoint(point.x, point.y));
    if (index >= 0) {
        const std::vector<QWidget*> windows = m_pTabClient->Windows();
        // The clicked tab is activated first, because the commands of the menu act on the window
        // in front.
        m_pTabClient->Activate(windows[static_cast<size_t>(index)]);
        if (CMenu* sub = menu.GetSubMenu(2)) {
            sub->RemoveMenu(ID_WINDOW_DOCK, MF_BYCOMMAND);
            // The tab-group commands that apply to this tab.
            int offered = 0;
            for (UINT group : kTabGroupCommands)
                if (!m_pTabClient->CanRunWorkspaceCommand(group))
                    sub->RemoveMenu(group, MF_BYCOMMAND);
                else
                    ++offered;
            // The group commands stand at the end of this menu, so once they are all removed their
            // separator is the last item. An item added after them would be removed here instead.
            if (offered == 0) // nor the separator before them
                sub->RemoveMenu(static_cast<UINT>(sub->GetMenuItemCount() - 1), MF_BYPOSITION);
            sub->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x(), screen.y(), this);
        }
    } else if (CMenu* sub = menu.GetSubMenu(3)) {
        sub->CheckMenuItem(ID_TABS_TOP + static_cast<UINT>(m_pTabClient->GetPosition()), MF_BYCOMMAND | MF_CHECKED);
        sub->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x(), screen.y(), this);
    }
    RefreshTabs();
}

// ---------------------------------------------------------------- options

int CMainFrame::ReloadFrameSettings()
{
    if (m_ctx.settings) {
        m_bClassicStyle = m_ctx.settings->GetInt(SET_CLASSIC_STYLE) != 0;
        m_nStatusBarMode = m_ctx.settings->GetInt(SET_STATUS_BAR_MODE);
        // The classic style keeps the workspace bar off, whatever its own setting says.
        m_bWorkSpaceBar = !m_bClassicStyle && m_ctx.settings->GetInt(SET_SHOW_WORKSPACE_BAR) != 0;
        m_bManagePanel = m_ctx.settings->GetInt(SET_OPEN_MANAGER_PANEL) != 0;
    }
    // From the constructor there is no window and this part is skipped. Later calls apply the new
    // values to the bars that exist.
    if (IsWindow()) {
        ApplyStatusBarMode(m_nStatusBarMode);
        if (QToolBar* bar = GetWidget()->findChild<QToolBar*>("bar183"))
            bar->setVisible(m_bWorkSpaceBar);
        ApplyTabOptions();
    }
    return 0;
}

// Brings the panel in line with m_bManagePanel and writes the field back to the setting, so the
// two agree after each call.
void CMainFrame::ApplyManagementPanel()
{
    if (m_pCenterPanel) {
        if (m_bManagePanel)
            m_pCenterPanel->ShowAll();
        else
            m_pCenterPanel->HideAll();
    }
    if (m_ctx.settings)
        m_ctx.settings->SetInt(SET_OPEN_MANAGER_PANEL, m_bManagePanel ? 1 : 0);
}

void CMainFrame::ApplyStatusBarMode(int mode)
{
    // Mode 0 shows the second row, 1 leaves it out and 2 hides the bar; a stored 7 is taken as 2.
    // The mode is kept even before the bar exists, and OnCreate applies it later.
    m_nStatusBarMode = std::clamp(mode, 0, 2);
    if (!m_pStatusBar || !m_pStatusBar->IsWindow())
        return;
    m_pStatusBar->Settings().m_bSecondRow = m_nStatusBarMode == 0 ? 1 : 0;
    m_pStatusBar->SetRowCount(m_pStatusBar->Settings().m_nTotalRows);
    // Counted after the second row has been switched on or off, and taken as at least one, so the
    // fixed height below does not shrink to its 4 spare pixels.
    const int rows = static_cast<int>(std::max<uint32_t>(m_pStatusBar->Settings().CountRows(), 1));
    QWidget* holder = GetWidget() ? static_cast<QMainWindow*>(GetWidget())->statusBar() : nullptr;
    m_pStatusBar->GetWidget()->setFixedHeight(kStatusRowMinHeight * rows + 4);
    if (holder)
        holder->setVisible(m_nStatusBarMode != 2);
}

void CMainFrame::ApplyTabOptions()
{
    if (!m_pTabClient)
        return;
    m_pTabClient->SetTabsShown(g_generalCalcParam.m_toolsBar.m_bShow != 0);
    m_pTabClient->SetPosition(g_generalCalcParam.m_toolsBar.m_nStyle);
    m_pTabClient->RefreshColors();
}

void CMainFrame::SetTabPosition(int position)
{
    // Stored first, because ApplyTabOptions takes the position from the global parameters and not
    // from an argument. SetTabsShown goes the same way.
    g_generalCalcParam.m_toolsBar.m_nStyle = position;
    g_generalCalcParam.NoteChanged();
    ApplyTabOptions();
}

void CMainFrame::SetTabsShown(bool shown)
{
    g_generalCalcParam.m_toolsBar.m_bShow = shown ? 1 : 0;
    g_generalCalcParam.NoteChanged();
    ApplyTabOptions();
}
