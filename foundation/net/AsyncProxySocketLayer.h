#pragma once
// A socket layer that reaches its target through a proxy: it connects to the
// proxy, runs the SOCKS4, SOCKS4A, SOCKS5 (optionally with user name and
// password) or HTTP/1.1 CONNECT (optionally with Basic authorisation)
// handshake, and then lets the connection through unchanged.
//
// Use: beside the socket, before each connection: DetachAllLayers, then
// ConfigureProxy and AttachLayer when a proxy is set, then Create and Connect.
// Failures reach the owner twice: as OnLayerNotify(layer, 1, code, value) with
// the codes below, and as OnConnect with an error.

#include "foundation/net/AsyncSocketExLayer.h"

#include <memory>
#include <optional>
#include <string>

class QTimer;

class CAsyncProxySocketLayer : public CAsyncSocketExLayer {
public:
    enum ProxyType {
        PROXYTYPE_NOPROXY = 0,
        PROXYTYPE_SOCKS4 = 1,
        PROXYTYPE_SOCKS4A = 2,
        PROXYTYPE_SOCKS5 = 3,
        PROXYTYPE_HTTP11 = 4,
    };
    // Codes of the layer's own notifications (kind 1).
    enum Notification {
        PROXYERROR_NOCONN = 1,           // the connection to the proxy failed
        PROXYERROR_REQUESTFAILED = 2,    // request not sent whole, reply refused or unreadable, timed out
        PROXYERROR_AUTHTYPEUNKNOWN = 4,  // SOCKS5 chose an authentication we don't speak
        PROXYERROR_AUTHFAILED = 5,       // SOCKS5 refused the user name and password
        PROXYERROR_AUTHNOLOGON = 6,      // SOCKS5 wants a user name and password, none set
        PROXYERROR_CANTRESOLVEHOST = 7,  // SOCKS4: the target name can't be resolved here
        PROXYSTATUS_LISTENSOCKETCREATED = 8, // value 2 points to a ProxyListenAddress
    };
    struct ProxyListenAddress {
        uint32_t nAddress; // network order
        uint16_t nPort;    // network order
    };
    static constexpr int kDefaultHandshakeTimeoutMs = 30000;

    CAsyncProxySocketLayer();
    ~CAsyncProxySocketLayer() override;

    void ConfigureProxy(int nProxyType);
    void ConfigureProxy(int nProxyType, const char* pProxyHost, unsigned nProxyPort);
    void ConfigureProxy(int nProxyType, const char* pProxyHost, unsigned nProxyPort, const char* pProxyUser,
                        const char* pProxyPass);
    // Time from Connect (or Listen) until the handshake must be done; 0 waits
    // for ever. A handshake over time fails with code 2 and WSAETIMEDOUT.
    void SetHandshakeTimeout(int ms) { m_nHandshakeTimeoutMs = ms; }
    int HandshakeTimeout() const { return m_nHandshakeTimeoutMs; }
    int ProxyType() const { return m_nProxyType; }

protected:
    void OnConnect(int nErrorCode) override;
    void OnReceive(int nErrorCode) override;
    BOOL Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr, socklen_t* lpSockAddrLen) override;
    void Close() override;
    BOOL Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen) override;
    BOOL Connect(const char* lpszHostAddress, unsigned nHostPort) override;
    BOOL GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort) override;
    BOOL GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen) override;
    BOOL Listen(int nConnectionBacklog) override;
    int Receive(void* lpBuf, int nBufLen, int nFlags) override;
    int Send(const void* lpBuf, int nBufLen, int nFlags) override;
    void OnHostResolved(int nErrorCode, uint32_t nAddress) override;

private:
    enum { OP_NONE = 0, OP_CONNECT = 1, OP_LISTEN = 2 };

    bool CredentialsFit() const;
    bool ConnectToProxy(bool bReportFailure);
    void StartTimer();
    void Reset();
    void Fail(int nCode, int nError, const char* pText = nullptr);
    void Finish();
    bool SendRequest(const std::string& request);
    // Reads toward m_nRecvExpected; false when the handshake ended or must wait.
    bool ReadReply();
    void OnSocksReply();
    void OnHttpResponse();

    std::string m_pRecvBuffer;
    size_t m_nRecvExpected = 0;
    std::string m_strResponse;
    std::string m_strStatusText;
    int m_nProxyOpState = 0; // the handshake step
    int m_nProxyOpID = OP_NONE;
    uint16_t m_nProxyPeerPort = 0; // network order
    uint32_t m_nProxyPeerIp = 0;   // network order, 0 when only a name is known
    int m_nProxyType = PROXYTYPE_NOPROXY;
    std::optional<std::string> m_pProxyHost;
    unsigned m_nProxyPort = 0;
    std::optional<std::string> m_pProxyUser;
    std::optional<std::string> m_pProxyPass;
    bool m_bUseLogon = false;
    std::optional<std::string> m_pProxyPeerHost;
    bool m_bResolvingTarget = false;
    int m_nHandshakeTimeoutMs = kDefaultHandshakeTimeoutMs;
    std::unique_ptr<QTimer> m_pTimer;
    ProxyListenAddress m_listenAddress{};
};
