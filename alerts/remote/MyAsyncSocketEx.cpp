/*
 * Moves bytes between the socket and two bounded buffers. On the way in, OnReceive appends one
 * chunk and lets CutFrames pass whole frames to the virtual hooks of a derived class. On the way
 * out, QueueSend only stores a frame; FlushSendBuffer sends, and OnSend calls it again for
 * whatever was left. A timer reports a rest that the network doesn't take in time.
 */
#include "alerts/remote/MyAsyncSocketEx.h"

#include "alerts/remote/FrameCutter.h"

#include <QTimer>

#include <ctime>

namespace {

size_t CapacityOf(int requested)
{
    return requested <= 0 ? static_cast<size_t>(CMyAsyncSocketEx::kDefaultBufferSize) : static_cast<size_t>(requested);
}

} // namespace

// The proxy layer is created once and only attached or detached for each connection. The
// capacities are enforced by the size checks in OnReceive and QueueSend, not by the strings, which
// could grow.
CMyAsyncSocketEx::CMyAsyncSocketEx(int sendCapacity, int receiveCapacity)
    : m_nSendCapacity(CapacityOf(sendCapacity)), m_nReceiveCapacity(CapacityOf(receiveCapacity)),
      m_pProxyLayer(std::make_unique<CAsyncProxySocketLayer>()), m_pSendWatch(std::make_unique<QTimer>())
{
    m_receiveBuffer.reserve(m_nReceiveCapacity);
    m_sendBuffer.reserve(m_nSendCapacity);
    m_pSendWatch->setSingleShot(true);
    m_pSendWatch->callOnTimeout([this] { OnSendWatch(); });
}

CMyAsyncSocketEx::~CMyAsyncSocketEx()
{
    // The layer must not outlive its place in the chain unnoticed.
    Close();
    DetachAllLayers();
}

uint32_t CMyAsyncSocketEx::NowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

// Frames queued before the link is up are lost: CConnectSocket calls this in ConnectTo and again
// when an attempt ends.
void CMyAsyncSocketEx::ResetBuffers()
{
    m_receiveBuffer.clear();
    m_sendBuffer.clear();
    m_pSendWatch->stop();
    m_nBytesReceived = m_nBytesSent = 0;
    m_tConnect = m_tLastReceive = m_tLastSend = 0;
}

// Only stores the settings; they take effect at the next ConfigureProxyLayer, and a running
// connection keeps its layers.
void CMyAsyncSocketEx::SetProxy(uint32_t kind, std::string host, uint32_t port, std::string user,
                                std::string password, bool useAuthentication)
{
    m_nProxyKind = kind;
    m_strProxyHost = std::move(host);
    m_nProxyPort = port;
    m_strProxyUser = std::move(user);
    m_strProxyPassword = std::move(password);
    m_bUseAuthentication = useAuthentication;
}

void CMyAsyncSocketEx::ConfigureProxyLayer()
{
    // Detached first, so that a switch to no proxy leaves a plain chain. Any kind not listed below
    // connects directly.
    DetachAllLayers();
    switch (m_nProxyKind) {
    case CAsyncProxySocketLayer::PROXYTYPE_SOCKS4:
    case CAsyncProxySocketLayer::PROXYTYPE_SOCKS4A:
        m_pProxyLayer->ConfigureProxy(static_cast<int>(m_nProxyKind), m_strProxyHost.c_str(), m_nProxyPort);
        break;
    case CAsyncProxySocketLayer::PROXYTYPE_SOCKS5:
    case CAsyncProxySocketLayer::PROXYTYPE_HTTP11:
        if (m_bUseAuthentication)
            m_pProxyLayer->ConfigureProxy(static_cast<int>(m_nProxyKind), m_strProxyHost.c_str(), m_nProxyPort,
                                          m_strProxyUser.c_str(), m_strProxyPassword.c_str());
        else
            m_pProxyLayer->ConfigureProxy(static_cast<int>(m_nProxyKind), m_strProxyHost.c_str(), m_nProxyPort);
        break;
    default: return;
    }
    AttachLayer(m_pProxyLayer.get());
}

void CMyAsyncSocketEx::OnSocketError(int) {}
BOOL CMyAsyncSocketEx::IsValidFrameHeader(std::string_view) { return TRUE; }
// Returning TRUE counts the frame as consumed, so without an override frames are dropped.
BOOL CMyAsyncSocketEx::OnFrame(std::string_view) { return TRUE; }
void CMyAsyncSocketEx::OnFramesProcessed() {}
int CMyAsyncSocketEx::OnLayerNotify(CAsyncSocketExLayer*, int, int, intptr_t) { return TRUE; }

void CMyAsyncSocketEx::OnReceive(int)
{
    // Any incoming bytes renew this time, keep-alives and parts of a frame included, and so hold
    // off the idle timeout of CConnectSocket.
    m_tLastReceive = NowSeconds();
    char chunk[kReadChunk];
    const int n = Receive(chunk, kReadChunk);
    // On a stream socket, 0 bytes mean that the peer has closed its side.
    if (n == 0) {
        OnSocketError(errorPeerClosed);
        return;
    }
    if (n < 0) {
        if (GetLastError() != WSAEWOULDBLOCK)
            OnSocketError(errorReceive);
        return;
    }
    // More than the buffer holds: the peer sends what no frame can be, and
    // the stream is out of step from here on.
    if (m_receiveBuffer.size() + static_cast<size_t>(n) > m_nReceiveCapacity) {
        OnSocketError(errorBufferFull);
        return;
    }
    m_receiveBuffer.append(chunk, static_cast<size_t>(n));
    m_nBytesReceived += static_cast<uint32_t>(n);
    SFrameHandlers handlers;
    handlers.isValidHead = [this](std::string_view head) { return IsValidFrameHeader(head) != FALSE; };
    handlers.onFrame = [this](std::string_view frame) { return OnFrame(frame) != FALSE; };
    handlers.onFramesProcessed = [this] { OnFramesProcessed(); };
    switch (CutFrames(m_receiveBuffer, m_nReceiveCapacity, handlers)) {
    case FrameCutResult::refused:
    case FrameCutResult::badLength: OnSocketError(errorFrameRefused); break;
    case FrameCutResult::waiting:
    // Not an error: a frame the handler stopped at stays in the buffer and is offered again after
    // the next receive.
    case FrameCutResult::stopped: break;
    }
}

bool CMyAsyncSocketEx::QueueSend(std::string_view frame)
{
    // All or nothing, so that no part of a frame can enter the stream. With 65000 of 65536 bytes
    // held, a frame of 500 fits and one of 600 is refused.
    if (m_sendBuffer.size() + frame.size() > m_nSendCapacity)
        return false;
    m_sendBuffer.append(frame);
    return true;
}

int CMyAsyncSocketEx::FlushSendBuffer()
{
    if (m_sendBuffer.empty())
        return 0;
    m_tLastSend = NowSeconds();
    size_t sent = 0;
    while (sent < m_sendBuffer.size()) {
        const int n = Send(m_sendBuffer.data() + sent, static_cast<int>(m_sendBuffer.size() - sent));
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        // Leaves the buffer as it was, including bytes this call has already sent. After -1 the
        // link has to be dropped and the buffers reset, or those bytes would go out twice.
        if (n < 0 && GetLastError() != WSAEWOULDBLOCK)
            return -1;
        break; // the network takes nothing now: the rest goes at the next write event
    }
    m_sendBuffer.erase(0, sent);
    m_nBytesSent += static_cast<uint32_t>(sent);
    // A running watch isn't restarted, so the 2000 ms count from the first rest left behind.
    // Partial progress doesn't extend them; only an emptied buffer or ResetBuffers stops the
    // watch.
    if (m_sendBuffer.empty())
        m_pSendWatch->stop();
    else if (!m_pSendWatch->isActive())
        m_pSendWatch->start(kSendStallMs);
    return static_cast<int>(sent);
}

void CMyAsyncSocketEx::OnSend(int nErrorCode)
{
    // The call is virtual, so in a CConnectSocket a send failing here also disconnects.
    if (nErrorCode == 0)
        FlushSendBuffer();
}

void CMyAsyncSocketEx::OnSendWatch()
{
    if (!m_sendBuffer.empty())
        OnSocketError(errorReceive);
}
