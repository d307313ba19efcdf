/*
 * Runs one outgoing connection through its states and starts it again after a loss or a failed
 * attempt. ConnectTo stores the settings and makes the first attempt; every attempt reports its
 * outcome to OnConnect, and every end of a link goes through Disconnect. Both may call
 * ScheduleReconnect, whose timer leads back to ConnectNow. The timers fire from the Qt event loop,
 * so the socket's thread has to run one.
 */
#include "alerts/remote/ConnectSocket.h"

#include <QTimer>

namespace {

constexpr int kIdleCheckMs = 1000;

std::unique_ptr<QTimer> MakeTimer(bool singleShot)
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

CConnectSocket::CConnectSocket()
    : CMyAsyncSocketEx(kDefaultBufferSize, kDefaultBufferSize), m_pReconnectTimer(MakeTimer(true)),
      m_pIdleTimer(MakeTimer(false)), m_pFailedConnect(MakeTimer(true))
{
    m_pReconnectTimer->callOnTimeout([this] { OnReconnectTimer(); });
    m_pIdleTimer->callOnTimeout([this] { OnIdleTimer(); });
    m_pFailedConnect->callOnTimeout([this] { OnConnect(m_nFailedConnectError); });
}

// The silent reason skips OnDisconnected: by now the derived part is destroyed and its override
// would no longer be reached.
CConnectSocket::~CConnectSocket() { Disconnect(reasonSilent); }

int CConnectSocket::ConnectTo(const std::string& host, uint16_t port, bool autoReconnect,
                              uint16_t idleTimeoutSeconds, uint16_t maxAttempts, uint16_t reconnectDelaySeconds)
{
    // The new settings are ignored here, even while waiting to reconnect; to change the host, call
    // Disconnect first.
    if (m_nState != stateNone)
        return m_nState;
    ResetBuffers();
    m_strHost = host;
    m_nPort = port;
    m_bAutoReconnect = autoReconnect;
    m_nIdleTimeout = idleTimeoutSeconds;
    m_nMaxAttempts = maxAttempts;
    m_nReconnectDelay = reconnectDelaySeconds;
    m_nAttempts = 0;
    m_pReconnectTimer->stop();
    ConnectNow();
    return 1;
}

void CConnectSocket::ConnectNow()
{
    Close();
    ConfigureProxyLayer();
    Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr);
    m_connectStart = std::chrono::steady_clock::now();
    // The name is looked up without blocking (by the proxy when one is set);
    // a name that does not resolve ends the attempt through OnConnect.
    const BOOL started = Connect(m_strHost.c_str(), m_nPort);
    const int error = started ? 0 : GetLastError();
    // Counted before the outcome is known. With a maximum of 3, failures 1 and 2 are retried and
    // the third is final; a maximum of 0 or 1 allows no retry.
    ++m_nAttempts;
    m_nState = stateConnecting;
    OnConnecting();
    // The zero timer lets ConnectNow return before OnConnect runs. An error code of 0 is replaced,
    // since OnConnect would take it for success.
    if (!started && error != WSAEWOULDBLOCK) {
        m_nFailedConnectError = error ? error : WSAECONNREFUSED;
        m_pFailedConnect->start(0);
    }
}

void CConnectSocket::OnConnect(int nErrorCode)
{
    // Drops a report that arrives after Disconnect, or a second one for the same attempt.
    if (m_nState != stateConnecting)
        return;
    m_pFailedConnect->stop();
    ResetBuffers();
    if (nErrorCode == 0) {
        m_bWasConnected = true;
        m_nLastAttemptMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - m_connectStart)
                               .count();
        m_tConnect = m_tLastReceive = NowSeconds();
        if (m_bAutoReconnect)
            m_nAttempts = 0;
        // The receive time was set just above, so a peer that never sends anything is timed from
        // the connect. A timeout of 0 turns the check off.
        if (m_nIdleTimeout != 0)
            m_pIdleTimer->start(kIdleCheckMs);
        m_nState = stateWorking;
        OnConnected(0, false);
        return;
    }
    m_nLastAttemptMs = -1;
    // A failed attempt is told twice: first OnDisconnected from in here, then OnConnected with the
    // error and whether a retry follows.
    Disconnect(reasonFailedAttempt);
    m_nState = stateNone;
    if (!m_bAutoReconnect || m_nAttempts >= m_nMaxAttempts) {
        OnConnected(nErrorCode, false);
        return;
    }
    OnConnected(nErrorCode, true);
    ScheduleReconnect();
}

void CConnectSocket::ScheduleReconnect()
{
    if (!m_pReconnectTimer->isActive())
        m_pReconnectTimer->start(static_cast<int>(m_nReconnectDelay) * 1000);
    m_nState = stateWaiting;
}

void CConnectSocket::OnReconnectTimer()
{
    if (m_nState == stateWaiting)
        ConnectNow();
}

void CConnectSocket::OnIdleTimer()
{
    // Whole seconds are compared with "greater than": a timeout of 30 drops the link once 31
    // seconds are counted.
    if (m_nState == stateWorking && NowSeconds() - m_tLastReceive > m_nIdleTimeout)
        Disconnect(reasonLost);
}

void CConnectSocket::Disconnect(int reason)
{
    if (m_nState == stateNone)
        return;
    const int old = m_nState;
    // Set before Close and the callbacks, so that a nested Disconnect returns at the first test.
    m_nState = stateNone;
    // No link exists while waiting, so nothing is closed and OnDisconnected isn't called.
    // Auto-reconnect stays off until the next ConnectTo.
    if (old == stateWaiting) {
        m_bAutoReconnect = false;
        m_pReconnectTimer->stop();
        return;
    }
    if (old == stateWorking)
        m_pIdleTimer->stop();
    m_pFailedConnect->stop();
    Close();
    if (reason == reasonSilent)
        return;
    if (reason == reasonFailedAttempt) {
        OnDisconnected(reasonFailedAttempt, false);
        return;
    }
    OnDisconnected(reason, m_bAutoReconnect);
    if (reason == reasonLost && m_bAutoReconnect)
        ScheduleReconnect();
}

std::string CConnectSocket::GetStateText() const
{
    switch (m_nState) {
    case stateConnecting: return "连接中";
    case stateWaiting: return "等待重连";
    case stateWorking: return "工作中";
    default: break;
    }
    // A link that was up and is gone is said to be broken off, not "not broken off".
    return m_bWasConnected ? "已经断开" : "没有连接";
}

void CConnectSocket::OnClose(int) { Disconnect(reasonLost); }

// Overrides the base so that a failed send, also one from a write event, drops the link at once.
// The caller still gets -1, with the socket already closed.
int CConnectSocket::FlushSendBuffer()
{
    const int sent = CMyAsyncSocketEx::FlushSendBuffer();
    if (sent < 0)
        Disconnect(reasonLost);
    return sent;
}

void CConnectSocket::OnSocketError(int)
{
    Disconnect(reasonLost);
}

void CConnectSocket::OnConnected(int, bool) {}
void CConnectSocket::OnDisconnected(int, bool) {}
void CConnectSocket::OnConnecting() {}
