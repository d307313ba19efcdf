#pragma once
// An outgoing framed connection to a named host that reconnects by itself.
//
// States: 0 no connection, -1 connecting, -2 waiting for the reconnect timer,
// 1 connected and working. A lost link (peer close, send failure, idle
// timeout, a stream out of step) is retried after the delay for as long as
// auto-reconnect is on; failed attempts are retried until the attempt
// counter reaches the maximum; a successful connect resets the counter.
// The reconnect and idle timers are Qt timers on the socket's own thread.

#include "alerts/remote/MyAsyncSocketEx.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QTimer;

class CConnectSocket : public CMyAsyncSocketEx {
public:
    enum State { stateNone = 0, stateConnecting = -1, stateWaiting = -2, stateWorking = 1 };
    enum Reason { reasonLost = 0, reasonFailedAttempt = 1, reasonSilent = 2 };

    CConnectSocket();
    ~CConnectSocket() override;

    // 1 when a connection was started; in any state but 0 nothing happens and
    // the state is returned.
    int ConnectTo(const std::string& host, uint16_t port, bool autoReconnect, uint16_t idleTimeoutSeconds,
                  uint16_t maxAttempts, uint16_t reconnectDelaySeconds);
    // One attempt.
    void ConnectNow();
    void ScheduleReconnect();
    // reason: Reason. Cancels a pending reconnection for good.
    void Disconnect(int reason);
    // "没有连接", "已经断开", "连接中", "等待重连" or "工作中".
    std::string GetStateText() const;

    int State() const { return m_nState; }
    uint16_t Attempts() const { return m_nAttempts; }
    bool WasConnected() const { return m_bWasConnected; }
    bool AutoReconnect() const { return m_bAutoReconnect; }
    const std::string& Host() const { return m_strHost; }
    uint16_t Port() const { return m_nPort; }
    // Milliseconds the last attempt took, -1 after a failed one.
    int64_t LastAttemptMs() const { return m_nLastAttemptMs; }

    void OnClose(int nErrorCode) override;
    void OnConnect(int nErrorCode) override;
    int FlushSendBuffer() override;
    // A receive error, a peer close, a stream out of step or a send that
    // cannot go drop the link (and so reconnect).
    void OnSocketError(int reason) override;

    virtual void OnConnected(int error, bool willRetry);
    virtual void OnDisconnected(int reason, bool willReconnect);
    virtual void OnConnecting();

private:
    void OnReconnectTimer();
    void OnIdleTimer();

    std::string m_strHost;
    uint16_t m_nPort = 0;
    bool m_bWasConnected = false;
    bool m_bAutoReconnect = false;
    uint16_t m_nMaxAttempts = 0;
    uint16_t m_nAttempts = 0;
    uint16_t m_nReconnectDelay = 0;
    uint16_t m_nIdleTimeout = 0;
    std::chrono::steady_clock::time_point m_connectStart;
    int64_t m_nLastAttemptMs = -1;
    int m_nState = stateNone;
    std::unique_ptr<QTimer> m_pReconnectTimer;
    std::unique_ptr<QTimer> m_pIdleTimer;
    // Carries a connect that failed at once to OnConnect, as the layer does
    // with one that fails later.
    std::unique_ptr<QTimer> m_pFailedConnect;
    int m_nFailedConnectError = 0;
};
