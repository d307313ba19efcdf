#pragma once
// The client side of the remote alert link: the remote alert servers in list
// order, one connection per server on request, the login after each connect
// and the count of the alert records each server sends.

#include "alerts/remote/ConnectSocket.h"
#include "alerts/remote/RemoteAlertProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RemoteAlertClient;
struct RemoteAlertServerEntry;

namespace N_ALERT {

class CServerSocket : public CConnectSocket {
public:
    explicit CServerSocket(RemoteAlertClient& client);

    // ORs in the client's flags when they are not both set, queues and sends
    // the frame; a frame that does not fit drops the link. FALSE on failure.
    BOOL SendFrame(std::string frame);

    // A server's frame has at least the 14-byte head.
    BOOL IsValidFrameHeader(std::string_view head) override;
    BOOL OnFrame(std::string_view frame) override;
    void OnConnected(int error, bool willRetry) override;
    void OnDisconnected(int reason, bool willReconnect) override;

    const std::string& LastFrame() const { return m_lastFrame; }
    // This connection's login was accepted (status 0) since its last connect.
    bool Verified() const { return m_bVerified; }

private:
    RemoteAlertClient& m_client;
    std::string m_lastFrame;
    bool m_bVerified = false;
};

} // namespace N_ALERT

struct RemoteAlertServerEntry {
    std::string m_strName;
    std::string m_strHost;
    std::string m_strUser;
    std::string m_strPassword;
    uint16_t m_nAlertCount = 0; // wraps at 65536
    uint16_t m_nPort = 0;
    int32_t m_nLoginStatus = -1; // 0 to 5 from the server, -1 none, -2 disconnected by the user
    std::unique_ptr<N_ALERT::CServerSocket> m_pConnection;
};

class RemoteAlertClient {
public:
    // What ConnectServer passes to ConnectTo.
    struct SConnectPolicy {
        uint16_t idleTimeoutSeconds = 60;
        uint16_t maxAttempts = 10;
        uint16_t reconnectDelaySeconds = 10;
    };

    RemoteAlertClient();
    ~RemoteAlertClient();
    RemoteAlertClient(const RemoteAlertClient&) = delete;
    RemoteAlertClient& operator=(const RemoteAlertClient&) = delete;

    size_t ServerCount() const { return m_servers.size(); }
    RemoteAlertServerEntry* ServerAt(size_t index) const;
    // The new entry's index.
    size_t AddServer(std::string name, std::string host, uint16_t port, std::string user, std::string password);
    // Replaces name, host, port, user and password; a connected entry is
    // connected again to its new place.
    bool ModifyServer(size_t index, std::string name, std::string host, uint16_t port, std::string user,
                      std::string password);
    bool RemoveServer(size_t index);
    // The index of the entry of that name, -1 when none.
    int FindServerByName(const std::string& name) const;

    void ConnectServer(size_t index);
    void DisconnectServer(size_t index);
    void ConnectAllServers();
    RemoteAlertServerEntry* FindServer(const N_ALERT::CServerSocket* connection) const;
    // The records of one alert list of `entry`: only counted.
    void OnAlertRecords(RemoteAlertServerEntry& entry, const std::vector<SRemoteAlertRecord>& records);

    // "<state><login text>", "已经断开" or empty: the dialog's "工作状态".
    std::string StateText(size_t index) const;

    void SetConnectPolicy(SConnectPolicy policy) { m_policy = policy; }
    // Called after every change of the list (not of the states or counts).
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void Changed();

    std::vector<std::unique_ptr<RemoteAlertServerEntry>> m_servers;
    SConnectPolicy m_policy;
    std::function<void()> m_changed;
};
