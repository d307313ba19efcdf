/*
 * Gives a link in the chain between a socket object and the network its default behaviour. Calls
 * go down through the next layer until the bottom one uses the owner's handle; events go up
 * through the previous layer until the top one calls the owner. Each layer keeps its own state and
 * a stored error, which decide what calls and events it lets through. Events can be dispatched at
 * once or posted to the owner's thread window for later. The handle, the slot and the pending
 * lookup belong to the owning socket, not to a layer.
 */
#include "foundation/net/AsyncSocketExLayer.h"

#include "foundation/net/AsyncSocketEx.h"
#include "foundation/net/AsyncSocketExHelperWindow.h"

#include <memory>

// Closing the owner takes the whole chain off it, so the socket is not left with a pointer to a
// destroyed layer. The other layers then have no owner, and their destructors do nothing here.
CAsyncSocketExLayer::~CAsyncSocketExLayer()
{
    if (m_pOwnerSocket)
        m_pOwnerSocket->Close();
}

// Event handlers: pass the event on to the layer above, or to the owner when
// the owner selected it.

void CAsyncSocketExLayer::OnAccept(int nErrorCode)
{
    if (m_pPrevLayer)
        m_pPrevLayer->OnAccept(nErrorCode);
    else if (m_pOwnerSocket && (m_pOwnerSocket->m_lEvent & FD_ACCEPT))
        m_pOwnerSocket->OnAccept(nErrorCode);
}

void CAsyncSocketExLayer::OnClose(int nErrorCode)
{
    if (m_pPrevLayer)
        m_pPrevLayer->OnClose(nErrorCode);
    else if (m_pOwnerSocket && (m_pOwnerSocket->m_lEvent & FD_CLOSE))
        m_pOwnerSocket->OnClose(nErrorCode);
}

void CAsyncSocketExLayer::OnConnect(int nErrorCode)
{
    if (m_pPrevLayer)
        m_pPrevLayer->OnConnect(nErrorCode);
    else if (m_pOwnerSocket && (m_pOwnerSocket->m_lEvent & FD_CONNECT))
        m_pOwnerSocket->OnConnect(nErrorCode);
}

// Also reached for FD_FORCEREAD, so the owner's FD_READ bit decides about both kinds of read
// event.
void CAsyncSocketExLayer::OnReceive(int nErrorCode)
{
    if (m_pPrevLayer)
        m_pPrevLayer->OnReceive(nErrorCode);
    else if (m_pOwnerSocket && (m_pOwnerSocket->m_lEvent & FD_READ))
        m_pOwnerSocket->OnReceive(nErrorCode);
}

void CAsyncSocketExLayer::OnSend(int nErrorCode)
{
    if (m_pPrevLayer)
        m_pPrevLayer->OnSend(nErrorCode);
    else if (m_pOwnerSocket && (m_pOwnerSocket->m_lEvent & FD_WRITE))
        m_pOwnerSocket->OnSend(nErrorCode);
}

// Filters an event by this layer's state, updates the state, then calls the handler, which
// therefore sees the new state. An event that does not fit is dropped: FD_CONNECT counts only
// while connecting, reads, writes and closes only while connected.
void CAsyncSocketExLayer::DispatchLayerEvent(long lEvent, int nErrorCode)
{
    // After a stored error no further event gets through; Close clears it.
    if (m_nCriticalError)
        return;
    if (nErrorCode)
        m_nCriticalError = nErrorCode;
    switch (lEvent) {
    case FD_READ:
    case FD_FORCEREAD:
        if (m_nLayerState != connected)
            return;
        if (nErrorCode)
            ChangeLayerState(aborted);
        OnReceive(nErrorCode);
        return;
    case FD_WRITE:
        if (m_nLayerState != connected)
            return;
        if (nErrorCode)
            ChangeLayerState(aborted);
        OnSend(nErrorCode);
        return;
    case FD_CONNECT:
        if (m_nLayerState != connecting)
            return;
        // For example, error 10061 while connecting moves the layer to aborted and calls
        // OnConnect(10061); error 0 moves it to connected.
        ChangeLayerState(nErrorCode ? aborted : connected);
        OnConnect(nErrorCode);
        return;
    case FD_ACCEPT:
        if (m_nLayerState != listening)
            return;
        ChangeLayerState(nErrorCode ? aborted : connected);
        OnAccept(nErrorCode);
        return;
    case FD_CLOSE:
        if (m_nLayerState != connected)
            return;
        // A close without an error ends in closed, one with an error in aborted.
        ChangeLayerState(nErrorCode ? aborted : closed);
        OnClose(nErrorCode);
        return;
    default:
        return;
    }
}

// Queues an event for the owner's thread instead of calling a handler now. With bPassThrough it
// goes to the layer above, or to the socket when this is the top layer. Returns FALSE when there
// is no owner with an open handle or the post fails.
BOOL CAsyncSocketExLayer::PostLayerEvent(long lEvent, int nErrorCode, bool bPassThrough)
{
    CAsyncSocketEx* owner = m_pOwnerSocket;
    if (!owner || owner->m_SocketData.hSocket == INVALID_SOCKET || !owner->m_pLocalAsyncSocketExThreadData)
        return FALSE;
    // The state changes at posting time, not on delivery, so a Send made in between already fails
    // with the stored error.
    if ((lEvent == FD_CONNECT || lEvent == FD_CLOSE) && nErrorCode) {
        ChangeLayerState(aborted);
        m_nCriticalError = nErrorCode;
    } else if (lEvent == FD_CLOSE) {
        ChangeLayerState(closed);
    }
    auto record = std::make_unique<SocketLayerEventRecord>();
    record->pLayer = bPassThrough ? m_pPrevLayer : this;
    // Event in the low 16 bits, error in the high 16 bits; OnLayerMessage splits them again.
    record->lEvent = WSAMAKESELECTREPLY(lEvent, nErrorCode);
    // Slot and serial identify the connection, so the record is ignored if the socket is closed or
    // recreated before delivery.
    record->nSlot = owner->m_SocketData.nSocketIndex;
    record->nSerial = owner->m_nConnectionSerial;
    if (!owner->m_pLocalAsyncSocketExThreadData->m_pHelperWindow->Window().PostMessage(
            WM_SOCKETEX_LAYER, reinterpret_cast<uintptr_t>(owner), reinterpret_cast<intptr_t>(record.get())))
        return FALSE;
    // The message owns the record only once the post has succeeded; on failure the unique_ptr
    // still frees it.
    record.release();
    return TRUE;
}

// The new state is stored before the owner is told, so a callback that queries the layer sees it.
// Setting the same state again sends no notice.
void CAsyncSocketExLayer::ChangeLayerState(int nNewState)
{
    int old = m_nLayerState;
    m_nLayerState = nNewState;
    if (old != nNewState)
        NotifyOwner(LAYERCALLBACK_STATECHANGE, nNewState, old);
}

// The last error is kept across the callback, because callers such as MarkConnecting run between a
// failed socket call and the moment its error is read.
int CAsyncSocketExLayer::NotifyOwner(int nType, int nParam1, intptr_t nParam2)
{
    int saved = wsock::WSAGetLastError();
    int result = m_pOwnerSocket ? m_pOwnerSocket->OnLayerNotify(this, nType, nParam1, nParam2) : 0;
    wsock::WSASetLastError(saved);
    return result;
}

SOCKET CAsyncSocketExLayer::OwnerHandle() const
{
    return m_pOwnerSocket ? m_pOwnerSocket->m_SocketData.hSocket : INVALID_SOCKET;
}

// The port is passed as 0 because a layer gets back only the error and the address; it keeps the
// port itself in m_nLookupPort.
bool CAsyncSocketExLayer::StartLookup(const char* host)
{
    return m_pOwnerSocket && m_pOwnerSocket->StartLookup(this, host, 0);
}

void CAsyncSocketExLayer::CancelLookup()
{
    // A lookup started by the socket or by another layer must not be cancelled from here.
    if (m_pOwnerSocket && m_pOwnerSocket->m_pLookupLayer == this)
        m_pOwnerSocket->CancelLookup();
}

// Pass-down operations.

int CAsyncSocketExLayer::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (m_nCriticalError) {
        wsock::WSASetLastError(m_nCriticalError);
        return SOCKET_ERROR;
    }
    if (m_nLayerState == notsock) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    if (m_nLayerState == unconnected || m_nLayerState == connecting || m_nLayerState == listening) {
        wsock::WSASetLastError(WSAENOTCONN);
        return SOCKET_ERROR;
    }
    if (m_pNextLayer)
        return m_pNextLayer->Send(lpBuf, nBufLen, nFlags);
    return wsock::send(OwnerHandle(), static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

// The closed state is not among those refused, so bytes still buffered after the peer's close can
// be read.
int CAsyncSocketExLayer::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    if (m_nCriticalError) {
        wsock::WSASetLastError(m_nCriticalError);
        return SOCKET_ERROR;
    }
    if (m_nLayerState == notsock) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    if (m_nLayerState == unconnected || m_nLayerState == connecting || m_nLayerState == listening) {
        wsock::WSASetLastError(WSAENOTCONN);
        return SOCKET_ERROR;
    }
    if (m_pNextLayer)
        return m_pNextLayer->Receive(lpBuf, nBufLen, nFlags);
    return wsock::recv(OwnerHandle(), static_cast<char*>(lpBuf), nBufLen, nFlags);
}

// The request travels to the bottom layer, which alone parses or resolves the address. On the way
// back each layer marks itself as connecting.
BOOL CAsyncSocketExLayer::Connect(const char* lpszHostAddress, unsigned nHostPort)
{
    if (m_pNextLayer) {
        BOOL ok = m_pNextLayer->Connect(lpszHostAddress, nHostPort);
        MarkConnecting(ok);
        return ok;
    }
    if (!lpszHostAddress) {
        wsock::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    uint32_t a = wsock::inet_addr(lpszHostAddress);
    if (a != INADDR_NONE) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = a;
        sa.sin_port = htons(static_cast<uint16_t>(nHostPort));
        return ConnectHandle(reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    // A name is resolved without blocking the thread; the connect follows the lookup.
    m_nLookupPort = nHostPort;
    // If the lookup cannot start, the state stays as it was and no OnConnect follows.
    if (!StartLookup(lpszHostAddress))
        return FALSE;
    // Needed before the result arrives: OnHostResolved reports a failure as FD_CONNECT, which
    // DispatchLayerEvent drops unless the layer is connecting.
    ChangeLayerState(connecting);
    wsock::WSASetLastError(WSAEWOULDBLOCK);
    return TRUE;
}

// Called by the owner's OnLookupDone with the address in network byte order, so only the port is
// converted here.
void CAsyncSocketExLayer::OnHostResolved(int nErrorCode, uint32_t nAddress)
{
    if (nErrorCode) {
        DispatchLayerEvent(FD_CONNECT, nErrorCode);
        return;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = nAddress;
    sa.sin_port = htons(static_cast<uint16_t>(m_nLookupPort));
    if (!ConnectHandle(reinterpret_cast<sockaddr*>(&sa), sizeof sa)) {
        int err = wsock::WSAGetLastError();
        // A pending connect reports later through its socket event; an immediate failure has none,
        // so it is dispatched here.
        if (err != WSAEWOULDBLOCK)
            DispatchLayerEvent(FD_CONNECT, err);
    }
}

// Success and WSAEWOULDBLOCK both count as connecting, since FD_CONNECT is what completes the
// connect. Other failures leave the state alone. The error is put back because the caller still
// has to read it.
void CAsyncSocketExLayer::MarkConnecting(BOOL ok)
{
    int err = wsock::WSAGetLastError();
    if (ok || err == WSAEWOULDBLOCK) {
        ChangeLayerState(connecting);
        wsock::WSASetLastError(err);
    }
}

// The one place where a layer calls the system connect, used for dotted, resolved and ready-made
// addresses alike.
BOOL CAsyncSocketExLayer::ConnectHandle(const sockaddr* lpSockAddr, socklen_t nSockAddrLen)
{
    BOOL ok = wsock::connect(OwnerHandle(), lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
    MarkConnecting(ok);
    return ok;
}

BOOL CAsyncSocketExLayer::Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen)
{
    if (m_pNextLayer) {
        BOOL ok = m_pNextLayer->Connect(lpSockAddr, nSockAddrLen);
        MarkConnecting(ok);
        return ok;
    }
    return ConnectHandle(lpSockAddr, nSockAddrLen);
}

// The bottom layer creates the handle and gives it to the owner; the layers above become
// unconnected only after the one below has succeeded. InitAsyncSocketExInstance must have run on
// the owner, which its own Create ensures.
BOOL CAsyncSocketExLayer::Create(unsigned nSocketPort, int nSocketType, long lEvent, const char* lpszSocketAddress)
{
    if (m_pNextLayer) {
        BOOL ok = m_pNextLayer->Create(nSocketPort, nSocketType, lEvent, lpszSocketAddress);
        if (ok)
            ChangeLayerState(unconnected);
        return ok;
    }
    CAsyncSocketEx* owner = m_pOwnerSocket;
    SOCKET h = wsock::socket(nSocketType);
    if (h == INVALID_SOCKET)
        return FALSE;
    // On failure AttachHandle has already closed the handle, so nothing is left to clean up.
    if (!owner->AttachHandle(h))
        return FALSE;
    // Only stores the mask, as the owner has a layer; the registration is the next step.
    owner->AsyncSelect(lEvent);
    // The layers always see every event and filter by the owner's mask on the way up.
    if (owner->m_pLocalAsyncSocketExThreadData->m_pHelperWindow->Window().AsyncSelect(
            h, WM_SOCKETEX_NOTIFY + static_cast<unsigned>(owner->m_SocketData.nSocketIndex), FD_ALL_EVENTS) != 0 ||
        !owner->Bind(nSocketPort, lpszSocketAddress)) {
        int err = wsock::WSAGetLastError();
        // Closing the owner also detaches the chain, so layers must be attached again before
        // another attempt. The error is saved around it because Close may change it.
        owner->Close();
        wsock::WSASetLastError(err);
        return FALSE;
    }
    ChangeLayerState(unconnected);
    return TRUE;
}

// Resets this layer and those below it but leaves the handle to the owner's Close. The state is
// set directly, so the owner gets no state notice while it is closing.
void CAsyncSocketExLayer::Close()
{
    m_nLayerState = notsock;
    m_nCriticalError = 0;
    if (m_pNextLayer)
        m_pNextLayer->Close();
}

BOOL CAsyncSocketExLayer::Listen(int nConnectionBacklog)
{
    BOOL ok;
    if (m_pNextLayer)
        ok = m_pNextLayer->Listen(nConnectionBacklog);
    else
        ok = wsock::listen(OwnerHandle(), nConnectionBacklog) == 0;
    // The state follows the result from below, so after a failure no layer on the way up claims to
    // be listening.
    if (ok)
        ChangeLayerState(listening);
    return ok;
}

// Only the bottom layer accepts. The accepted socket gets the handle directly and does not inherit
// this chain; a handle that cannot be attached is closed.
BOOL CAsyncSocketExLayer::Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_pNextLayer)
        return m_pNextLayer->Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen);
    SOCKET h = wsock::accept(OwnerHandle(), lpSockAddr, lpSockAddrLen);
    if (h == INVALID_SOCKET)
        return FALSE;
    if (!rConnectedSocket.InitAsyncSocketExInstance()) {
        wsock::closesocket(h);
        wsock::WSASetLastError(WSANOTINITIALISED);
        return FALSE;
    }
    return rConnectedSocket.AttachHandle(h);
}

BOOL CAsyncSocketExLayer::GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort)
{
    if (m_pNextLayer)
        return m_pNextLayer->GetPeerName(rPeerAddress, rPeerPort);
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (wsock::getpeername(OwnerHandle(), reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return FALSE;
    rPeerAddress = wsock::inet_ntoa(sa.sin_addr.s_addr);
    rPeerPort = ntohs(sa.sin_port);
    return TRUE;
}

BOOL CAsyncSocketExLayer::GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_pNextLayer)
        return m_pNextLayer->GetPeerName(lpSockAddr, lpSockAddrLen);
    return wsock::getpeername(OwnerHandle(), lpSockAddr, lpSockAddrLen) == 0;
}

// Tests this layer and those below it before touching the handle, so one layer that is not ready
// stops the shutdown. The first failing test sets the error the caller sees.
BOOL CAsyncSocketExLayer::ShutDown(int nHow)
{
    if (m_nCriticalError) {
        wsock::WSASetLastError(m_nCriticalError);
        return FALSE;
    }
    for (CAsyncSocketExLayer* p = this; p; p = p->m_pNextLayer) {
        if (p->m_nLayerState == notsock) {
            wsock::WSASetLastError(WSAENOTSOCK);
            return FALSE;
        }
        if (p->m_nLayerState == unconnected || p->m_nLayerState == connecting || p->m_nLayerState == listening) {
            wsock::WSASetLastError(WSAENOTCONN);
            return FALSE;
        }
        if (p->m_nCriticalError) {
            wsock::WSASetLastError(p->m_nCriticalError);
            return FALSE;
        }
    }
    // Called straight on the handle, since the loop has already covered the lower layers.
    return wsock::shutdown(OwnerHandle(), nHow) == 0;
}
