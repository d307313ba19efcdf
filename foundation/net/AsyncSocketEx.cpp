/*
 * Implements a non-blocking socket whose work is tied to one thread. Create or Accept binds the
 * object to a per-thread record, shared through a mutex-guarded list and counted by its sockets,
 * and puts it into a slot of that thread's helper window. The slot number becomes part of the
 * message number under which socket events come back. When layers are attached, most calls enter
 * the chain at its top and the bottom layer does the system call; without layers the socket makes
 * the call itself. Close undoes the slot, the chain and a pending lookup, and the thread record is
 * given back only on destruction.
 */
#include "foundation/net/AsyncSocketEx.h"

#include "foundation/net/AsyncSocketExHelperWindow.h"
#include "foundation/net/AsyncSocketExLayer.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// A node and its record are created together in InitAsyncSocketExInstance and deleted together
// when the last socket of the thread lets go.
struct ThreadDataNode {
    ThreadDataNode* pNext;
    SocketThreadData* pThreadData;
};

// The thread records of this module, newest first.
ThreadDataNode* g_pThreadDataList = nullptr;
// Guards the list and the instance counts, since sockets of several threads register and
// unregister here.
std::mutex g_threadDataMutex;
// Atomic because AttachHandle raises it without holding the mutex. The first handle gets 1, so 0
// means a socket that has had no handle yet.
std::atomic<uint64_t> g_connectionSerial{0};

} // namespace

CAsyncSocketEx::CAsyncSocketEx() = default;

// Close has to come first: it needs the thread's helper window to free the slot and cancel a
// lookup, and the second call drops that record and may delete it.
CAsyncSocketEx::~CAsyncSocketEx()
{
    CAsyncSocketEx::Close();
    FreeAsyncSocketExInstance();
}

// Binds the socket to the calling thread, creating the thread's record and helper window for its
// first socket. A socket that is already bound returns early, so it is counted once however often
// it is closed and created again.
bool CAsyncSocketEx::InitAsyncSocketExInstance()
{
    if (m_pLocalAsyncSocketExThreadData)
        return true;
    // Events arrive through the thread's event loop, so a thread without one cannot own sockets.
    if (!CSocketMessageWindow::ThreadHasEventLoop())
        return false;
    std::thread::id id = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(g_threadDataMutex);
    for (ThreadDataNode* p = g_pThreadDataList; p; p = p->pNext) {
        if (p->pThreadData->nThreadId == id) {
            m_pLocalAsyncSocketExThreadData = p->pThreadData;
            ++p->pThreadData->nInstanceCount;
            return true;
        }
    }
    auto* data = new SocketThreadData;
    data->nThreadId = id;
    // The creating socket is the first user; FreeAsyncSocketExInstance takes this count back.
    data->nInstanceCount = 1;
    data->m_pHelperWindow = new CAsyncSocketExHelperWindow;
    g_pThreadDataList = new ThreadDataNode{g_pThreadDataList, data};
    m_pLocalAsyncSocketExThreadData = data;
    return true;
}

// Gives back this socket's share of the thread record. The record is looked up by the thread id
// stored in it, not by the id of the caller, so the count taken in InitAsyncSocketExInstance is
// the one that drops.
void CAsyncSocketEx::FreeAsyncSocketExInstance()
{
    if (!m_pLocalAsyncSocketExThreadData)
        return;
    // The id is copied before the pointer is cleared, because the search below still needs it.
    std::thread::id id = m_pLocalAsyncSocketExThreadData->nThreadId;
    m_pLocalAsyncSocketExThreadData = nullptr;
    std::lock_guard<std::mutex> lock(g_threadDataMutex);
    ThreadDataNode* prev = nullptr;
    for (ThreadDataNode* p = g_pThreadDataList; p; prev = p, p = p->pNext) {
        if (p->pThreadData->nThreadId != id)
            continue;
        // With two sockets on a thread the first release takes the count from 2 to 1 and leaves
        // the record alone; the second reaches 0 and removes window, record and node.
        if (--p->pThreadData->nInstanceCount == 0) {
            delete p->pThreadData->m_pHelperWindow;
            delete p->pThreadData;
            (prev ? prev->pNext : g_pThreadDataList) = p->pNext;
            delete p;
        }
        return;
    }
}

// Counts slots, not sockets: a thread with a single socket already reports the table's initial
// size.
int CAsyncSocketEx::ThreadTableSize()
{
    std::thread::id id = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(g_threadDataMutex);
    for (ThreadDataNode* p = g_pThreadDataList; p; p = p->pNext)
        if (p->pThreadData->nThreadId == id)
            return p->pThreadData->m_pHelperWindow->TableSize();
    return 0;
}

// Takes ownership of the handle: it ends up in the thread's table or is closed here, so callers
// must not close it when this returns false. InitAsyncSocketExInstance must have succeeded before,
// as the thread record is used unchecked.
bool CAsyncSocketEx::AttachHandle(SOCKET hSocket)
{
    m_SocketData.hSocket = hSocket;
    // A new serial for each handle lets OnLayerMessage drop records posted for an earlier
    // connection, even if the socket object got the same slot again.
    m_nConnectionSerial = ++g_connectionSerial;
    CAsyncSocketExHelperWindow* w = m_pLocalAsyncSocketExThreadData->m_pHelperWindow;
    if (!w->AddSocket(this, m_SocketData.nSocketIndex)) {
        wsock::closesocket(hSocket);
        m_SocketData.hSocket = INVALID_SOCKET;
        // Set after closesocket, which could otherwise replace the error code the caller is to
        // see.
        wsock::WSASetLastError(WSAEMFILE);
        return false;
    }
    return true;
}

// Must run while the thread record is still held, or the table would keep a pointer to this
// socket.
void CAsyncSocketEx::DetachHandle()
{
    if (m_pLocalAsyncSocketExThreadData)
        m_pLocalAsyncSocketExThreadData->m_pHelperWindow->RemoveSocket(this, m_SocketData.nSocketIndex);
    m_SocketData.nSocketIndex = -1;
}

// Binds the handle to a local IPv4 address; null means any local interface. Host names are not
// resolved here: text that does not parse as an address fails with WSAEINVAL. Port 0 leaves the
// choice of port to the system.
BOOL CAsyncSocketEx::Bind(unsigned nSocketPort, const char* lpszSocketAddress)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    if (lpszSocketAddress) {
        uint32_t a = wsock::inet_addr(lpszSocketAddress);
        if (a == INADDR_NONE) {
            wsock::WSASetLastError(WSAEINVAL);
            return FALSE;
        }
        sa.sin_addr.s_addr = a;
    } else {
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    sa.sin_port = htons(static_cast<uint16_t>(nSocketPort));
    return wsock::bind(m_SocketData.hSocket, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

// Order matters: bind to the thread, get the handle, take a slot, select events, then bind the
// address. AsyncSelect needs the slot to form its message number. With layers the same steps are
// done by the bottom layer's Create.
BOOL CAsyncSocketEx::Create(unsigned nSocketPort, int nSocketType, long lEvent, const char* lpszSocketAddress)
{
    if (m_SocketData.hSocket != INVALID_SOCKET) {
        wsock::WSASetLastError(WSAEALREADY);
        return FALSE;
    }
    if (!InitAsyncSocketExInstance()) {
        wsock::WSASetLastError(WSANOTINITIALISED);
        return FALSE;
    }
    if (m_pFirstLayer)
        return m_pFirstLayer->Create(nSocketPort, nSocketType, lEvent, lpszSocketAddress);

    SOCKET h = wsock::socket(nSocketType);
    if (h == INVALID_SOCKET)
        return FALSE;
    if (!AttachHandle(h))
        return FALSE;
    if (!AsyncSelect(lEvent) || !Bind(nSocketPort, lpszSocketAddress)) {
        // The error is saved because Close makes further socket calls that may overwrite it.
        int err = wsock::WSAGetLastError();
        Close();
        wsock::WSASetLastError(err);
        return FALSE;
    }
    return TRUE;
}

// Records the event mask and, without layers, registers the handle with the helper window. With
// layers only the mask is kept: the bottom layer registers for all events itself, and the mask is
// applied where an event leaves the top of the chain.
BOOL CAsyncSocketEx::AsyncSelect(long lEvent)
{
    m_lEvent = lEvent;
    if (m_pFirstLayer)
        return TRUE;
    if (m_SocketData.hSocket == INVALID_SOCKET || !m_pLocalAsyncSocketExThreadData) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    // The slot is encoded in the message number: slot 3 gives 0x402 + 3 = 0x405, and WindowProc
    // subtracts 0x402 to find the slot again.
    return m_pLocalAsyncSocketExThreadData->m_pHelperWindow->Window().AsyncSelect(
               m_SocketData.hSocket, WM_SOCKETEX_NOTIFY + static_cast<unsigned>(m_SocketData.nSocketIndex),
               lEvent) == 0;
}

BOOL CAsyncSocketEx::Connect(const char* lpszHostAddress, unsigned nHostPort)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->Connect(lpszHostAddress, nHostPort);
    if (!lpszHostAddress) {
        wsock::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    uint32_t a = wsock::inet_addr(lpszHostAddress);
    // Text that is not a dotted address yields INADDR_NONE and goes on to the name lookup.
    if (a != INADDR_NONE) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = a;
        sa.sin_port = htons(static_cast<uint16_t>(nHostPort));
        return Connect(reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    if (!StartLookup(nullptr, lpszHostAddress, nHostPort))
        return FALSE;
    // Set after the lookup has started, so a caller seeing TRUE can tell a pending connect from a
    // finished one.
    wsock::WSASetLastError(WSAEWOULDBLOCK);
    return TRUE;
}

// Starts a lookup for the socket itself (null layer) or for a layer. One can be pending per
// socket, so a new one replaces the old. The handle must be stored, because WindowProc finds the
// waiting socket by comparing it.
bool CAsyncSocketEx::StartLookup(CAsyncSocketExLayer* pLayer, const char* host, unsigned port)
{
    if (m_SocketData.hSocket == INVALID_SOCKET || !m_pLocalAsyncSocketExThreadData) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return false;
    }
    CancelLookup();
    uintptr_t h = m_pLocalAsyncSocketExThreadData->m_pHelperWindow->Window().AsyncGetHostByName(
        WM_SOCKETEX_GETHOST, host);
    if (!h)
        return false;
    m_hAsyncGetHostByNameHandle = h;
    m_nAsyncGetHostByNamePort = port;
    m_pLookupLayer = pLayer;
    return true;
}

// Clearing the handle matters as much as the cancel: a result that still arrives then matches no
// socket and is dropped. Calling it with nothing pending does no harm.
void CAsyncSocketEx::CancelLookup()
{
    if (m_hAsyncGetHostByNameHandle && m_pLocalAsyncSocketExThreadData)
        m_pLocalAsyncSocketExThreadData->m_pHelperWindow->Window().CancelAsyncRequest(m_hAsyncGetHostByNameHandle);
    m_hAsyncGetHostByNameHandle = 0;
    m_pLookupLayer = nullptr;
}

// Completes a lookup. A layer that asked gets the result and does its own connect; otherwise the
// socket connects to the first address found. Failures reach the user through OnConnect.
void CAsyncSocketEx::OnLookupDone(uintptr_t handle, int error)
{
    std::vector<uint32_t> addrs = m_pLocalAsyncSocketExThreadData->m_pHelperWindow->Window().HostAddresses(handle);
    CAsyncSocketExLayer* pLayer = m_pLookupLayer;
    // The pending state is cleared before any callback, so a handler may start another lookup
    // without it being wiped here afterwards.
    m_hAsyncGetHostByNameHandle = 0;
    m_pLookupLayer = nullptr;
    // An empty list without an error becomes an error, which is what makes the later addrs.front()
    // calls valid.
    if (error == 0 && addrs.empty())
        error = WSANO_DATA;
    if (pLayer) {
        pLayer->OnHostResolved(error, error ? 0 : addrs.front());
        return;
    }
    if (error) {
        OnConnect(error);
        return;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = addrs.front();
    sa.sin_port = htons(static_cast<uint16_t>(m_nAsyncGetHostByNamePort));
    // WSAEWOULDBLOCK means the connect is under way and its FD_CONNECT event will call OnConnect.
    // Other errors have no event to follow and are reported now.
    if (!Connect(reinterpret_cast<sockaddr*>(&sa), sizeof sa) && GetLastError() != WSAEWOULDBLOCK)
        OnConnect(GetLastError());
}

BOOL CAsyncSocketEx::Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->Connect(lpSockAddr, nSockAddrLen);
    if (m_SocketData.hSocket == INVALID_SOCKET) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    return wsock::connect(m_SocketData.hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

int CAsyncSocketEx::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->Receive(lpBuf, nBufLen, nFlags);
    if (m_SocketData.hSocket == INVALID_SOCKET) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    return wsock::recv(m_SocketData.hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
}

// The result may be smaller than nBufLen, as usual for a non-blocking socket; the caller keeps the
// unsent rest and continues after OnSend.
int CAsyncSocketEx::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->Send(lpBuf, nBufLen, nFlags);
    if (m_SocketData.hSocket == INVALID_SOCKET) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    return wsock::send(m_SocketData.hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

BOOL CAsyncSocketEx::Listen(int nConnectionBacklog)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->Listen(nConnectionBacklog);
    if (m_SocketData.hSocket == INVALID_SOCKET) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    return wsock::listen(m_SocketData.hSocket, nConnectionBacklog) == 0;
}

// The accepted socket is bound to the thread that calls this, unless it already belongs to one.
// The new handle is either attached or closed, so no failure path leaves it open.
BOOL CAsyncSocketEx::Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (rConnectedSocket.m_SocketData.hSocket != INVALID_SOCKET) {
        wsock::WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    if (m_pFirstLayer)
        return m_pFirstLayer->Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen);
    SOCKET h = wsock::accept(m_SocketData.hSocket, lpSockAddr, lpSockAddrLen);
    if (h == INVALID_SOCKET)
        return FALSE;
    if (!rConnectedSocket.InitAsyncSocketExInstance()) {
        wsock::closesocket(h);
        wsock::WSASetLastError(WSANOTINITIALISED);
        return FALSE;
    }
    return rConnectedSocket.AttachHandle(h);
}

// Layers are reset first, while the chain still exists; then the handle and its slot go, then the
// chain itself. A second call finds nothing left to do. The object can be created again, but
// layers have to be attached anew.
void CAsyncSocketEx::Close()
{
    if (m_pFirstLayer)
        m_pFirstLayer->Close();
    if (m_SocketData.hSocket != INVALID_SOCKET) {
        wsock::closesocket(m_SocketData.hSocket);
        DetachHandle();
        m_SocketData.hSocket = INVALID_SOCKET;
    }
    DetachAllLayers();
    CancelLookup();
}

// The output arguments are written only on success, with the port in host byte order.
BOOL CAsyncSocketEx::GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->GetPeerName(rPeerAddress, rPeerPort);
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (wsock::getpeername(m_SocketData.hSocket, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return FALSE;
    rPeerAddress = wsock::inet_ntoa(sa.sin_addr.s_addr);
    rPeerPort = ntohs(sa.sin_port);
    return TRUE;
}

BOOL CAsyncSocketEx::GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->GetPeerName(lpSockAddr, lpSockAddrLen);
    return wsock::getpeername(m_SocketData.hSocket, lpSockAddr, lpSockAddrLen) == 0;
}

BOOL CAsyncSocketEx::ShutDown(int nHow)
{
    if (m_pFirstLayer)
        return m_pFirstLayer->ShutDown(nHow);
    return wsock::shutdown(m_SocketData.hSocket, nHow) == 0;
}

// Appends below the current bottom. After attaching A, B and C, calls run A, B, C and socket
// events enter at C. Refused for a null layer or once a handle exists.
BOOL CAsyncSocketEx::AttachLayer(CAsyncSocketExLayer* pLayer)
{
    if (!pLayer || m_SocketData.hSocket != INVALID_SOCKET)
        return FALSE;
    if (!m_pFirstLayer) {
        m_pFirstLayer = m_pLastLayer = pLayer;
        pLayer->m_pPrevLayer = nullptr;
    } else {
        CAsyncSocketExLayer* bottom = m_pLastLayer;
        while (bottom->m_pNextLayer)
            bottom = bottom->m_pNextLayer;
        bottom->m_pNextLayer = pLayer;
        pLayer->m_pPrevLayer = bottom;
        // Must name the bottom layer, since OnSocketMessage hands network events to it.
        m_pLastLayer = pLayer;
    }
    pLayer->m_pNextLayer = nullptr;
    pLayer->m_pOwnerSocket = this;
    return TRUE;
}

// Cuts the owner links, which makes later destruction of a layer leave this socket alone. Only a
// lookup started by a layer is cancelled; one started by the socket itself stays pending.
void CAsyncSocketEx::DetachAllLayers()
{
    // Layers of the chain no longer belong to this socket.
    for (CAsyncSocketExLayer* p = m_pFirstLayer; p; p = p->m_pNextLayer)
        p->m_pOwnerSocket = nullptr;
    if (m_pLookupLayer) {
        CancelLookup();
    }
    m_pFirstLayer = nullptr;
    m_pLastLayer = nullptr;
}

// Acts on the handle directly; layers do not see the command.
BOOL CAsyncSocketEx::IOCtl(long lCommand, unsigned long* lpArgument)
{
    return wsock::ioctlsocket(m_SocketData.hSocket, lCommand, lpArgument) == 0;
}

void CAsyncSocketEx::OnAccept(int) {}
void CAsyncSocketEx::OnClose(int) {}
void CAsyncSocketEx::OnConnect(int) {}
void CAsyncSocketEx::OnReceive(int) {}
void CAsyncSocketEx::OnSend(int) {}
// The value goes back to the notifying layer through NotifyOwner, which gives 0 instead when there
// is no owner.
int CAsyncSocketEx::OnLayerNotify(CAsyncSocketExLayer*, int, int, intptr_t) { return 1; }
