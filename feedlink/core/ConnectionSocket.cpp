/*
 * Runs one connection as a state machine over an asynchronous socket and three timers. Connect
 * enters StartAttempt; OnConnect makes the state kConnected, while a failure or a drop returns it
 * to kIdle and, if a retry is due, through kWaitingToReconnect to StartAttempt again. Received
 * bytes go from ReadAndCut through the frame reader to DeliverFrame and OnFrame; outgoing bytes
 * wait in m_send for WritePending. The owner's notices may close or reconnect from inside, which
 * is why m_state is tested again after several of them.
 */
#include "feedlink/core/ConnectionSocket.h"

#include <QTimer>

#include <algorithm>

namespace {

constexpr long kSocketEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;
constexpr int kIdleCheckMs = 1000;
// A read that had to wait for the owner is tried again after this long.
constexpr int kHeldReadRetryMs = 10;

} // namespace

// Counts the notices running, so the owner can tell when destroying the
// socket would pull it from under its own call stack.
struct ConnectionSocket::NoticeScope {
    // A depth and not a flag: a notice that runs the event loop can have another one inside it,
    // and the inner end must not clear the outer.
    explicit NoticeScope(ConnectionSocket& s) : socket(s) { ++socket.m_noticeDepth; }
    ~NoticeScope() { --socket.m_noticeDepth; }
    ConnectionSocket& socket;
};

ConnectionSocket::ConnectionSocket()
    : m_reconnectTimer(std::make_unique<QTimer>()), m_idleTimer(std::make_unique<QTimer>()),
      m_retryTimer(std::make_unique<QTimer>())
{
    m_reconnectTimer->setSingleShot(true);
    QObject::connect(m_reconnectTimer.get(), &QTimer::timeout, [this] { OnReconnectTimer(); });
    m_idleTimer->setInterval(kIdleCheckMs);
    QObject::connect(m_idleTimer.get(), &QTimer::timeout, [this] { OnIdleCheck(); });
    m_retryTimer->setSingleShot(true);
    // One timer for two jobs, told apart by the state: a connect error put off by StartAttempt, or
    // a read put off by ReadAndCut.
    QObject::connect(m_retryTimer.get(), &QTimer::timeout, [this] {
        NoticeScope scope(*this);
        if (m_state == kConnecting && m_pendingConnectError) {
            const int error = m_pendingConnectError;
            // Cleared first, because the notice in FailAttempt may start a new attempt that stores
            // an error of its own.
            m_pendingConnectError = 0;
            FailAttempt(error);
        } else if (m_state == kConnected) {
            ReadAndCut();
        }
    });
}

ConnectionSocket::~ConnectionSocket()
{
    m_reconnectTimer->stop();
    m_idleTimer->stop();
    m_retryTimer->stop();
    // The proxy layer is a member and goes before the base: detach it first.
    CAsyncSocketEx::Close();
}

void ConnectionSocket::ReserveBuffers(size_t receive, size_t send)
{
    m_receive.Reserve(receive);
    m_sendCapacity = send;
    m_send.clear();
    m_send.reserve(send);
    m_sendOffset = 0;
}

void ConnectionSocket::ResetBuffers()
{
    m_receive.Clear();
    m_send.clear();
    m_sendOffset = 0;
}

int ConnectionSocket::Connect(const std::string& host, uint16_t port, bool autoReconnect, unsigned idleLimitSeconds,
                              unsigned maximumTries, unsigned reconnectDelaySeconds)
{
    // Connected already also returns 1, the same as a started attempt; -1 and -2 mean an attempt
    // or a wait under way.
    if (m_state != kIdle)
        return m_state;
    ResetBuffers();
    m_host = host;
    m_port = port;
    m_autoReconnect = autoReconnect;
    m_idleLimit = idleLimitSeconds;
    m_maximumTries = maximumTries;
    m_reconnectDelay = reconnectDelaySeconds;
    m_tries = 0;
    StartAttempt();
    return 1;
}

void ConnectionSocket::StartAttempt()
{
    // The proxy settings may have changed since the last attempt, and the layer must not be
    // attached twice.
    DetachAllLayers();
    if (m_proxy.type >= ProxySettings::kSocks4 && m_proxy.type <= ProxySettings::kHttp11) {
        // SOCKS4 is configured without user and password even when verifyUser is set.
        const bool withUser = m_proxy.type >= ProxySettings::kSocks5 && m_proxy.verifyUser;
        if (withUser)
            m_proxyLayer.ConfigureProxy(static_cast<int>(m_proxy.type), m_proxy.address.c_str(), m_proxy.port,
                                        m_proxy.user.c_str(), m_proxy.password.c_str());
        else
            m_proxyLayer.ConfigureProxy(static_cast<int>(m_proxy.type), m_proxy.address.c_str(), m_proxy.port);
        AttachLayer(&m_proxyLayer);
    }
    ++m_tries;
    m_state = kConnecting;
    OnConnecting();
    // The owner may have closed the connection in OnConnecting; no socket is opened then.
    if (m_state != kConnecting)
        return;
    int error = 0;
    // Would-block is the normal start of a connect in progress; its outcome comes through
    // OnConnect.
    if (!Create(0, SOCK_STREAM, kSocketEvents))
        error = GetLastError();
    else if (!CAsyncSocketEx::Connect(m_host.c_str(), m_port) && GetLastError() != WSAEWOULDBLOCK)
        error = GetLastError();
    if (error) {
        // Told like any connect outcome, from the event loop, never from
        // inside the owner's own call.
        m_pendingConnectError = error;
        m_retryTimer->start(0);
    }
}

void ConnectionSocket::OnConnect(int nErrorCode)
{
    NoticeScope scope(*this);
    if (m_state != kConnecting)
        return;
    ResetBuffers();
    if (nErrorCode) {
        FailAttempt(nErrorCode);
        return;
    }
    // The silence is counted from here; an old time would let the first idle check drop the new
    // connection.
    m_lastReceive = Now();
    // A connection that stood gives the full number of tries back.
    if (m_autoReconnect)
        m_tries = 0;
    if (m_idleLimit)
        m_idleTimer->start();
    // Set before the notice, so the owner can already send from inside it.
    m_state = kConnected;
    OnConnectResult(0, false);
}

void ConnectionSocket::FailAttempt(int error)
{
    Close(kFailed);
    m_state = kIdle;
    // m_tries includes the attempt that just failed. With a maximum of 3, the failures at 1 and 2
    // are retried and the one at 3 is final.
    const bool retry = m_autoReconnect && m_tries < m_maximumTries;
    OnConnectResult(error, retry);
    // A Connect made inside the notice has moved the state on; the timer must not disturb it.
    if (retry && m_state == kIdle)
        StartReconnectTimer();
}

void ConnectionSocket::StartReconnectTimer()
{
    if (m_reconnectTimer->isActive())
        return;
    m_state = kWaitingToReconnect;
    // The limit of 86400 seconds gives 86400000 ms, which fits an int; an unlimited delay could
    // overflow it.
    m_reconnectTimer->start(static_cast<int>(std::min(m_reconnectDelay, 86400u) * 1000));
}

void ConnectionSocket::OnReconnectTimer()
{
    NoticeScope scope(*this);
    if (m_state != kWaitingToReconnect)
        return;
    m_state = kIdle;
    // Not Connect, which would set the tries back to 0.
    StartAttempt();
}

void ConnectionSocket::OnIdleCheck()
{
    NoticeScope scope(*this);
    // Strictly more than the limit: with 30, a silence of 30 seconds stays and 31 drops.
    if (m_state == kConnected && Now() - m_lastReceive > static_cast<time_t>(m_idleLimit))
        Close(kDropped);
}

void ConnectionSocket::Close(int kind)
{
    if (m_state == kIdle)
        return;
    const int was = m_state;
    // Idle before any notice, so a Close from inside one returns at once and a Connect is
    // accepted.
    m_state = kIdle;
    m_retryTimer->stop();
    m_pendingConnectError = 0;
    // While waiting there is no open socket and nothing to tell, only the timer to stop.
    if (was == kWaitingToReconnect) {
        m_reconnectTimer->stop();
        return;
    }
    if (was == kConnected)
        m_idleTimer->stop();
    CAsyncSocketEx::Close();
    if (kind == kByOwner)
        return;
    if (kind == kFailed) {
        OnClosed(kFailed, false);
        return;
    }
    OnClosed(kDropped, m_autoReconnect);
    if (m_autoReconnect && m_state == kIdle)
        StartReconnectTimer();
}

void ConnectionSocket::OnClose(int nErrorCode)
{
    NoticeScope scope(*this);
    if (m_state == kConnecting) {
        // Closed before it stood (a proxy giving up): a failed attempt, which
        // counts against the tries.
        ResetBuffers();
        // Code 0 would reach OnConnectResult as a success.
        FailAttempt(nErrorCode ? nErrorCode : WSAECONNRESET);
    } else if (m_state == kConnected) {
        Close(kDropped);
    }
}

void ConnectionSocket::OnReceive(int nErrorCode)
{
    NoticeScope scope(*this);
    // Taken before the read, which may be put off: arriving data counts as life even while the
    // owner holds frames.
    m_lastReceive = Now();
    ReadAndCut();
}

void ConnectionSocket::ReadAndCut()
{
    if (m_state != kConnected)
        return;
    // A frame's notice may run the event loop (a host showing a window): the
    // reads that come meanwhile wait for the cutting under way.
    if (m_inReceive || FramesHeld()) {
        // A cutting loop under way sees this flag itself; without one, the timer has to come back
        // for the read.
        m_readAgain = true;
        if (!m_inReceive)
            m_retryTimer->start(kHeldReadRetryMs);
        return;
    }
    m_inReceive = true;
    do {
        // Cleared before reading, so a request that comes during the cutting earns another pass.
        m_readAgain = false;
        size_t room = 0;
        uint8_t* at = m_receive.ReadRoom(room);
        const int got = Receive(at, static_cast<int>(room));
        if (got == 0) {
            ReportError(kErrorPeerClosed);
            break;
        }
        if (got < 0) {
            if (GetLastError() != WSAEWOULDBLOCK)
                ReportError(kErrorRead);
            break;
        }
        m_receive.Commit(static_cast<size_t>(got));
        if (m_receive.CutFrames(*this) == FrameReader::Cut::badFrame) {
            // The stream can't be followed past a length that is no frame.
            ReportError(kErrorBadFrame);
            Close(kDropped);
            break;
        }
    } while (m_readAgain && m_state == kConnected && !FramesHeld());
    m_inReceive = false;
    // The loop ended with a read still due, as when the owner began to hold frames.
    if (m_readAgain && m_state == kConnected)
        m_retryTimer->start(kHeldReadRetryMs);
}

bool ConnectionSocket::DeliverFrame(const uint8_t* frame, size_t length)
{
    // A frame's notice may have closed the connection; the frames behind it are then not
    // delivered.
    return OnFrame(frame, length) && m_state == kConnected;
}

void ConnectionSocket::EndOfBatch()
{
    OnEndOfBatch();
}

bool ConnectionSocket::SendBytes(const uint8_t* data, size_t size)
{
    if (m_state != kConnected)
        return false;
    if (m_sendOffset == m_send.size()) {
        m_send.clear();
        m_sendOffset = 0;
    }
    // Pending bytes never exceed the capacity, so the subtraction can't wrap. With 65536 and 60000
    // pending, 5536 more fit and 5537 drop the connection.
    if (size > m_sendCapacity - PendingSendBytes()) {
        ReportError(kErrorSendOverflow);
        Close(kDropped);
        return false;
    }
    // Written bytes are cut off the front only when the end lacks room: 50000 held, 40000 of them
    // written, plus 20000 new would make 70000, so 10000 are kept and 30000 result.
    if (m_sendOffset && m_send.size() + size > m_sendCapacity) {
        m_send.erase(m_send.begin(), m_send.begin() + static_cast<ptrdiff_t>(m_sendOffset));
        m_sendOffset = 0;
    }
    m_send.insert(m_send.end(), data, data + size);
    if (!WritePending()) {
        Close(kDropped);
        return false;
    }
    return true;
}

bool ConnectionSocket::WritePending()
{
    while (m_sendOffset < m_send.size()) {
        const size_t left = m_send.size() - m_sendOffset;
        // The cap keeps the length within int; the loop sends what is left.
        const int n = Send(m_send.data() + m_sendOffset, static_cast<int>(std::min<size_t>(left, 1 << 20)));
        if (n < 0)
            return GetLastError() == WSAEWOULDBLOCK; // the rest goes when the socket is writable
        m_sendOffset += static_cast<size_t>(n);
    }
    m_send.clear();
    m_sendOffset = 0;
    return true;
}

void ConnectionSocket::OnSend(int nErrorCode)
{
    NoticeScope scope(*this);
    // The socket is writable again: go on with what an earlier write left.
    if (m_state == kConnected && !WritePending())
        Close(kDropped);
}
