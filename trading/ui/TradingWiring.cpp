#include "trading/ui/TradingWiring.h"

#include "controls/ui/ShowTextDlg.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApp.h"
#include "shell/mainframe/ScriptedUser.h"
#include "shell/ui/PopupRecords.h"
#include "trading/TradeQuoteProcess.h"
#include "trading/TradeSecretStore.h"

#include <QObject>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

struct STradingInstall {
    std::unique_ptr<CTradeSecretStore> secrets;
    std::unique_ptr<CTradeQuoteProcess> process;
    // Receives the sessions' events on the GUI thread (WM_TRADE_EVENT).
    std::unique_ptr<QObject> receiver;
};

std::unique_ptr<STradingInstall> g_trading;

void ShowNotices(const std::string& title, const std::string& text)
{
    // Shown from the event loop, not inside the event's handling, so the
    // login sequence goes on while the window is open.
    QTimer::singleShot(0, [title, text] {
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
    if (!g_trading)
        return;
    CTradeQuoteProcess& process = *g_trading->process;
    CTradeServerData& data = process.ServerData();
    CTradeUserManager& users = data.Users();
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
        process.RemoveAllConnections();
        if (process.AddConnection(std::move(connection)))
            process.ConnectAll();
        return;
    }
}

} // namespace

CTradeQuoteProcess* GetTradeQuoteProcess()
{
    return g_trading ? g_trading->process.get() : nullptr;
}

void InstallTrading(const std::string& dataRoot, const std::string& userFolder)
{
    if (g_trading)
        return;
    const std::string folder = userFolder + "trade/";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    auto install = std::make_unique<STradingInstall>();
    install->secrets = std::make_unique<CTradeSecretStore>(dataRoot, folder);
    install->process = std::make_unique<CTradeQuoteProcess>(folder);
    install->receiver = std::make_unique<QObject>();
    CTradeQuoteProcess* process = install->process.get();
    process->ServerData().SetSecretStore(install->secrets.get());
    process->SetEventSink(
        CTradeEventSink::Make(install->receiver.get(), [process](const STradeEvent& e) { process->OnTradeEvent(e); }));
    auto& services = process->GetServices();
    services.showPopup = [](const std::string& title, const std::string& text) {
        ShowPopupMessage(title, text, POPUP_NOTICE, 0);
    };
    services.showText = &ShowNotices;
    process->ServerData().Load();
    g_trading = std::move(install);

    RegisterScriptedCondition("tradeinstrument", [](const std::string& code) {
        const CTradeQuoteProcess* p = GetTradeQuoteProcess();
        if (!p)
            return false;
        for (const TradeInstrumentField& f : p->Instruments())
            if (std::strncmp(f.InstrumentID, code.c_str(), sizeof f.InstrumentID) == 0)
                return true;
        return false;
    });
    if (const char* user = std::getenv("MORAINE_TRADE_LOGIN"); user && *user)
        QTimer::singleShot(0, [id = std::string(user)] { LogInSavedAccount(id); });
}

void RemoveTrading()
{
    if (!g_trading)
        return;
    RegisterScriptedCondition("tradeinstrument", nullptr);
    // Every session ends first (their threads post nothing more), then what changed is written.
    g_trading->process->RemoveAllConnections();
    g_trading->process->ServerData().Save();
    g_trading.reset();
}
