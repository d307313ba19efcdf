/*
 * Drives a proxy handshake as a state machine fed by socket events and keeps the connection from
 * the owner until the proxy has agreed. Connect or Listen records the target and an operation and
 * connects to the proxy; OnConnect then sends the first request, and OnReceive hands replies to
 * the SOCKS or HTTP reader, which moves m_nProxyOpState on. While m_nProxyOpID is set, Send and
 * Receive turn the owner away. Finish and Fail end the operation through Reset and post the result
 * upward, after which reads and writes go straight to the base layer. ConfigureProxy has to come
 * before Connect or Listen.
 */
#include "foundation/net/AsyncProxySocketLayer.h"

#include "foundation/net/AsyncSocketEx.h"
#include "foundation/net/ProxyRequests.h"

#include <QTimer>

#include <cstring>

namespace {
std::string DottedAddress(uint32_t addressNet)
{
    return wsock::inet_ntoa(addressNet);
}
} // namespace

CAsyncProxySocketLayer::CAsyncProxySocketLayer() = default;

// Defined here and not in the header because the header only forward-declares QTimer, and
// unique_ptr needs the complete type to delete it.
CAsyncProxySocketLayer::~CAsyncProxySocketLayer() = default;

// Changes the type alone; host and logon stay as they were. A value outside the enum, such as 9,
// becomes PROXYTYPE_NOPROXY, so the later switches see only known types.
void CAsyncProxySocketLayer::ConfigureProxy(int nProxyType)
{
    m_nProxyType = (nProxyType >= PROXYTYPE_NOPROXY && nProxyType <= PROXYTYPE_HTTP11) ? nProxyType : PROXYTYPE_NOPROXY;
}

void CAsyncProxySocketLayer::ConfigureProxy(int nProxyType, const char* pProxyHost, unsigned nProxyPort)
{
    ConfigureProxy(nProxyType);
    m_pProxyHost.reset();
    if (pProxyHost)
        m_pProxyHost = pProxyHost;
    m_nProxyPort = nProxyPort;
    // Credentials of an earlier configuration are dropped, so they can't be sent to a different
    // proxy. The overload with a logon relies on this and sets them afterwards.
    m_pProxyUser.reset();
    m_pProxyPass.reset();
    m_bUseLogon = false;
}

void CAsyncProxySocketLayer::ConfigureProxy(int nProxyType, const char* pProxyHost, unsigned nProxyPort,
                                            const char* pProxyUser, const char* pProxyPass)
{
    ConfigureProxy(nProxyType, pProxyHost, nProxyPort);
    if (pProxyUser)
        m_pProxyUser = pProxyUser;
    if (pProxyPass)
        m_pProxyPass = pProxyPass;
    // Set even when user or password is null; a missing one is then sent as an empty string
    // through value_or.
    m_bUseLogon = true;
}

// Checked before a connection is begun, so that credentials too long for a request fail in Connect
// itself and not halfway through the handshake. Without a logon there is nothing to check.
bool CAsyncProxySocketLayer::CredentialsFit() const
{
    if (!m_bUseLogon)
        return true;
    return m_pProxyUser.value_or("").size() <= proxyreq::kMaxCredentialLength &&
           m_pProxyPass.value_or("").size() <= proxyreq::kMaxCredentialLength;
}

void CAsyncProxySocketLayer::StartTimer()
{
    if (m_nHandshakeTimeoutMs <= 0)
        return;
    // The timer is made once and restarted for each later handshake. The layer owns it, so the
    // captured this can't outlive the layer.
    if (!m_pTimer) {
        m_pTimer = std::make_unique<QTimer>();
        m_pTimer->setSingleShot(true);
        QObject::connect(m_pTimer.get(), &QTimer::timeout, [this] {
            // With no operation running there is nothing to time out, and Fail would post an error
            // for a connection that is already settled.
            if (m_nProxyOpID != OP_NONE)
                Fail(PROXYERROR_REQUESTFAILED, WSAETIMEDOUT);
        });
    }
    m_pTimer->start(m_nHandshakeTimeoutMs);
}

// Ends the operation without telling anyone. The target's address, port and name are kept on
// purpose: GetPeerName still answers from them after the handshake. Callers that report an error
// save it first, since the calls made here may change the last error.
void CAsyncProxySocketLayer::Reset()
{
    m_nProxyOpID = OP_NONE;
    m_nProxyOpState = 0;
    m_pRecvBuffer.clear();
    m_nRecvExpected = 0;
    m_strResponse.clear();
    // Only a lookup of the target, started by this class, is cancelled here.
    if (m_bResolvingTarget)
        CancelLookup();
    m_bResolvingTarget = false;
    if (m_pTimer)
        m_pTimer->stop();
}

void CAsyncProxySocketLayer::Fail(int nCode, int nError, const char* pText)
{
    // Taken before Reset, which clears the operation that decides whether the owner waits for an
    // accept or a connect.
    long ev = m_nProxyOpID == OP_LISTEN ? FD_ACCEPT : FD_CONNECT;
    // Comes before Reset, so the owner is told the reason first and the socket error follows as a
    // posted event.
    NotifyOwner(LAYERCALLBACK_LAYERSPECIFIC, nCode, reinterpret_cast<intptr_t>(pText));
    Reset();
    PostLayerEvent(ev, nError, true);
}

void CAsyncProxySocketLayer::Finish()
{
    long ev = m_nProxyOpID == OP_LISTEN ? FD_ACCEPT : FD_CONNECT;
    Reset();
    PostLayerEvent(ev, 0, true);
    // OnReceive kept read events to itself during the handshake, so target data that is already
    // waiting would go unannounced without this one. Reset has run by now, so the owner's Receive
    // and Send are let through.
    PostLayerEvent(FD_READ, 0, true);
    PostLayerEvent(FD_WRITE, 0, true);
}

// Starts the connection to the proxy; WSAEWOULDBLOCK counts as success because OnConnect brings
// the result later. With bReportFailure the failure is also posted as an event, which
// OnHostResolved needs because Connect has already returned TRUE. Connect and Listen pass false
// and return FALSE with the last error instead.
bool CAsyncProxySocketLayer::ConnectToProxy(bool bReportFailure)
{
    if (!m_pProxyHost || m_pProxyHost->empty()) {
        wsock::WSASetLastError(WSAEINVAL);
        NotifyOwner(LAYERCALLBACK_LAYERSPECIFIC, PROXYERROR_NOCONN, 0);
        if (bReportFailure) {
            Reset();
            PostLayerEvent(FD_CONNECT, WSAEINVAL, true);
        }
        return false;
    }
    BOOL ok = CAsyncSocketExLayer::Connect(m_pProxyHost->c_str(), m_nProxyPort);
    if (!ok && wsock::WSAGetLastError() != WSAEWOULDBLOCK) {
        // Saved because the notification and Reset may change the last error, which the caller
        // reads after false.
        int err = wsock::WSAGetLastError();
        NotifyOwner(LAYERCALLBACK_LAYERSPECIFIC, PROXYERROR_NOCONN, 0);
        if (bReportFailure) {
            Reset();
            PostLayerEvent(FD_CONNECT, err, true);
        }
        wsock::WSASetLastError(err);
        return false;
    }
    return true;
}

BOOL CAsyncProxySocketLayer::Connect(const char* lpszHostAddress, unsigned nHostPort)
{
    if (m_nProxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocketExLayer::Connect(lpszHostAddress, nHostPort);
    if (!lpszHostAddress || !proxyreq::IsValidTargetHost(lpszHostAddress) || !CredentialsFit()) {
        wsock::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    std::string host = lpszHostAddress;
    uint32_t a = wsock::inet_addr(lpszHostAddress);
    if (a != INADDR_NONE) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = a;
        sa.sin_port = htons(static_cast<uint16_t>(nHostPort));
        BOOL ok = Connect(reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        if (!ok && wsock::WSAGetLastError() != WSAEWOULDBLOCK)
            return ok;
        // Set only after the inner Connect, which clears the name. An HTTP proxy is then asked for
        // the host exactly as the caller wrote it.
        m_pProxyPeerHost = host;
        return ok;
    }
    // The name is looked up here first, without blocking; the proxy is asked to
    // resolve it only when that fails (SOCKS4 can't be asked).
    m_nProxyPeerPort = htons(static_cast<uint16_t>(nHostPort));
    m_nProxyPeerIp = 0;
    m_pProxyPeerHost = host;
    m_nProxyOpID = OP_CONNECT;
    m_nProxyOpState = 0;
    // Marks the coming answer as the target's, so that OnHostResolved keeps it and doesn't hand it
    // to the base class.
    m_bResolvingTarget = true;
    if (!StartLookup(lpszHostAddress)) {
        int err = wsock::WSAGetLastError();
        m_bResolvingTarget = false;
        m_nProxyOpID = OP_NONE;
        wsock::WSASetLastError(err);
        return FALSE;
    }
    // The clock starts with the lookup and isn't restarted when the name is resolved: with the
    // default 30000 ms, a lookup of 12 s leaves 18 s for reaching the proxy and the handshake.
    StartTimer();
    // TRUE means only that the connection is under way; the outcome arrives through OnConnect.
    wsock::WSASetLastError(WSAEWOULDBLOCK);
    return TRUE;
}

void CAsyncProxySocketLayer::OnHostResolved(int nErrorCode, uint32_t nAddress)
{
    if (!m_bResolvingTarget) {
        CAsyncSocketExLayer::OnHostResolved(nErrorCode, nAddress);
        return;
    }
    // Cleared before ConnectToProxy, so that the answer to any later lookup goes to the base class
    // and isn't taken for the target's address.
    m_bResolvingTarget = false;
    if (nErrorCode) {
        if (m_nProxyType == PROXYTYPE_SOCKS4) {
            Fail(PROXYERROR_CANTRESOLVEHOST, WSAEINVAL);
            return;
        }
        // Address 0 tells the request builders that only the name in m_pProxyPeerHost is known.
        m_nProxyPeerIp = 0;
    } else {
        m_nProxyPeerIp = nAddress;
    }
    ConnectToProxy(true);
}

BOOL CAsyncProxySocketLayer::Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen)
{
    if (m_nProxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocketExLayer::Connect(lpSockAddr, nSockAddrLen);
    // Only IPv4 targets are taken, since the target is kept as a 32-bit address. The length is
    // checked before the cast to sockaddr_in reads its fields.
    if (!lpSockAddr || nSockAddrLen < static_cast<socklen_t>(sizeof(sockaddr_in)) ||
        lpSockAddr->sa_family != AF_INET || !CredentialsFit()) {
        wsock::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    const auto* sa = reinterpret_cast<const sockaddr_in*>(lpSockAddr);
    m_nProxyPeerIp = sa->sin_addr.s_addr;
    m_nProxyPeerPort = sa->sin_port;
    // A name left from an earlier connection would otherwise go into this request in place of the
    // address.
    m_pProxyPeerHost.reset();
    m_nProxyOpID = OP_CONNECT;
    m_nProxyOpState = 0;
    if (!ConnectToProxy(false)) {
        int err = wsock::WSAGetLastError();
        Reset();
        wsock::WSASetLastError(err);
        return FALSE;
    }
    StartTimer();
    return TRUE;
}

BOOL CAsyncProxySocketLayer::Listen(int nConnectionBacklog)
{
    if (m_nProxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocketExLayer::Listen(nConnectionBacklog);
    if (m_nProxyType == PROXYTYPE_HTTP11) {
        // An HTTP proxy has no way to listen.
        wsock::WSASetLastError(WSAEOPNOTSUPP);
        return FALSE;
    }
    m_nProxyOpID = OP_LISTEN;
    m_nProxyOpState = 0;
    if (!ConnectToProxy(false)) {
        int err = wsock::WSAGetLastError();
        Reset();
        wsock::WSASetLastError(err);
        return FALSE;
    }
    // The peer's port can't be known in advance, so the bind request goes out with port 0.
    m_nProxyPeerPort = 0;
    // The value is the IPv4 address (network order) of the peer expected to connect.
    m_nProxyPeerIp = static_cast<uint32_t>(nConnectionBacklog);
    StartTimer();
    return TRUE;
}

// Sends a request in one piece. Nothing is queued, so a partly sent request ends the handshake.
// False means Fail has already run and the state is reset; callers must then leave the state
// alone, which is why they set the next step only on true.
bool CAsyncProxySocketLayer::SendRequest(const std::string& request)
{
    int n = CAsyncSocketExLayer::Send(request.data(), static_cast<int>(request.size()), 0);
    if (n == SOCKET_ERROR) {
        int err = wsock::WSAGetLastError();
        // Fail posts this value as the final result of the connect, where "would block" would read
        // as still pending.
        if (m_nProxyOpID == OP_CONNECT && err == WSAEWOULDBLOCK)
            err = WSAECONNABORTED;
        Fail(PROXYERROR_REQUESTFAILED, err);
        return false;
    }
    if (static_cast<size_t>(n) < request.size()) {
        Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
        return false;
    }
    return true;
}

void CAsyncProxySocketLayer::OnConnect(int nErrorCode)
{
    if (m_nProxyType == PROXYTYPE_NOPROXY) {
        PostLayerEvent(FD_CONNECT, nErrorCode, true);
        return;
    }
    // A connect event that arrives after the handshake was reset belongs to nothing and is
    // dropped.
    if (m_nProxyOpID == OP_NONE)
        return;
    if (nErrorCode) {
        Fail(PROXYERROR_NOCONN, nErrorCode);
        return;
    }
    // The first request has already gone out; a repeated connect event must not send it again.
    if (m_nProxyOpState != 0)
        return;
    m_pRecvBuffer.clear();
    m_strResponse.clear();
    // The SOCKS command codes: 1 connects to the target, 2 binds a port and waits for a peer.
    int command = m_nProxyOpID == OP_LISTEN ? 2 : 1;
    std::string request;
    switch (m_nProxyType) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
        if (!proxyreq::BuildSocks4Request(command, m_nProxyPeerPort, m_nProxyPeerIp, m_pProxyPeerHost.value_or(""),
                                          request)) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return;
        }
        // A SOCKS4 reply has a fixed 8 bytes: version, code, two of port and four of address.
        m_nRecvExpected = 8;
        break;
    case PROXYTYPE_SOCKS5:
        request = proxyreq::BuildSocks5Greeting(m_bUseLogon);
        // The answer to the greeting is 2 bytes: the version and the chosen method.
        m_nRecvExpected = 2;
        break;
    case PROXYTYPE_HTTP11: {
        // The name is preferred even when the lookup found an address; dotted text is used only
        // when no name was given.
        std::string host = m_pProxyPeerHost && !m_pProxyPeerHost->empty() ? *m_pProxyPeerHost
                                                                          : DottedAddress(m_nProxyPeerIp);
        if (!proxyreq::BuildHttpConnect(host, ntohs(m_nProxyPeerPort), m_bUseLogon, m_pProxyUser.value_or(""),
                                        m_pProxyPass.value_or(""), request)) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return;
        }
        break;
    }
    default:
        return;
    }
    if (SendRequest(request))
        m_nProxyOpState = 1;
}

int CAsyncProxySocketLayer::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    // Owner data sent now would land in the middle of the handshake. The handshake itself calls
    // the base class's Send and so isn't stopped here.
    if (m_nProxyOpID != OP_NONE) {
        wsock::WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocketExLayer::Send(lpBuf, nBufLen, nFlags);
}

int CAsyncProxySocketLayer::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    // Keeps the owner from taking bytes of the proxy's reply, which the handshake reads through
    // the base class.
    if (m_nProxyOpID != OP_NONE) {
        wsock::WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocketExLayer::Receive(lpBuf, nBufLen, nFlags);
}

// Collects a reply over as many events as it takes, keeping what came so far in m_pRecvBuffer. It
// never asks for more than is missing: with 8 expected and 3 held it asks for 5, so bytes behind
// the reply stay in the socket for the next step or the owner.
bool CAsyncProxySocketLayer::ReadReply()
{
    while (m_pRecvBuffer.size() < m_nRecvExpected) {
        char buf[512];
        size_t want = std::min(sizeof buf, m_nRecvExpected - m_pRecvBuffer.size());
        int n = CAsyncSocketExLayer::Receive(buf, static_cast<int>(want), 0);
        if (n == SOCKET_ERROR) {
            int err = wsock::WSAGetLastError();
            if (err != WSAEWOULDBLOCK)
                Fail(PROXYERROR_REQUESTFAILED, err);
            return false;
        }
        if (n == 0) {
            // The proxy closed before its reply was complete.
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return false;
        }
        m_pRecvBuffer.append(buf, static_cast<size_t>(n));
    }
    return true;
}

void CAsyncProxySocketLayer::OnReceive(int nErrorCode)
{
    if (m_nProxyOpID == OP_NONE) {
        PostLayerEvent(FD_READ, nErrorCode, true);
        return;
    }
    if (nErrorCode)
        PostLayerEvent(FD_READ, nErrorCode, true);
    // No request has been sent yet, so nothing can be a reply to one.
    if (m_nProxyOpState == 0)
        return;
    if (m_nProxyType == PROXYTYPE_HTTP11)
        OnHttpResponse();
    else
        OnSocksReply();
}

// Handles one complete reply per step. For SOCKS4, step 1 awaits the reply to the request and step
// 2 the second reply of a listen. For SOCKS5, step 1 awaits the method choice, 2 the logon result,
// 3 the reply to the request and 4 the second reply of a listen.
void CAsyncProxySocketLayer::OnSocksReply()
{
    if (!ReadReply())
        return;
    const auto* r = reinterpret_cast<const unsigned char*>(m_pRecvBuffer.data());
    const int command = m_nProxyOpID == OP_LISTEN ? 2 : 1;

    if (m_nProxyType == PROXYTYPE_SOCKS4 || m_nProxyType == PROXYTYPE_SOCKS4A) {
        // In SOCKS4 a reply starts with 0, and code 90 is the only one that grants the request.
        if (r[0] != 0 || r[1] != 90) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return;
        }
        // A connect is done after one reply. A listen gets two: the first gives the address to
        // announce, the second comes once the peer has connected.
        if (m_nProxyOpID == OP_CONNECT || m_nProxyOpState == 2) {
            uint32_t peer;
            std::memcpy(&peer, r + 4, 4);
            // The second reply of a listen names who connected: only the expected peer.
            if (m_nProxyOpState == 2 && m_nProxyPeerIp && peer && peer != m_nProxyPeerIp) {
                Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
                return;
            }
            Finish();
            return;
        }
        ProxyListenAddress where{};
        std::memcpy(&where.nPort, r + 2, 2);
        std::memcpy(&where.nAddress, r + 4, 4);
        // Address 0 stands for the proxy's own host, so the address this connection leads to is
        // used. The base class is asked because this class's GetPeerName would answer with the
        // target.
        if (!where.nAddress) {
            sockaddr_in sa{};
            socklen_t len = sizeof sa;
            if (!CAsyncSocketExLayer::GetPeerName(reinterpret_cast<sockaddr*>(&sa), &len)) {
                Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
                return;
            }
            where.nAddress = sa.sin_addr.s_addr;
        }
        // The state for the second reply is complete before the owner is told, and nothing is
        // touched after the call, so the owner may act on the layer from inside the notification.
        m_nProxyOpState = 2;
        m_pRecvBuffer.clear();
        m_nRecvExpected = 8;
        // Kept in a member because the owner gets a pointer to it, which then stays valid after
        // this function returns.
        m_listenAddress = where;
        NotifyOwner(LAYERCALLBACK_LAYERSPECIFIC, PROXYSTATUS_LISTENSOCKETCREATED,
                    reinterpret_cast<intptr_t>(&m_listenAddress));
        return;
    }

    // SOCKS5
    switch (m_nProxyOpState) {
    case 1: {
        if (r[0] != 5) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return;
        }
        std::string request;
        // Method 0 needs no logon, so the request follows at once and step 2 is skipped.
        if (r[1] == 0) {
            if (!proxyreq::BuildSocks5Request(command, m_nProxyPeerPort, m_nProxyPeerIp,
                                              m_pProxyPeerHost.value_or(""), request)) {
                Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
                return;
            }
            m_pRecvBuffer.clear();
            // The full length isn't known yet. Five bytes reach the address type and the first
            // address byte, which for a host name is its length.
            m_nRecvExpected = 5;
            if (SendRequest(request))
                m_nProxyOpState = 3;
            return;
        }
        if (r[1] == 2) {
            if (!m_bUseLogon) {
                Fail(PROXYERROR_AUTHNOLOGON, WSAECONNABORTED);
                return;
            }
            if (!proxyreq::BuildSocks5Logon(m_pProxyUser.value_or(""), m_pProxyPass.value_or(""), request)) {
                Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
                return;
            }
            m_pRecvBuffer.clear();
            m_nRecvExpected = 2;
            if (SendRequest(request))
                m_nProxyOpState = 2;
            return;
        }
        // Any other method ends here, including 255, with which a proxy refuses every method
        // offered.
        Fail(PROXYERROR_AUTHTYPEUNKNOWN, WSAECONNABORTED);
        return;
    }
    case 2: {
        // In the logon reply 0 means accepted and any other value refused.
        if (r[1] != 0) {
            Fail(PROXYERROR_AUTHFAILED, WSAECONNABORTED);
            return;
        }
        std::string request;
        if (!proxyreq::BuildSocks5Request(command, m_nProxyPeerPort, m_nProxyPeerIp, m_pProxyPeerHost.value_or(""),
                                          request)) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return;
        }
        m_pRecvBuffer.clear();
        m_nRecvExpected = 5;
        if (SendRequest(request))
            m_nProxyOpState = 3;
        return;
    }
    case 3:
    case 4: {
        if (r[0] != 5 || r[1] != 0) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return;
        }
        // Exactly 5 means the length is still to be worked out. An IPv4 reply has 4 + 4 + 2 = 10
        // bytes, so the expectation rises from 5 to 10; if only 7 have come, the next event
        // resumes in ReadReply at the top with 3 missing and skips this block.
        if (m_nRecvExpected == 5) {
            size_t total = proxyreq::Socks5ReplyLength(r);
            if (total == 0) {
                Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
                return;
            }
            m_nRecvExpected = total;
            if (!ReadReply())
                return;
            // Appending may have moved the buffer, so the old pointer can't be used any more.
            r = reinterpret_cast<const unsigned char*>(m_pRecvBuffer.data());
        }
        // Reached only with the whole reply read; any bytes left of its address would reach the
        // owner as target data. The address itself isn't needed for a connect.
        if (m_nProxyOpID == OP_CONNECT) {
            Finish();
            return;
        }
        if (m_nProxyOpState == 4) {
            uint32_t peer = 0;
            // Type 1 is IPv4. For other types peer stays 0, which is refused when a certain peer
            // is expected; an expected address of 0 lets any peer in.
            if (r[3] == 1)
                std::memcpy(&peer, r + 4, 4);
            if (m_nProxyPeerIp && peer != m_nProxyPeerIp) {
                Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
                return;
            }
            Finish();
            return;
        }
        // ProxyListenAddress holds only an IPv4 address: bytes 4 to 7 of the reply, with the port
        // in bytes 8 and 9.
        if (r[3] != 1) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED);
            return;
        }
        std::memcpy(&m_listenAddress.nAddress, r + 4, 4);
        std::memcpy(&m_listenAddress.nPort, r + 8, 2);
        m_nProxyOpState = 4;
        m_pRecvBuffer.clear();
        // Back to 5, so that the second reply has its length worked out afresh.
        m_nRecvExpected = 5;
        NotifyOwner(LAYERCALLBACK_LAYERSPECIFIC, PROXYSTATUS_LISTENSOCKETCREATED,
                    reinterpret_cast<intptr_t>(&m_listenAddress));
        return;
    }
    default:
        return;
    }
}

// Reads the response head until the socket would block; m_strResponse carries the part read so far
// to the next event. The handshake succeeds at the blank line that ends the head, and only with a
// 2xx status.
void CAsyncProxySocketLayer::OnHttpResponse()
{
    static const char kNoValid[] = "No valid HTTP reponse";
    for (;;) {
        // 8 bytes first, then one at a time, so that nothing behind the response
        // head is taken from the target's data.
        char buf[8];
        int want = m_strResponse.empty() ? 8 : 1;
        int n = CAsyncSocketExLayer::Receive(buf, want, 0);
        if (n == SOCKET_ERROR) {
            int err = wsock::WSAGetLastError();
            if (err != WSAEWOULDBLOCK)
                Fail(PROXYERROR_REQUESTFAILED, err);
            return;
        }
        if (n == 0) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED, kNoValid);
            return;
        }
        m_strResponse.append(buf, static_cast<size_t>(n));
        // Compares only as much as has arrived: "HTT" is checked against the first 3 characters,
        // so a wrong start is refused early and a short one isn't.
        size_t cmp = std::min<size_t>(m_strResponse.size(), 5);
        if (m_strResponse.compare(0, cmp, "HTTP/", cmp) != 0) {
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED, kNoValid);
            return;
        }
        size_t eol = m_strResponse.find("\r\n");
        if (eol != std::string::npos) {
            size_t space = m_strResponse.find(' ');
            // The status code must start with 2 right after the first space. "HTTP/1.1 200 OK" has
            // its space at 8 and '2' at 9 and passes; "HTTP/1.1 407 ..." fails, with the status
            // line as the text.
            if (space == std::string::npos || space > eol || space + 1 >= m_strResponse.size() ||
                m_strResponse[space + 1] != '2') {
                // Copied to its own member because the owner gets a pointer to the text and Reset
                // clears m_strResponse.
                m_strStatusText = m_strResponse.substr(0, eol);
                Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED, m_strStatusText.c_str());
                return;
            }
        }
        if (m_strResponse.size() > 3 && m_strResponse.size() >= 4 &&
            m_strResponse.compare(m_strResponse.size() - 4, 4, "\r\n\r\n") == 0) {
            Finish();
            return;
        }
        // Bounds the memory a proxy can use up by sending a head that doesn't end.
        if (m_strResponse.size() > proxyreq::kMaxHttpResponse) {
            m_strStatusText = eol != std::string::npos ? m_strResponse.substr(0, eol) : std::string(kNoValid);
            Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED, m_strStatusText.c_str());
            return;
        }
    }
}

// With a proxy, rConnectedSocket is left untouched, and the owner goes on reading and writing on
// the listening socket.
BOOL CAsyncProxySocketLayer::Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr,
                                    socklen_t* lpSockAddrLen)
{
    if (m_nProxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocketExLayer::Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen);
    // Through a proxy the listening connection itself is the accepted one.
    if (lpSockAddr && lpSockAddrLen)
        GetPeerName(lpSockAddr, lpSockAddrLen);
    return TRUE;
}

// Gives the target's address, not the proxy's. When only the target's name is known its address is
// 0, and the call fails with WSAENOTCONN even on a working connection.
BOOL CAsyncProxySocketLayer::GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort)
{
    if (m_nProxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocketExLayer::GetPeerName(rPeerAddress, rPeerPort);
    if (CurrentLayerState() == notsock) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (CurrentLayerState() == connected && m_nProxyPeerIp && m_nProxyPeerPort) {
        std::string a;
        unsigned p;
        // Asked only to see that the connection still has a peer; the address it returns is the
        // proxy's and is dropped.
        if (!CAsyncSocketExLayer::GetPeerName(a, p))
            return FALSE;
        rPeerAddress = DottedAddress(m_nProxyPeerIp);
        rPeerPort = ntohs(m_nProxyPeerPort);
        return TRUE;
    }
    wsock::WSASetLastError(WSAENOTCONN);
    return FALSE;
}

BOOL CAsyncProxySocketLayer::GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_nProxyType == PROXYTYPE_NOPROXY)
        return CAsyncSocketExLayer::GetPeerName(lpSockAddr, lpSockAddrLen);
    if (CurrentLayerState() == notsock) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (CurrentLayerState() == connected && m_nProxyPeerIp && m_nProxyPeerPort && lpSockAddr && lpSockAddrLen &&
        *lpSockAddrLen >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        if (!CAsyncSocketExLayer::GetPeerName(lpSockAddr, lpSockAddrLen))
            return FALSE;
        auto* sa = reinterpret_cast<sockaddr_in*>(lpSockAddr);
        sa->sin_family = AF_INET;
        sa->sin_addr.s_addr = m_nProxyPeerIp;
        // Stays in network order as sockaddr_in wants it, while the string overload converts the
        // port to host order.
        sa->sin_port = m_nProxyPeerPort;
        *lpSockAddrLen = sizeof(sockaddr_in);
        return TRUE;
    }
    wsock::WSASetLastError(WSAENOTCONN);
    return FALSE;
}

// Forgets the proxy's host and logon but keeps the type. A later Connect without a new
// ConfigureProxy therefore fails with WSAEINVAL in ConnectToProxy and doesn't go to the target
// directly.
void CAsyncProxySocketLayer::Close()
{
    m_pProxyHost.reset();
    m_pProxyUser.reset();
    m_pProxyPass.reset();
    m_pProxyPeerHost.reset();
    // Stops the timer and any target lookup before the socket closes, so neither can report on it
    // afterwards. A handshake cut off here ends without a notification.
    Reset();
    CAsyncSocketExLayer::Close();
}
