/*
 * Carries out the main window's commands: it toggles bars and window flags, opens dialogs, brings
 * child windows forward and answers the matching menu state queries. InstallFrameCommandHost
 * collects pointers from the application's globals, creates the single host kept in g_host and
 * hooks it into the frame and the keyboard input. RemoveFrameCommandHost unhooks it again before
 * deleting it. The host only borrows what its sources point to, so it has to be removed while
 * those globals still exist. Command methods that return bool use false for a command that was not
 * handled or could not be carried out.
 */
#include "shell/mainframe/FrameCommandHost.h"

#include "acquisition/DataProcessManager.h"
#include "chartcore/ui/BaseLogicView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/profile/UserInfoManager.h"
#include "formula/FormulaTree.h"
#include "platform/gui/Menu.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/startup/MoraineApp.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/FrameKeyboard.h"
#include "shell/mainframe/MainFrame.h"
#include "foundation/ini/GlobalObjects.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/BaseFrameWnd.h"
#include "shell/ui/QVStatusBar.h"
#include "shell/ui/RunPasswordSetDlg.h"
#include "securities/Securities.h"
#include "shell/ui/SaveScreenDlg.h"
#include "shell/keyboard/WebLinkServices.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "platform/uikit/MdiTabClient.h"

#include <QDesktopServices>
#include <QMainWindow>
#include <QProcess>
#include <QToolBar>
#include <QUrl>

namespace {

// The frame's tool bars by the commands that toggle them.
constexpr UINT kStandardBar = 446, kCycleBar = 501, kDrawingBar = 242;
// This is the Qt object name the bar is searched by. It must match the name given where the bar is
// made, or the toggle finds nothing and returns false.
constexpr const char* kWorkSpaceBarName = "bar183";

CFrameCommandHost* g_host = nullptr;

// Three commands share the drawing bar. A result of 0 means the command toggles no tool bar, which
// both callers use as their test.
UINT ToolBarOfCommand(UINT id)
{
    switch (id) {
    case 23287: return kStandardBar;
    case 23360: return kCycleBar;
    case 23246:
    case 22929:
    case 10008: return kDrawingBar; // the quick command "画线工具"
    default: return 0;
    }
}

// The save-picture dialog on the active window, named after its security.
bool SaveWindowPicture(CMainFrame& frame, CLogicChildWindow* active)
{
    // The child frame that shows the window is what gets drawn.
    CWnd* source = active ? dynamic_cast<CWnd*>(active->m_pFrameWnd) : nullptr;
    QWidget* shown = source ? source->GetWidget() : nullptr;
    // shown is null when there is no active window, so after this test active can be used without
    // a further check. An empty size is turned away because there would be nothing to draw. The
    // result is true even if the user cancels the dialog.
    if (!shown || shown->width() <= 0 || shown->height() <= 0)
        return false;
    CSaveScreenDlg dialog(&frame);
    dialog.m_pSourceWnd = source;
    dialog.m_strBaseName = active->m_pSecurity ? active->m_pSecurity->GetCode() : std::string();
    dialog.m_nCurWidth = shown->width();
    dialog.m_nCurHeight = shown->height();
    dialog.DoModal();
    return true;
}

} // namespace

CFrameCommandHost::CFrameCommandHost(CMainFrame& frame, SFrameCommandSources sources)
    : m_frame(frame), m_sources(std::move(sources)), m_table(*this, m_tools)
{
    // A stored value outside the three modes is pulled to the nearest one, for example 7 becomes
    // 2.
    if (m_sources.settings)
        m_table.SetStatusBarMode(std::clamp(m_sources.settings->GetInt(SET_STATUS_BAR_MODE), 0, 2));
    if (CQVStatusBar* bar = m_frame.StatusBar())
        m_table.SetStatusBarRows(static_cast<int>(bar->Settings().m_nTotalRows));
    // Made last because it is handed this host, which by now has its table set to the stored mode
    // and the bar's row count.
    m_keyboard = std::make_unique<CFrameKeyboard>(m_frame, *this);
}

CFrameCommandHost::~CFrameCommandHost()
{
    // Both steps run in the destructor's body, while m_table and m_tools still exist. The keyboard
    // goes first because it was given a reference to this host.
    m_keyboard.reset();
    m_tools.DestroyToolWindows();
}

// ---------------------------------------------------------------- frame commands

bool CFrameCommandHost::ExecuteFrameCommand(unsigned id)
{
    // Tool bar commands are taken out first, so the switch below does not see them.
    if (const UINT bar = ToolBarOfCommand(id))
        return ToggleToolBar(bar);
    switch (id) {
    case 23244: return ToggleWorkSpaceBar();
    // Counts as handled even when the workspace has no quote list and nothing happens.
    case 23362: GoToQuoteList(); return true;
    case ID_FULL_SCREEN_TOGGLE: m_frame.ToggleFullScreen(); return true;
    case ID_LOCK_MAIN_WINDOW: m_frame.LockMainWindow(); return true;
    case 23485: {
        CRunPassWordSetDlg dialog(&m_frame);
        dialog.DoModal();
        return true;
    }
    case 23321: return SaveWindowPicture(m_frame, m_frame.GetActiveChildWindow());
    case ID_APP_ABOUT: {
        CAboutDlg about({g_strProductTitle, g_strEditionName, g_strWebAddress, g_strServiceNumber}, &m_frame);
        about.DoModal();
        return true;
    }
    case 32854: m_frame.OnOptions(); return true;
    case ID_SELECT_BLOCK: return SelectBlockInQuoteList();
    case 23464: return ToggleTopMost();
    case 23277:
        if (CMdiTabClient* tabs = m_frame.TabClient())
            tabs->ActivateNext();
        return true;
    case 32795:
        if (!m_sources.settings)
            return false;
        // The new value is stored before the frame reloads its settings, and the panel is applied
        // after that. In another order the frame would act on the old value.
        m_sources.settings->SetInt(SET_OPEN_MANAGER_PANEL, m_sources.settings->GetInt(SET_OPEN_MANAGER_PANEL) ? 0 : 1);
        m_frame.ReloadFrameSettings();
        m_frame.ApplyManagementPanel();
        return true;
    case 23053:
    case 23054:
        if (!g_pDataProcessManager)
            return false;
        if (id == 23053)
            g_pDataProcessManager->DriverProcess().OpenDriver();
        else
            g_pDataProcessManager->DriverProcess().CloseDriver();
        return true;
    case 23240:
    case 23241:
    case 23466:
        if (!g_pDataProcessManager)
            return false;
        // Maps 23240 to window 1, 23241 to 2 and 23466 to 3.
        g_pDataProcessManager->DriverProcess().ShowDriverWindow(id == 23240 ? 1 : id == 23241 ? 2 : 3);
        return true;
    default: return false; // languages... come with their parts of the frame
    }
}

bool CFrameCommandHost::RunSubsystemCommand(unsigned id)
{
    // Registered handlers get the command first, with the active window's security as context or
    // null when no window is active. Only if none of them takes it does the chart page below have
    // its turn.
    if (CLogicChildWindow* active = m_frame.GetActiveChildWindow();
        RunRegisteredSubsystemCommand(id, active ? active->GetSecurity() : nullptr))
        return true;
    if (id == 23231) {
        // The base information page of the active chart (the quote list's popup comes with the list).
        CLogicChildWindow* active = m_frame.GetActiveChildWindow();
        // Any link of this chain may be missing: no active window, no logic view, or a view that
        // is no chart. The command then ends as not handled.
        CBaseLogicView* logic = active ? active->m_pLogicView : nullptr;
        if (IKeyboardChartView* chart = logic ? logic->GetKeyboardChartView() : nullptr) {
            chart->ShowBaseInfoPage();
            return true;
        }
    }
    return false;
}

void CFrameCommandHost::GoToQuoteList()
{
    // "动态显示牌" is the quote list: the active one, the one a chart follows,
    // or the workspace's first.
    CLogicChildWindow* active = m_frame.GetActiveChildWindow();
    if (active && active->m_wKind == CWK_QUOTE_LIST)
        return;
    // A chart that is linked to a list leads to that list even if it is not the workspace's first.
    // Other windows and unlinked charts fall through to the search.
    CLogicChildWindow* list = active && active->m_wKind == CWK_CHART ? active->m_pLinkedListWindow : nullptr;
    if (!list)
        if (CLogicWorkSpace* live = m_frame.WorkSpaces() ? m_frame.WorkSpaces()->GetLiveWorkSpace() : nullptr)
            list = live->FindFirstOfKind(CWK_QUOTE_LIST);
    if (list)
        m_frame.ActivateChildWindow(list);
}

bool CFrameCommandHost::ToggleToolBar(UINT barId)
{
    // The bar is looked up first so that an id the frame has no bar for is reported as not
    // handled.
    if (!m_frame.CommandBars().FindToolBar(barId))
        return false;
    m_frame.CommandBars().ShowToolBar(barId, !m_frame.CommandBars().IsToolBarVisible(barId));
    return true;
}

bool CFrameCommandHost::IsWorkSpaceBarShown() const
{
    QWidget* w = m_frame.GetWidget();
    QToolBar* bar = w ? w->findChild<QToolBar*>(kWorkSpaceBarName) : nullptr;
    // isHidden looks at the bar's own state, so the check mark is right even while the frame
    // itself is not visible.
    return bar && !bar->isHidden();
}

bool CFrameCommandHost::ToggleWorkSpaceBar()
{
    QWidget* w = m_frame.GetWidget();
    QToolBar* bar = w ? w->findChild<QToolBar*>(kWorkSpaceBarName) : nullptr;
    if (!bar)
        return false;
    // Uses the same test as IsWorkSpaceBarShown, so toggle and check mark agree. The new state is
    // also stored as a setting when there are settings.
    const bool show = bar->isHidden();
    bar->setVisible(show);
    if (m_sources.settings)
        m_sources.settings->SetInt(SET_SHOW_WORKSPACE_BAR, show ? 1 : 0);
    return true;
}

bool CFrameCommandHost::ToggleTopMost()
{
    QWidget* w = m_frame.GetWidget();
    if (!w)
        return false;
    // Has to be read before the flag changes, since that change hides the window. A frame that was
    // hidden before stays hidden.
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    if (visible)
        w->show(); // changing the flags hides the window
    return true;
}

bool CFrameCommandHost::OnUpdateFrameCommand(CCmdUI* cmdUI)
{
    const UINT id = cmdUI->m_nID;
    // Command 22929 toggles the drawing bar but gets no check mark; it goes on to the tests below.
    if (const UINT bar = ToolBarOfCommand(id); bar && id != 22929) {
        cmdUI->SetCheck(m_frame.CommandBars().IsToolBarVisible(bar) ? 1 : 0);
        return true;
    }
    // Greyed commands are settled before the switch, so an entry marked so in the table stays
    // disabled whatever the cases below would say.
    if (const SFrameCommand* entry = CMainFrameCommandTable::Find(id); entry && entry->kind == FrameCommandKind::Greyed) {
        cmdUI->Enable(FALSE);
        return true;
    }
    switch (id) {
    case 23244: cmdUI->SetCheck(IsWorkSpaceBarShown() ? 1 : 0); return true;
    case 23468:
        cmdUI->SetCheck(m_sources.settings && m_sources.settings->GetInt(SET_MONITOR_CLIPBOARD) != 0 ? 1 : 0);
        return true;
    case 23464:
        cmdUI->SetCheck(m_frame.GetWidget() && m_frame.GetWidget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        return true;
    case 23265:
    case 23266:
    // The three ids stand in mode order: 23266 - 23265 = 1, so that item is checked in mode 1.
    case 23267: cmdUI->SetCheck(static_cast<int>(id - 23265) == m_table.GetStatusBarMode() ? 1 : 0); return true;
    case 23053:
    case 23054: {
        const bool open = g_pDataProcessManager && g_pDataProcessManager->DriverProcess().IsDriverOpen();
        // Exactly one of the two commands is enabled at a time. Without a data process manager the
        // driver counts as closed.
        cmdUI->Enable(id == 23053 ? !open : open);
        return true;
    }
    default: return false;
    }
}

bool CFrameCommandHost::SelectBlockInQuoteList()
{
    // The workspace's quote list comes forward (one is opened when it has
    // none) and its grid picks the block.
    CLogicWorkSpace* live = m_frame.WorkSpaces() ? m_frame.WorkSpaces()->GetLiveWorkSpace() : nullptr;
    if (!live)
        return false;
    CLogicChildWindow* list = live->FindFirstOfKind(CWK_QUOTE_LIST);
    // Opening only reports success here, so the new window is fetched by a second search.
    if (!list && live->OpenChildWindow(CWK_QUOTE_LIST))
        list = live->FindFirstOfKind(CWK_QUOTE_LIST);
    CViewFrame* frame = list ? m_frame.FrameOf(list) : nullptr;
    CWnd* view = frame ? frame->GetActiveView() : nullptr;
    // Without a view the call ends before any window is brought forward.
    if (!view)
        return false;
    m_frame.ActivateChildWindow(list);
    // Sent straight to the list's view: the same id sent to the frame would lead back to this
    // method. SendMessage waits, so the view has dealt with it before true is returned.
    view->SendMessage(WM_COMMAND, ID_SELECT_BLOCK, 0);
    return true;
}

// ---------------------------------------------------------------- the table's needs

void CFrameCommandHost::ApplyStatusBarMode(int mode)
{
    // Stores the mode for the next start, where the constructor reads it back, and then applies it
    // to the frame.
    if (m_sources.settings)
        m_sources.settings->SetInt(SET_STATUS_BAR_MODE, mode);
    m_frame.ApplyStatusBarMode(mode);
}

void CFrameCommandHost::SetStatusBarRows(int rows)
{
    if (CQVStatusBar* bar = m_frame.StatusBar()) {
        // The row count goes in first, because the call below works from the bar's settings.
        bar->Settings().m_nTotalRows = static_cast<uint32_t>(rows);
        m_frame.ApplyStatusBarMode(m_table.GetStatusBarMode()); // sets the rows and the bar's height
    }
}

void CFrameCommandHost::ShowSecurityInChart(CSecurities* security)
{
    m_frame.ShowSecurityInChart(security, 0, -1, {}, 0);
}

bool CFrameCommandHost::StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    // Each argument stays a separate list entry, so one with spaces needs no quoting.
    // startDetached does not wait: the program outlives this one, and the result only tells
    // whether it started.
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    // The program itself with its arguments: no shell reads them.
    return QProcess::startDetached(QString::fromStdString(program), list);
}

bool CFrameCommandHost::OpenUrl(const std::string& url)
{
    const QUrl link(QString::fromStdString(url));
    // QUrl gives the scheme in lower case, so capitals in the input pass as well. Text without a
    // scheme has an empty one and is refused, as is every scheme not listed below.
    const QString scheme = link.scheme();
    if (!link.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "file"))
        return false;
    return QDesktopServices::openUrl(link);
}

std::string CFrameCommandHost::GetOrderProgramPath() const
{
    return m_sources.settings ? m_sources.settings->GetString(SET_ORDER_PROGRAM_PATH) : std::string();
}

// ---------------------------------------------------------------- keyboard choices

void CFrameCommandHost::PostFrameCommand(unsigned id)
{
    // Posted rather than sent, so the caller returns first and the command runs later from the
    // message queue.
    m_frame.PostMessage(WM_COMMAND, id, 0);
}

void CFrameCommandHost::OnQuickCommand(unsigned id)
{
    m_frame.OnQuickCommand(id);
}

void CFrameCommandHost::ShowWebPanel(uintptr_t link)
{
    // The panel is a hook that another part fills in; while it is empty the call does nothing.
    if (const SWebLinkServices& web = GetWebLinkServices(); web.showPanel)
        web.showPanel(link);
}

void CFrameCommandHost::ShowRankingOfQuickList(int n)
{
    // The table's command runs only when the quick list could not show the ranking itself.
    if (ShowQuickListRanking(n))
        return;
    m_table.Execute(23021); // the comprehensive ranking, or what it says while it is missing
}

void CFrameCommandHost::ShowFormulaInActiveChart(const std::string& name, int formulaClass)
{
    if (m_sources.formulas)
        m_sources.formulas->ShowInActiveChart(name, formulaClass);
}

// ---------------------------------------------------------------- the running program's host

void InstallFrameCommandHost(CMainFrame& frame, CMoraineApp& app)
{
    // Removing first lets a repeated call replace the old host instead of leaving two hooked in.
    RemoveFrameCommandHost(&frame);
    SMoraineGlobals& g = app.Globals();
    SFrameCommandSources sources;
    // Without a profile the settings stay null. The methods test for that and then skip storing,
    // or return a default.
    sources.settings = g.profile ? &g.profile->Settings() : nullptr;
    sources.securities = g.securities.get();
    sources.blocks = g.blocks.get();
    sources.formulas = g.formulas.get();
    sources.programFolder = app.DataRoot();
    // Ends the folder with a slash so that file names can be appended directly. An empty folder
    // stays empty, since a lone slash would mean the root.
    if (!sources.programFolder.empty() && sources.programFolder.back() != '/')
        sources.programFolder += '/';

    // The wizard's candidates: the master list, the blocks, the formulas and the web links;
    // a chart adds its schemes and pages when it opens the wizard.
    SKeyboardSources keys;
    keys.securities = sources.securities;
    keys.blocks = sources.blocks;
    keys.formulas = sources.formulas;
    keys.settings = sources.settings;
    keys.webLinks = GetWebLinkServices().items;
    // An existing wizard is kept and only gets new sources; one is created when the slot is empty.
    CKeyboardWizard& wizard = g.keyboardWizard ? *g.keyboardWizard : g.keyboardWizard.Create();
    wizard.SetSources(keys);
    SetKeyboardWizard(&wizard);

    // The sources are moved away here, so the wizard's keys above must already have been copied
    // from them. The hooks below follow because they need the finished host.
    g_host = new CFrameCommandHost(frame, std::move(sources));
    frame.SetFrameCommandHandler(g_host);
    SetKeyboardFrame(g_host);
    SetKeyboardItemExecutor(&ExecuteKeyboardChoice);
}

void RemoveFrameCommandHost(CMainFrame* frame)
{
    if (!g_host)
        return;
    // The frame may be null, in which case there is no handler to take back.
    if (frame)
        frame->SetFrameCommandHandler(nullptr);
    // Cleared only if the keyboard still points to this host, so a different one set meanwhile is
    // left alone.
    if (GetKeyboardFrame() == g_host)
        SetKeyboardFrame(nullptr);
    SetKeyboardItemExecutor(nullptr);
    // The wizard's slot stays with the globals; its sources go before them.
    SetKeyboardWizard(nullptr);
    // Comes after the hooks are cleared, as they held this pointer. Setting g_host to null then
    // makes a second removal return at once.
    delete g_host;
    g_host = nullptr;
}

// Null before installation and after removal, so callers have to test the result each time instead
// of keeping it.
CFrameCommandHost* GetFrameCommandHost()
{
    return g_host;
}
