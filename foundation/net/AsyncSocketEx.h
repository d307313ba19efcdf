#pragma once
// The non-blocking TCP socket of both deliverables. Its events are delivered as
// virtual calls on the thread that created it, by that thread's event loop; no
// thread of its own is started. A chain of layers (CAsyncSocketExLayer) can sit
// between the socket object and the network: calls travel down, events up.

#include "platform/net/WinSock.h"

#include <cstdint>
#include <string>
#include <thread>

class CAsyncSocketExLayer;
class CAsyncSocketExHelperWindow;

// Messages of a thread's helper window.
inline constexpr unsigned WM_SOCKETEX_LAYER = 0x400;   // a posted layer event
inline constexpr unsigned WM_SOCKETEX_GETHOST = 0x401; // a name lookup completed
inline constexpr unsigned WM_SOCKETEX_NOTIFY = 0x402;  // plus the slot: a socket event
// The table never grows past this, so the highest socket message is 0xBFFF.
inline constexpr int kMaxSocketTableSize = 48126;

// One per thread that owns sockets.
struct SocketThreadData {
    CAsyncSocketExHelperWindow* m_pHelperWindow = nullptr;
    int nInstanceCount = 0;
    std::thread::id nThreadId;
};

class CAsyncSocketEx {
public:
    CAsyncSocketEx();
    virtual ~CAsyncSocketEx();
    CAsyncSocketEx(const CAsyncSocketEx&) = delete;
    CAsyncSocketEx& operator=(const CAsyncSocketEx&) = delete;

    // Accepts a waiting connection into `rConnectedSocket`, which reports no
    // events before its own AsyncSelect.
    virtual BOOL Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr = nullptr,
                        socklen_t* lpSockAddrLen = nullptr);
    virtual void Close();
    // FALSE with WSAEWOULDBLOCK: the connect is under way, OnConnect tells the outcome.
    virtual BOOL Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen);
    // A dotted address connects at once; a name is looked up without blocking and
    // the call returns TRUE with WSAEWOULDBLOCK; OnConnect tells the outcome.
    virtual BOOL Connect(const char* lpszHostAddress, unsigned nHostPort);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);

    virtual void OnAccept(int nErrorCode);
    virtual void OnClose(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    // kind 0: state change (value 1 new state, value 2 old state); kind 1: the
    // layer's own notification codes.
    virtual int OnLayerNotify(CAsyncSocketExLayer* pLayer, int nType, int nParam1, intptr_t nParam2);

    BOOL Create(unsigned nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = FD_ALL_EVENTS,
                const char* lpszSocketAddress = nullptr);
    BOOL AsyncSelect(long lEvent = FD_ALL_EVENTS);
    BOOL Listen(int nConnectionBacklog = 5);
    BOOL GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort);
    BOOL GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen);
    BOOL ShutDown(int nHow = SHUT_WR);

    // Only before Create: the first layer is the top of the chain, later ones go
    // below it. The socket never deletes a layer.
    BOOL AttachLayer(CAsyncSocketExLayer* pLayer);
    void DetachAllLayers();

    SOCKET SocketHandle() const { return m_SocketData.hSocket; }
    static int GetLastError() { return wsock::WSAGetLastError(); }
    BOOL IOCtl(long lCommand, unsigned long* lpArgument);

    // The slot this socket holds in its thread's table, -1 when none.
    int SocketSlot() const { return m_SocketData.nSocketIndex; }
    // The size of the calling thread's socket table (0 when it has none).
    static int ThreadTableSize();

private:
    friend class CAsyncSocketExHelperWindow;
    friend class CAsyncSocketExLayer;

    struct SocketData {
        SOCKET hSocket = INVALID_SOCKET;
        int nSocketIndex = -1;
    } m_SocketData;
    long m_lEvent = 0;
    uintptr_t m_hAsyncGetHostByNameHandle = 0;
    unsigned m_nAsyncGetHostByNamePort = 0;
    // The layer that asked for the pending lookup, null when the socket did.
    CAsyncSocketExLayer* m_pLookupLayer = nullptr;
    SocketThreadData* m_pLocalAsyncSocketExThreadData = nullptr;
    CAsyncSocketExLayer* m_pFirstLayer = nullptr;
    CAsyncSocketExLayer* m_pLastLayer = nullptr;
    // Changes with every handle the socket gets, so events meant for an earlier
    // connection are not taken for the current one.
    uint64_t m_nConnectionSerial = 0;

    bool InitAsyncSocketExInstance();
    void FreeAsyncSocketExInstance();
    bool AttachHandle(SOCKET hSocket);
    void DetachHandle();
    BOOL Bind(unsigned nSocketPort, const char* lpszSocketAddress);
    bool StartLookup(CAsyncSocketExLayer* pLayer, const char* host, unsigned port);
    void CancelLookup();
    void OnLookupDone(uintptr_t handle, int error);
};
