/*
 * Builds the trading subsystem, connects it to the application's commands and scripted conditions,
 * and takes it down again. InstallTrading assembles and loads everything in a local object,
 * publishes it in g_trading and then registers the handlers. RemoveTrading unregisters them first,
 * then closes the window, ends the connections, saves and destroys the rest. The trading window
 * and its pane are made on demand by ShowTradeWindowPane, which the login command calls.
 */
#include "trading/ui/TradingWiring.h"

#include "controls/ui/ShowTextDlg.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/uikit/DockingPaneManager.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApp.h"
#include "shell/mainframe/ScriptedUser.h"
#include "shell/ui/PopupRecords.h"
#include "trading/TradeQuoteProcess.h"
#include "trading/TradeSecretStore.h"
#include "trading/ui/TradeAccountLoginDlg.h"
#include "trading/ui/TradeAccountSetDlg.h"
#include "trading/ui/TradeWindow.h"
#include "trading/ui/TrustSetDlg.h"

#include <QMainWindow>
#include <QTabWidget>

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// The order of the members matters, as they are destroyed from last to first: the window goes
// before the process it is subscribed to, and the process before the secret store it was given.
struct STradingInstall {
    std::unique_ptr<CTradeSecretStore> secrets;
    std::unique_ptr<CTradeQuoteProcess> process;
    // Receives the sessions' events on the GUI thread (WM_TRADE_EVENT).
    std::unique_ptr<QObject> receiver;
    // The trading window, made at the first login; it goes before the process.
    std::unique_ptr<CTradeWindow> window;
};

constexpr unsigned kLoginCommand = 23469;
constexpr unsigned kSettingsCommand = 23471;
constexpr unsigned kOrderProgramsCommand = 23232;
// The trading window's docking pane.
constexpr UINT kTradePaneId = 23469;

// Null before InstallTrading and after RemoveTrading, so it also tells whether trading is
// installed.
std::unique_ptr<STradingInstall> g_trading;

void ShowNotices(const std::string& title, const std::string& text)
{
    // Shown from the event loop, not inside the event's handling, so the
    // login sequence goes on while the window is open.
    QTimer::singleShot(0, [title, text] {
        // Title and text were captured by value, because ShowNotices has returned by the time this
        // runs.
        CShowTextDlg dlg(AfxGetMainWnd());
        dlg.m_strCaption = title;
        dlg.m_strText = text;
        dlg.m_bEditable = FALSE;
        dlg.DoModal();
    });
}

// The test hook: the saved account of that user id, logged in as the login dialog does.
void LogInSavedAccount(const std::string& userId)
{
    // The call comes through a timer, so trading may have been removed in between.
    if (!g_trading)
        return;
    CTradeQuoteProcess& process = *g_trading->process;
    CTradeServerData& data = process.ServerData();
    CTradeUserManager& users = data.Users();
    // The first account with this user id is used, and the return at the end of the loop body
    // leaves later ones alone. An unknown id does nothing.
    for (int i = 0; i < users.m_accounts.GetCount(); ++i) {
        CTradeUserAccount* account = users.m_accounts.GetAccount(i);
        if (!account || account->GetUserId() != userId)
            continue;
        auto connection = std::make_unique<CTradeConnectObj>();
        connection->m_strUserId = account->GetUserId();
        connection->m_strPassword = account->GetPassword();
        connection->m_pServerGroup = data.FindServerGroup(account->m_strServerGroup);
        // The login dialog marks the configuration for the exit's save when it opens.
        data.SetModified();
        // Old connections go first, so that ConnectAll deals with the new one alone.
        process.RemoveAllConnections();
        if (process.AddConnection(std::move(connection)))
            process.ConnectAll();
        return;
    }
}

// The configuration is written when a dialog that changes it closes, not only at exit.
void SaveTradingConfiguration()
{
    if (g_trading)
        g_trading->process->ServerData().Save();
}

bool ShowTradeWindowPane()
{
    CMainFrame* frame = GetMainFrame();
    if (!g_trading || !frame)
        return false;
    CDockingPaneManager& panes = frame->DockingManager();
    CDockingPane* pane = panes.FindPane(kTradePaneId);
    // Pane and window belong together: when either is missing, a leftover pane is destroyed and
    // both are made anew. When both exist, the pane is simply shown.
    if (!pane || !g_trading->window) {
        if (pane)
            panes.DestroyPane(pane);
        g_trading->window = std::make_unique<CTradeWindow>(*g_trading->process);
        pane = panes.CreatePane(kTradePaneId, CRect(0, 0, 900, 240), CTradeWindow::kTitle);
        if (!pane || !g_trading->window->CreateWindow(frame))
            return false;
        panes.AttachWindow(pane, g_trading->window.get());
        // The pane gets a third of the main window's height but at least 240: a height of 900
        // gives 300, a height of 600 gives 240.
        if (QMainWindow* main = panes.MainWindow()) {
            main->addDockWidget(Qt::BottomDockWidgetArea, pane->Widget());
            // Tall enough for a few rows of each list.
            main->resizeDocks({pane->Widget()}, {std::max(240, main->height() / 3)}, Qt::Vertical);
        }
    }
    panes.ShowPane(pane);
    return true;
}

bool IsLoggedIn(const CTradeQuoteProcess& process)
{
    // One connection logged in is enough, even while others are still connecting.
    for (int i = 0; i < process.GetConnectionCount(); ++i)
        if (process.GetConnection(i)->m_nState == CTradeConnectObj::kLoggedIn)
            return true;
    return false;
}

// Returns false only when trading is not installed; a cancelled dialog still returns true.
bool RunLogin()
{
    if (!g_trading)
        return false;
    CTradeQuoteProcess& process = *g_trading->process;
    // Logged in already: the trading window comes forward.
    if (IsLoggedIn(process) && ShowTradeWindowPane())
        return true;
    // Also reached when an account is logged in but the pane could not be shown.
    CTradeAccountLoginDlg dlg(process, AfxGetMainWnd());
    const int result = dlg.DoModal();
    // Saved after a cancel too, since the dialog may have changed the configuration before it was
    // closed.
    SaveTradingConfiguration();
    // Tests for connections, not for finished logins: those may still be under way, and the window
    // follows them through its events.
    if (result == IDOK && process.GetConnectionCount() > 0)
        ShowTradeWindowPane();
    return true;
}

bool RunAccountSettings()
{
    if (!g_trading)
        return false;
    CTradeAccountSetDlg dlg(g_trading->process->ServerData(), AfxGetMainWnd());
    dlg.DoModal();
    SaveTradingConfiguration();
    return true;
}

bool RunOrderPrograms()
{
    // A reference to the global settings, not a copy, so SettleDefault below works on the settings
    // themselves.
    CTrustExeParam& programs = g_generalCalcParam.m_trustSet;
    CTrustSetDlg dlg(
        programs,
        [](const std::string& path) {
            // The host is looked up when a program is started, and without one the request is
            // dropped.
            if (CFrameCommandHost* host = GetFrameCommandHost())
                host->Table().StartOrderProgram(path);
        },
        AfxGetMainWnd());
    if (dlg.DoModal() == IDOK)
        CTrustSetDlg::SettleDefault(programs);
    // Runs after OK and cancel alike.
    g_generalCalcParam.NoteChanged();
    return true;
}

} // namespace

CTradeQuoteProcess* GetTradeQuoteProcess()
{
    // The pointer stays owned by g_trading: callers must check it for null and not keep it beyond
    // RemoveTrading.
    return g_trading ? g_trading->process.get() : nullptr;
}

void InstallTrading(const std::string& dataRoot, const std::string& userFolder)
{
    if (g_trading)
        return;
    // userFolder must end with a slash: "data/" gives "data/trade/", whereas "data" would give
    // "datatrade/".
    const std::string folder = userFolder + "trade/";
    // Only the last level is created, with access for the owner alone. A folder that already
    // exists is fine; on another error g_trading stays null and no command is registered.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    auto install = std::make_unique<STradingInstall>();
    install->secrets = std::make_unique<CTradeSecretStore>(dataRoot, folder);
    install->process = std::make_unique<CTradeQuoteProcess>(folder);
    install->receiver = std::make_unique<QObject>();
    CTradeQuoteProcess* process = install->process.get();
    // The store is set ahead of Load, so it is in place when the saved data is read.
    process->ServerData().SetSecretStore(install->secrets.get());
    // The callback holds a bare pointer to the process, so the receiver must not outlive it; the
    // member order of STradingInstall sees to that.
    process->SetEventSink(
        CTradeEventSink::Make(install->receiver.get(), [process](const STradeEvent& e) { process->OnTradeEvent(e); }));
    auto& services = process->GetServices();
    services.showPopup = [](const std::string& title, const std::string& text) {
        ShowPopupMessage(title, text, POPUP_NOTICE, 0);
    };
    services.showText = &ShowNotices;
    process->ServerData().Load();
    process->ListColumns().Load();
    // Published only after both loads, so the handlers registered below find the saved data in
    // place.
    g_trading = std::move(install);
    RegisterSubsystemCommand(kLoginCommand, [](unsigned, CSecurities*) { return RunLogin(); });
    RegisterSubsystemCommand(kSettingsCommand, [](unsigned, CSecurities*) { return RunAccountSettings(); });
    RegisterSubsystemCommand(kOrderProgramsCommand, [](unsigned, CSecurities*) { return RunOrderPrograms(); });

    RegisterScriptedCondition("tradeinstrument", [](const std::string& code) {
        const CTradeQuoteProcess* p = GetTradeQuoteProcess();
        if (!p)
            return false;
        // The comparison is bounded by the field's size, so an id that fills the field without a
        // closing zero is handled. It is not a prefix match: "ab" does not find "ab12".
        for (const TradeInstrumentField& f : p->Instruments())
            if (std::strncmp(f.InstrumentID, code.c_str(), sizeof f.InstrumentID) == 0)
                return true;
        return false;
    });
    RegisterScriptedCondition("traderows", [](const std::string& arg) {
        // "TAB:N": the trading window shows that tab with N rows.
        const size_t colon = arg.find(':');
        if (!g_trading || !g_trading->window || colon == std::string::npos)
            return false;
        // For "1:5", tab 1 must be in front and its list hold exactly 5 rows. A tab number out of
        // range gives a null view and so false.
        CTradeWindow& window = *g_trading->window;
        const int tab = std::atoi(arg.substr(0, colon).c_str());
        const CTradeBaseFormView* view = window.View(tab);
        const bool shown = window.Tabs() && window.Tabs()->currentIndex() == tab;
        return shown && view && view->List() && view->List()->GetItemCount() == std::atoi(arg.c_str() + colon + 1);
    });
    RegisterScriptedCondition("tradecell", [](const std::string& arg) {
        // "TAB:TEXT": a cell of that tab's list reads TEXT.
        const size_t colon = arg.find(':');
        if (!g_trading || !g_trading->window || colon == std::string::npos)
            return false;
        const CTradeBaseFormView* view = g_trading->window->View(std::atoi(arg.substr(0, colon).c_str()));
        const CTradeListCtrl* list = view ? view->List() : nullptr;
        // Split at the first colon, so the text may contain more: "3:10:15:00" looks on tab 3 for
        // a cell reading exactly "10:15:00". The tab need not be in front.
        const std::string text = arg.substr(colon + 1);
        for (int row = 0; list && row < list->GetItemCount(); ++row)
            for (int col = 0; col < list->GetColumnCount(); ++col)
                if (list->GetItemText(row, col) == text)
                    return true;
        return false;
    });
    RegisterScriptedCondition("tradetab", [](const std::string& arg) {
        // Brings a tab of the trading window forward; true once it is in front.
        if (!g_trading || !g_trading->window || !g_trading->window->Tabs())
            return false;
        // ShowTab ignores disabled tabs, so the index is read back afterwards instead of assuming
        // that the switch worked.
        g_trading->window->ShowTab(std::atoi(arg.c_str()));
        return g_trading->window->Tabs()->currentIndex() == std::atoi(arg.c_str());
    });
    // An unset or empty variable does nothing. The id is copied into the timer's lambda, and the
    // login runs from the event loop, once this function has returned.
    if (const char* user = std::getenv("MORAINE_TRADE_LOGIN"); user && *user)
        QTimer::singleShot(0, [id = std::string(user)] { LogInSavedAccount(id); });
}

void RemoveTrading()
{
    if (!g_trading)
        return;
    // Conditions and commands are cleared first, since their handlers reach into g_trading, which
    // is taken apart below.
    RegisterScriptedCondition("tradeinstrument", nullptr);
    RegisterScriptedCondition("traderows", nullptr);
    RegisterScriptedCondition("tradetab", nullptr);
    RegisterScriptedCondition("tradecell", nullptr);
    for (unsigned id : {kLoginCommand, kSettingsCommand, kOrderProgramsCommand})
        RegisterSubsystemCommand(id, nullptr);
    // The window unsubscribes from the process in its destructor, so the process must still exist.
    // Its views were given ListColumns, which is saved once they are gone.
    g_trading->window.reset();
    g_trading->process->ListColumns().Save();
    // Every session ends first (their threads post nothing more), then what changed is written.
    g_trading->process->RemoveAllConnections();
    g_trading->process->ServerData().Save();
    // Destroys what is left: the receiver, then the process, then the secret store that the Save
    // above could still use.
    g_trading.reset();
}
