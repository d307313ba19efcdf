#pragma once
// A layer between a CAsyncSocketEx and the network. Calls of the socket's user
// travel down the chain (each layer calls its base operation to reach the one
// below), events travel up (each layer's handler passes them to the one above).

#include "platform/net/WinSock.h"

#include <cstdint>
#include <string>

class CAsyncSocketEx;

class CAsyncSocketExLayer {
public:
    enum LayerState {
        notsock = 0,
        unconnected = 1,
        connecting = 2,
        listening = 3,
        connected = 4,
        closed = 5,
        aborted = 6,
    };
    // Notification kinds to the owner's OnLayerNotify.
    enum { LAYERCALLBACK_STATECHANGE = 0, LAYERCALLBACK_LAYERSPECIFIC = 1 };

    CAsyncSocketExLayer() = default;
    // A layer that goes while attached closes its owner's connection, which
    // can't go on without it.
    virtual ~CAsyncSocketExLayer();
    CAsyncSocketExLayer(const CAsyncSocketExLayer&) = delete;
    CAsyncSocketExLayer& operator=(const CAsyncSocketExLayer&) = delete;

    int CurrentLayerState() const { return m_nLayerState; }
    int CriticalError() const { return m_nCriticalError; }

protected:
    friend class CAsyncSocketEx;
    friend class CAsyncSocketExHelperWindow;

    virtual void OnAccept(int nErrorCode);
    virtual void OnClose(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);

    virtual BOOL Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr, socklen_t* lpSockAddrLen);
    virtual void Close();
    virtual BOOL Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen);
    virtual BOOL Connect(const char* lpszHostAddress, unsigned nHostPort);
    virtual BOOL Create(unsigned nSocketPort, int nSocketType, long lEvent, const char* lpszSocketAddress);
    virtual BOOL GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort);
    virtual BOOL GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen);
    virtual BOOL Listen(int nConnectionBacklog);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags);
    virtual BOOL ShutDown(int nHow);

    // A name lookup this layer started with StartLookup finished: error 0 and the
    // first IPv4 address (network order), or the lookup's error. The bottom
    // layer's own use connects the owner's handle to the address.
    virtual void OnHostResolved(int nErrorCode, uint32_t nAddress);

    // Queues an event for later delivery through the owner's thread: to the layer
    // above (or the owner at the top) when bPassThrough, else to this layer.
    BOOL PostLayerEvent(long lEvent, int nErrorCode, bool bPassThrough = true);
    void ChangeLayerState(int nNewState);
    int NotifyOwner(int nType, int nParam1, intptr_t nParam2 = 0);
    // Starts a non-blocking IPv4 lookup whose outcome reaches OnHostResolved.
    bool StartLookup(const char* host);
    // Forgets a lookup this layer started; its outcome never arrives.
    void CancelLookup();
    // The owner's handle, INVALID_SOCKET when the layer has no owner.
    SOCKET OwnerHandle() const;
    // Connects the owner's handle (bottom of the chain only).
    BOOL ConnectHandle(const sockaddr* lpSockAddr, socklen_t nSockAddrLen);

    CAsyncSocketEx* m_pOwnerSocket = nullptr;
    int m_nLayerState = notsock;
    int m_nCriticalError = 0;
    CAsyncSocketExLayer* m_pNextLayer = nullptr;
    CAsyncSocketExLayer* m_pPrevLayer = nullptr;

private:
    void DispatchLayerEvent(long lEvent, int nErrorCode);
    void MarkConnecting(BOOL ok);
    unsigned m_nLookupPort = 0;
};
