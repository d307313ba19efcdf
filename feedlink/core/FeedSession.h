#pragma once
// The session with a quote server: the login, the send queue with completion
// callbacks by serial, the dispatch of every received packet to its decoder,
// the host's requests turned into data requests, and what was delivered. It
// lives as long as the driver's login window, across reconnections; the
// connection itself is made anew for each connect command.
//
// Everything runs on the thread that made the session, inside its event loop.

#include "feedlink/core/DroppedPackets.h"
#include "feedlink/core/HistoryPackets.h"
#include "feedlink/core/HostLink.h"
#include "feedlink/core/InfoReassembler.h"
#include "feedlink/core/PacketResult.h"
#include "feedlink/core/ProxySettings.h"
#include "feedlink/core/QuoteDecoding.h"
#include "feedlink/core/QuoteStore.h"
#include "feedlink/core/SessionSocket.h"
#include "feedlink/core/SubscriptionSet.h"
#include "feedlink/interface/DriverInterface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QObject;

// What the login window shows and does as the session goes.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // A status text (UTF-8).
    virtual void ShowStatus(const std::string& text) {}
    // The server accepted the login: the window hides.
    virtual void LoginAccepted() {}
    // The connection went: a running download stops.
    virtual void ConnectionLost() {}
    // The session let its connection go by itself (a refused login, connecting
    // given up): the window offers to connect again.
    virtual void ConnectionEnded() {}
};

// Called with (serial, result) when the reply to a queued packet arrives:
// the u32 result of a 1021 reply, 3 for any other reply of that serial.
using CompletionCallback = std::function<void(uint32_t serial, uint32_t result)>;

class FeedSession : private SessionSocketOwner {
public:
    // The connection's parameters as the login window passes them.
    struct Timings {
        unsigned idleLimitSeconds = 56;
        unsigned reconnectDelaySeconds = 10;
        unsigned maximumTries = 88; // with "自动重连" checked; 0 without
    };
    static constexpr size_t kConnectionBuffer = 2097152;
    static constexpr size_t kWorkCapacity = 5242880;
    static constexpr uint32_t kLoginPending = 1;

    FeedSession();
    ~FeedSession() override;
    FeedSession(const FeedSession&) = delete;
    FeedSession& operator=(const FeedSession&) = delete;

    // The host's kind, version and callback.
    void SetDescriptor(const DriverDescriptor& descriptor);
    void SetObserver(SessionObserver* observer) { m_observer = observer; }
    void SetProxy(const ProxySettings& proxy) { m_proxy = proxy; }
    // Asked once, at the first login packet.
    void SetInstallationIdSource(std::function<uint32_t()> source) { m_installationIdSource = std::move(source); }
    void SetTimings(const Timings& timings) { m_timings = timings; }

    // The connect command: a new connection to host:port, logging in with the
    // user and password (UTF-8) once it stands.
    void Connect(const std::string& host, uint16_t port, const std::string& user, const std::string& password,
                 bool autoReconnect);
    // Closes the connection silently and lets it go.
    void Disconnect();
    bool IsConnected() const { return m_socket && m_socket->IsConnected(); }
    int ConnectionState() const { return m_socket ? m_socket->State() : ConnectionSocket::kIdle; }
    bool IsLoggedIn() const { return IsConnected() && m_loginResult == 0; }
    // 1 before any reply, 0 when logged in, else the server's code.
    uint32_t LoginResult() const { return m_loginResult; }

    bool SendLogin();
    // Stamps the packet (its head gives the length) and writes it at once.
    bool SendPacket(uint8_t* packet);
    // While logged in: stamps a copy of the packet and queues it; 0 otherwise.
    uint32_t QueuePacket(uint8_t* packet, CompletionCallback callback = {});
    void FlushSendQueue();
    // Command 3000 of the host: its request block becomes data requests.
    void SendHostRequests(const DriverRequestBlock* block);
    // One received packet, in the session's own buffer (decoders write into it).
    // A packet that is dropped changes nothing; the connection stays unless
    // too many come in a row (DroppedPackets).
    PacketResult DispatchPacket(uint8_t* packet, size_t length);
    // Forgets what was delivered; a non-zero market word also replays that
    // market's stored quotes to the host.
    void ResetSubscriptions(uint32_t market);
    // A stopped download also drops the information payload being collected.
    void ClearInfoReassembly() { m_info.Clear(); }

    const QuoteStore& Quotes() const { return m_quotes; }
    const SubscriptionSet& Subscriptions() const { return m_subscriptions; }
    size_t PendingCompletions() const { return m_completions.size(); }
    // The received packets dropped whole, and where their lines go.
    DroppedPackets& Drops() { return m_drops; }

private:
    bool OnSessionFrame(const uint8_t* frame, size_t length) override;
    void OnSessionBatchEnd() override;
    void OnSessionConnectResult(int error, bool willRetry) override;
    void OnSessionClosed(int kind, bool willRetry) override;
    void OnSessionConnecting() override;
    bool SessionBusy() const override { return m_host.InCall() || m_dispatchDepth > 0; }

    void OnLoginReply(const uint8_t* packet, size_t length);
    uint32_t StampPacket(uint8_t* packet, bool awaitsReply);
    void Show(const std::string& text, uint32_t linkState);
    void Retire();
    void ReapRetired();
    void Replay(uint16_t market);

    QuoteDecoder Quote() { return {m_quotes, m_host, m_work.get(), kWorkCapacity, m_changed}; }
    HistoryDecoder History() { return {m_host, m_subscriptions, m_info, m_work.get(), kWorkCapacity}; }

    DriverDescriptor m_descriptor{};
    HostLink m_host;
    SessionObserver* m_observer = nullptr;
    ProxySettings m_proxy;
    Timings m_timings;
    std::function<uint32_t()> m_installationIdSource;
    uint32_t m_installationId = 0;
    bool m_installationIdKnown = false;

    std::unique_ptr<SessionSocket> m_socket;
    std::vector<std::unique_ptr<SessionSocket>> m_retired;
    std::unique_ptr<QObject> m_context; // carries the session's posted calls

    std::string m_user;
    std::string m_password;
    bool m_autoReconnect = false;
    char m_loginName[50] = {};
    uint32_t m_loginResult = kLoginPending;
    uint32_t m_secondWord = 0;
    uint32_t m_serial = 0;
    bool m_loginRefused = false;

    std::vector<std::vector<uint8_t>> m_sendQueue;
    std::map<uint32_t, CompletionCallback> m_completions;
    SubscriptionSet m_subscriptions;
    QuoteStore m_quotes;
    InfoReassembler m_info;
    DroppedPackets m_drops;
    std::vector<uint16_t> m_changed;
    std::vector<uint8_t> m_packet;
    std::unique_ptr<uint8_t[]> m_work; // unpacked payloads
    int m_dispatchDepth = 0;
};
