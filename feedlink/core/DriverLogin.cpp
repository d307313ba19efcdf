/*
 * Carries the login window's actions to the session and the session's notices back to a view that
 * may be absent. LoadServerIni fills the settings, from which ResetServerList takes the login and
 * the server list; ConnectToServer then hands the proxy and the chosen server to the session. The
 * session reports through the observer methods, for which this object registers in its constructor
 * and deregisters in its destructor, so the session must outlive it.
 */
#include "feedlink/core/DriverLogin.h"

#include "feedlink/core/HttpGetText.h"
#include "feedlink/core/SessionTexts.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"

DriverLogin::DriverLogin(FeedSession& session, std::string dataRoot, std::unique_ptr<ProxyPasswordStore> passwords)
    : m_session(session), m_dataRoot(std::move(dataRoot)), m_passwords(std::move(passwords))
{
    // Built from the member, since the parameter has already been moved from.
    if (!m_passwords)
        m_passwords = std::make_unique<ProxyPasswordStore>(m_dataRoot);
    user = password = m_settings.loginWord;
    m_session.SetObserver(this);
}

DriverLogin::~DriverLogin()
{
    m_session.SetObserver(nullptr);
}

void DriverLogin::ShowStatus(const std::string& text)
{
    m_status = text;
    if (m_view)
        m_view->ShowLoginStatus(text);
}

// On false the settings, login and server list stay as they were.
bool DriverLogin::LoadServerIni()
{
    if (!m_ini.SetPath(ServerIniPath(m_dataRoot), true))
        return false;
    ::LoadServerIni(m_ini, m_settings, m_passwords.get());
    ResetServerList();
    return true;
}

bool DriverLogin::SaveServerIni()
{
    return ::SaveServerIni(m_ini, m_settings, m_passwords.get());
}

// Also drops a list fetched by UpdateServerList and a user name or password typed since, because
// both come from the settings again.
void DriverLogin::ResetServerList()
{
    user = password = m_settings.loginWord;
    m_servers = m_settings.StartServers();
    if (m_view)
        m_view->ServersChanged();
}

// With six servers, CurrServer 3 gives 3 and 9 gives 5. A negative value passes through, and
// ConnectToServer then asks the user to choose.
int DriverLogin::StartSelection() const
{
    if (m_servers.empty())
        return kNoServer;
    const int last = static_cast<int>(m_servers.size()) - 1;
    return m_settings.currServer < last ? m_settings.currServer : last;
}

void DriverLogin::ConnectToServer(int selected)
{
    if (HasConnection()) {
        Disconnect();
        return;
    }
    if (m_servers.empty())
        return;
    if (selected < 0 || selected >= static_cast<int>(m_servers.size())) {
        QVMessageBox("请选择服务器！", MB_OK | MB_ICONERROR);
        return;
    }
    const ServerEntry& server = m_servers[static_cast<size_t>(selected)];
    // Set before Connect, which creates the socket and gives it the proxy at that moment.
    m_session.SetProxy(m_settings.proxy);
    m_session.Connect(server.address, static_cast<uint16_t>(server.port), user, password, autoReconnect);
    if (m_view)
        m_view->ConnectionChanged(true);
}

void DriverLogin::Disconnect()
{
    m_session.Disconnect();
    if (m_view) {
        m_view->ConnectionChanged(false);
        m_view->StopDownload(session_text::kServerGone);
    }
    ShowStatus("连接已断开！");
}

bool DriverLogin::BeginServerListUpdate()
{
    if (HasConnection()) {
        ShowStatus("请断开主站后，再更新！");
        return false;
    }
    ShowStatus("正在更新列表，请稍后...");
    return true;
}

void DriverLogin::UpdateServerList()
{
    // Checked again, as a connection may have been started since BeginServerListUpdate.
    if (HasConnection())
        return;
    // The list names the servers the password is sent to: it is taken only
    // from an address the user set, and only over https.
    const std::string& url = m_settings.serverListUrl;
    if (url.empty()) {
        ShowStatus("更新列表失败！未设置主站列表地址(Server.ini [SERVERSET] ServerListUrl)");
        return;
    }
    if (url.rfind("https://", 0) != 0) {
        ShowStatus("更新列表失败！主站列表只从https地址更新");
        return;
    }
    const HttpText page = HttpGetText(url, kDriverHostKind, kDriverVersion);
    // Parsed into a list of its own, so a failed or abandoned update leaves the current servers in
    // place.
    std::vector<ServerEntry> servers;
    switch (ParseServerListPage(GbkToUtf8(page.text), servers)) {
    case ServerListPage::failed: ShowStatus("更新列表失败！"); return;
    case ServerListPage::abandoned: return;
    case ServerListPage::replaced: break;
    }
    m_servers = std::move(servers);
    if (m_view)
        m_view->ServersChanged();
    ShowStatus("更新列表完成！");
}

void DriverLogin::LoginAccepted()
{
    if (m_view)
        m_view->LoginAccepted();
}

// ConnectionChanged is not called here, unlike in ConnectionEnded: the session keeps its socket
// after a loss, so the button still has a connection to close.
void DriverLogin::ConnectionLost()
{
    if (m_view)
        m_view->StopDownload(session_text::kServerGone);
}

void DriverLogin::ConnectionEnded()
{
    if (m_view) {
        m_view->ConnectionChanged(false);
        m_view->StopDownload(session_text::kServerGone);
    }
}
