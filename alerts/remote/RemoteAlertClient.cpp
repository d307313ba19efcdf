/*
 * Keeps a list of server entries and runs at most one socket for each. ConnectServer stores a
 * socket in the entry and starts it; once it connects, the socket finds its own entry through
 * FindServer and sends the login from the data there. Frames that come back are decoded and their
 * status or record count goes into the same entry, where StateText reads the status. The entry
 * owns its socket, while the socket only refers back to the client.
 */
#include "alerts/remote/RemoteAlertClient.h"

#include "alerts/remote/FrameCutter.h"

namespace N_ALERT {

CServerSocket::CServerSocket(RemoteAlertClient& client) : m_client(client) {}

BOOL CServerSocket::SendFrame(std::string frame)
{
    // This test comes first because the flags word at offset 4 is read and may be rewritten below.
    if (frame.size() < kMinFrameLength)
        return FALSE;
    // For example, flags of 0x0080 lack one of the two bits, so the word becomes 0x2080. A login
    // frame already carries both and goes out unchanged.
    const uint32_t flags = ReadU32LE(frame.data() + 4);
    if ((flags & kRemoteClientFlags) != kRemoteClientFlags)
        WriteU32LE(frame.data() + 4, flags | kRemoteClientFlags);
    if (!QueueSend(frame)) {
        Disconnect(reasonLost);
        return FALSE;
    }
    // A flush result of 0 still counts as success; only a negative one is a failure.
    return FlushSendBuffer() >= 0;
}

BOOL CServerSocket::IsValidFrameHeader(std::string_view head)
{
    // The length word counts the head too, so 0 to 13 cannot be right. The caller must pass at
    // least four bytes.
    return ReadU32LE(head.data()) >= kRemoteFrameHeadSize;
}

BOOL CServerSocket::OnFrame(std::string_view frame)
{
    // Copied before the entry lookup, so LastFrame also shows frames that are then ignored.
    m_lastFrame.assign(frame);
    RemoteAlertServerEntry* entry = m_client.FindServer(this);
    if (!entry)
        return TRUE;
    SRemoteServerFrame decoded = DecodeRemoteServerFrame(frame);
    switch (decoded.kind) {
    case SRemoteServerFrame::loginResult:
        // Stored as signed because the same field holds the local values -1 and -2. Any status but
        // 0 also takes back an earlier acceptance.
        entry->m_nLoginStatus = static_cast<int32_t>(decoded.status);
        m_bVerified = decoded.status == 0;
        break;
    case SRemoteServerFrame::alertList:
        // Lists from a server that has not accepted this login are not taken.
        if (m_bVerified) {
            // The cast makes the wrap explicit: 65530 plus 10 records gives 4.
            entry->m_nAlertCount = static_cast<uint16_t>(entry->m_nAlertCount + decoded.records.size());
            m_client.OnAlertRecords(*entry, decoded.records);
        }
        break;
    case SRemoteServerFrame::ignored: break;
    }
    return TRUE;
}

void CServerSocket::OnConnected(int error, bool)
{
    // Each connect starts unverified, so after a reconnect no alert list is taken until the new
    // login is accepted.
    m_bVerified = false;
    if (error != 0)
        return;
    if (RemoteAlertServerEntry* entry = m_client.FindServer(this))
        SendFrame(MakeRemoteLoginFrame(entry->m_strUser, entry->m_strPassword));
}

void CServerSocket::OnDisconnected(int, bool) { m_bVerified = false; }

} // namespace N_ALERT

RemoteAlertClient::RemoteAlertClient() = default;

RemoteAlertClient::~RemoteAlertClient() = default;

// The list keeps ownership. Entries live on the heap, so the pointer outlasts growth of the list
// but not the removal of its entry.
RemoteAlertServerEntry* RemoteAlertClient::ServerAt(size_t index) const
{
    return index < m_servers.size() ? m_servers[index].get() : nullptr;
}

size_t RemoteAlertClient::AddServer(std::string name, std::string host, uint16_t port, std::string user,
                                    std::string password)
{
    auto entry = std::make_unique<RemoteAlertServerEntry>();
    entry->m_strName = std::move(name);
    entry->m_strHost = std::move(host);
    entry->m_nPort = port;
    entry->m_strUser = std::move(user);
    entry->m_strPassword = std::move(password);
    m_servers.push_back(std::move(entry));
    Changed();
    return m_servers.size() - 1;
}

bool RemoteAlertClient::ModifyServer(size_t index, std::string name, std::string host, uint16_t port,
                                     std::string user, std::string password)
{
    RemoteAlertServerEntry* entry = ServerAt(index);
    if (!entry)
        return false;
    // Noted before DisconnectServer clears the pointer. The old socket goes before host and login
    // change, so it cannot log in with the new data.
    const bool wasConnected = entry->m_pConnection != nullptr;
    if (wasConnected)
        DisconnectServer(index);
    entry->m_strName = std::move(name);
    entry->m_strHost = std::move(host);
    entry->m_nPort = port;
    entry->m_strUser = std::move(user);
    entry->m_strPassword = std::move(password);
    if (wasConnected) {
        // DisconnectServer has set -2, which would read as a disconnect by the user. If the new
        // host is empty or the port 0, ConnectServer does nothing and the entry stays unconnected
        // with -1.
        entry->m_nLoginStatus = -1;
        ConnectServer(index);
    }
    Changed();
    return true;
}

bool RemoteAlertClient::RemoveServer(size_t index)
{
    if (index >= m_servers.size())
        return false;
    // Destroys the entry together with its socket. Later entries move down by one, so indexes held
    // by a caller must be looked up again.
    m_servers.erase(m_servers.begin() + static_cast<std::ptrdiff_t>(index));
    Changed();
    return true;
}

int RemoteAlertClient::FindServerByName(const std::string& name) const
{
    for (size_t i = 0; i < m_servers.size(); ++i)
        if (m_servers[i]->m_strName == name)
            return static_cast<int>(i);
    return -1;
}

void RemoteAlertClient::ConnectServer(size_t index)
{
    RemoteAlertServerEntry* entry = ServerAt(index);
    if (!entry || entry->m_pConnection || entry->m_nPort == 0 || entry->m_strHost.empty())
        return;
    // Stored before ConnectTo runs, because FindServer matches on this pointer; an event arriving
    // earlier would find no entry and send no login.
    entry->m_pConnection = std::make_unique<N_ALERT::CServerSocket>(*this);
    entry->m_pConnection->ConnectTo(entry->m_strHost, entry->m_nPort, true, m_policy.idleTimeoutSeconds,
                                    m_policy.maxAttempts, m_policy.reconnectDelaySeconds);
}

void RemoteAlertClient::DisconnectServer(size_t index)
{
    RemoteAlertServerEntry* entry = ServerAt(index);
    if (!entry || !entry->m_pConnection)
        return;
    // This value outlives the socket and makes StateText report the disconnect.
    entry->m_nLoginStatus = -2;
    entry->m_pConnection.reset();
}

void RemoteAlertClient::ConnectAllServers()
{
    for (size_t i = 0; i < m_servers.size(); ++i)
        ConnectServer(i);
}

// Compares addresses. Unconnected entries hold a null pointer, so without the null check a null
// argument would match the first of them.
RemoteAlertServerEntry* RemoteAlertClient::FindServer(const N_ALERT::CServerSocket* connection) const
{
    for (const auto& entry : m_servers)
        if (connection && entry->m_pConnection.get() == connection)
            return entry.get();
    return nullptr;
}

void RemoteAlertClient::OnAlertRecords(RemoteAlertServerEntry&, const std::vector<SRemoteAlertRecord>&) {}

std::string RemoteAlertClient::StateText(size_t index) const
{
    const RemoteAlertServerEntry* entry = ServerAt(index);
    if (!entry)
        return {};
    // With status -1 the login text is empty, so only the socket's own state shows.
    if (entry->m_pConnection)
        return entry->m_pConnection->GetStateText() + RemoteLoginStatusText(entry->m_nLoginStatus);
    return entry->m_nLoginStatus == -2 ? "已经断开" : std::string();
}

void RemoteAlertClient::Changed()
{
    if (m_changed)
        m_changed();
}
