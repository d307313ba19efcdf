/*
 * Owns the remote alert server, client, secret store and dialog in one function-level static, and
 * ties them to the alert system, the user's profile and the frame's command. Installing creates
 * the objects and loads the stored servers before it hooks up the callbacks; removing unhooks the
 * callbacks before it destroys what they use. The dialog is made on first request and refers to
 * the client, so it must go before the client does.
 */
#include "alerts/ui/RemoteAlertWiring.h"

#include "alerts/AlertSys.h"
#include "alerts/remote/RemoteAlertClient.h"
#include "alerts/remote/RemoteAlertServer.h"
#include "alerts/remote/RemoteAlertStore.h"
#include "alerts/ui/RemoteAlertClientDlg.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/secrets/SecretStore.h"
#include "platform/gui/GuiApp.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/startup/GlobalObjectTable.h"

#include <memory>

namespace {

constexpr unsigned kRemoteAlertCommand = 23219; // 远程预警(&A)
const char kIniName[] = "RemoteAlert.ini";
const char kSecretFileName[] = "remote-alert-secrets";
const char kSecretService[] = "moraine-remote-alert";

struct SRemoteAlertInstalled {
    CAlertSys* alerts = nullptr;
    std::string iniPath;
    std::unique_ptr<CSecretStore> secrets;
    std::unique_ptr<RemoteAlertServer> server;
    std::unique_ptr<RemoteAlertClient> client;
    std::unique_ptr<CRemoteAlertClientDlg> dialog;
};

SRemoteAlertInstalled& RemoteAlertInstalled()
{
    static SRemoteAlertInstalled installed;
    return installed;
}

void SaveServers()
{
    SRemoteAlertInstalled& in = RemoteAlertInstalled();
    // Without a profile the path stays empty, and changes to the list then live in memory only.
    if (!in.client || in.iniPath.empty())
        return;
    SaveRemoteAlertServers(in.iniPath, in.secrets.get(), *in.client, StoredRemoteAlertServerNames(in.iniPath));
}

} // namespace

void InstallRemoteAlerts(SMoraineGlobals& g)
{
    SRemoteAlertInstalled& in = RemoteAlertInstalled();
    in.alerts = g.alerts.Get();
    in.server = std::make_unique<RemoteAlertServer>();
    in.client = std::make_unique<RemoteAlertClient>();
    if (g.profile) {
        const std::string folder = g.profile->m_strUserFolder;
        // The names are appended directly, so the user folder must end with a path separator.
        in.iniPath = folder + kIniName;
        in.secrets = std::make_unique<CSecretStore>(kSecretService, folder, folder + kSecretFileName);
        // Loading precedes SetChangedHandler, so servers added while reading the file do not cause
        // it to be written back.
        LoadRemoteAlertServers(in.iniPath, in.secrets.get(), *in.client);
    }
    // Every change of the list is written at once.
    in.client->SetChangedHandler(&SaveServers);
    if (in.alerts) {
        RemoteAlertServer* server = in.server.get();
        // The lambda holds a plain pointer to the server, which is why the publisher must be
        // cleared before the server is destroyed.
        in.alerts->SetResultPublisher([server](const CAlertResultItem& result) { server->PublishResult(result); });
    }
    RegisterSubsystemCommand(kRemoteAlertCommand, [](unsigned, CSecurities*) { return ShowRemoteAlertDialog(); });
}

// Undoes the installation from the outside in: command and publisher first, so nothing new
// arrives, then the dialog, which holds a reference to the client, then the client and the server.
// Each step tolerates a part that was never made.
void RemoveRemoteAlerts()
{
    SRemoteAlertInstalled& in = RemoteAlertInstalled();
    RegisterSubsystemCommand(kRemoteAlertCommand, nullptr);
    if (in.alerts)
        in.alerts->SetResultPublisher(nullptr);
    if (in.dialog)
        in.dialog->DestroyDialog();
    in.dialog.reset();
    // With the handler gone, nothing the client does while closing down can write the server list.
    if (in.client)
        in.client->SetChangedHandler(nullptr);
    in.client.reset();
    in.server.reset();
    in.secrets.reset();
    in.iniPath.clear();
    in.alerts = nullptr;
}

bool ShowRemoteAlertDialog()
{
    SRemoteAlertInstalled& in = RemoteAlertInstalled();
    if (!in.client)
        return false;
    if (!in.dialog)
        in.dialog = std::make_unique<CRemoteAlertClientDlg>(*in.client, AfxGetMainWnd());
    // The dialog object outlives its window: once the window has been closed, the next request
    // creates a new one for the same object.
    if (!in.dialog->IsWindow() && !in.dialog->Create(FALSE))
        return false;
    in.dialog->ShowWindow(SW_RESTORE);
    return true;
}

RemoteAlertClient* GetRemoteAlertClient() { return RemoteAlertInstalled().client.get(); }
RemoteAlertServer* GetRemoteAlertServer() { return RemoteAlertInstalled().server.get(); }
CRemoteAlertClientDlg* GetRemoteAlertClientDlg() { return RemoteAlertInstalled().dialog.get(); }
