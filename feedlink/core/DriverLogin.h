#pragma once
// What the driver's login window does, without the window: the settings of
// Server.ini, the server list with its update from the web, the user name and
// password, connecting and disconnecting the session, and the status line. The
// login window shows it (LoginView); without a desktop the driver runs it on
// its own, connecting at open when Server.ini says AutoConnect=1.

#include "feedlink/core/DriverSettings.h"
#include "feedlink/core/FeedSession.h"
#include "feedlink/core/ProxyPasswordStore.h"
#include "feedlink/core/ServerList.h"

#include <memory>
#include <string>
#include <vector>

class LoginView {
public:
    virtual ~LoginView() = default;
    virtual void ShowLoginStatus(const std::string& text) = 0;
    // A connection exists (the button reads "断开主站") or not ("连接主站").
    virtual void ConnectionChanged(bool connected) = 0;
    virtual void ServersChanged() = 0;
    // The login was accepted: the window hides.
    virtual void LoginAccepted() {}
    // The connection went or was closed: a running download stops with this text.
    virtual void StopDownload(const std::string& status) {}
};

class DriverLogin : private SessionObserver {
public:
    static constexpr int kNoServer = -1;

    DriverLogin(FeedSession& session, std::string dataRoot, std::unique_ptr<ProxyPasswordStore> passwords);
    ~DriverLogin() override;
    DriverLogin(const DriverLogin&) = delete;
    DriverLogin& operator=(const DriverLogin&) = delete;

    void SetView(LoginView* view) { m_view = view; }

    // Server.ini: the settings, then the server list of ResetServerList. False
    // when the file cannot be made (no User folder): no settings, no servers.
    bool LoadServerIni();
    bool SaveServerIni();
    // The start login and server list; the first server selected.
    void ResetServerList();
    // The server chosen at start: CurrServer when below the last index, else the last.
    int StartSelection() const;

    // The connect button: disconnects a connection, else connects to server
    // `selected` of the list (the user is told when none is selected).
    void ConnectToServer(int selected);
    void Disconnect();
    bool HasConnection() const { return m_session.ConnectionState() != ConnectionSocket::kIdle; }
    // The update button: refused while connected; else the list is fetched
    // from the https address of the settings (by the caller's timer, through
    // UpdateServerList).
    bool BeginServerListUpdate();
    void UpdateServerList();

    // Status line text (also shown by the view).
    void ShowStatus(const std::string& text) override;
    const std::string& Status() const { return m_status; }

    DriverSettings& Settings() { return m_settings; }
    ProxySettings& Proxy() { return m_settings.proxy; }
    const std::vector<ServerEntry>& Servers() const { return m_servers; }
    ProxyPasswordStore& Passwords() { return *m_passwords; }
    FeedSession& Session() { return m_session; }
    bool HasSettingsFile() const { return m_ini.HasFile(); }

    // The fields of the window.
    std::string user;
    std::string password;
    bool savePassword = true;
    bool autoReconnect = true;

private:
    void LoginAccepted() override;
    void ConnectionLost() override;
    void ConnectionEnded() override;

    FeedSession& m_session;
    std::string m_dataRoot;
    std::unique_ptr<ProxyPasswordStore> m_passwords;
    IniFile m_ini;
    DriverSettings m_settings;
    std::vector<ServerEntry> m_servers;
    std::string m_status;
    LoginView* m_view = nullptr;
};
