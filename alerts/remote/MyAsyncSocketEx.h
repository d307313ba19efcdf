#pragma once
// A socket that turns its byte stream into length-prefixed frames (see
// FrameCutter.h): fixed-capacity receive and send buffers, traffic counters,
// the times of connection, last receive and last send, and proxy settings
// that ConnectNow of a derived class puts into the layer chain.
//
// Sending never waits: what the network does not take now stays in the send
// buffer and goes at the next write event. When the rest has waited longer
// than kSendStallMs, the socket reports OnSocketError(0) (the link is as good
// as lost).

#include "foundation/net/AsyncProxySocketLayer.h"
#include "foundation/net/AsyncSocketEx.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QTimer;

class CMyAsyncSocketEx : public CAsyncSocketEx {
public:
    static constexpr int kDefaultBufferSize = 65536;
    static constexpr int kReadChunk = 8192;
    static constexpr int kSendStallMs = 2000;
    enum SocketError { errorReceive = 0, errorPeerClosed = 1, errorBufferFull = 2, errorFrameRefused = 3 };

    // 0 or less means kDefaultBufferSize.
    CMyAsyncSocketEx(int sendCapacity, int receiveCapacity);
    ~CMyAsyncSocketEx() override;

    // Empties both buffers, zeroes the counters and the three times.
    virtual void ResetBuffers();
    // Sends what the send buffer holds: the bytes sent now, 0 when it was
    // empty or the network takes nothing now, -1 on a send error.
    virtual int FlushSendBuffer();
    // reason: SocketError.
    virtual void OnSocketError(int reason);
    // The front of the receive buffer, at least 8 bytes whose length word is sound.
    virtual BOOL IsValidFrameHeader(std::string_view head);
    // One whole frame; FALSE leaves it in the buffer and stops the cutting.
    virtual BOOL OnFrame(std::string_view frame);
    virtual void OnFramesProcessed();

    void OnReceive(int nErrorCode) override;
    void OnSend(int nErrorCode) override;
    int OnLayerNotify(CAsyncSocketExLayer* pLayer, int nType, int nParam1, intptr_t nParam2) override;

    // Appends a whole frame to the send buffer; false when it does not fit.
    bool QueueSend(std::string_view frame);

    void SetProxy(uint32_t kind, std::string host, uint32_t port, std::string user, std::string password,
                  bool useAuthentication);

    uint32_t BytesReceived() const { return m_nBytesReceived; }
    uint32_t BytesSent() const { return m_nBytesSent; }
    uint32_t ConnectTime() const { return m_tConnect; }
    uint32_t LastReceiveTime() const { return m_tLastReceive; }
    uint32_t LastSendTime() const { return m_tLastSend; }
    size_t ReceiveCapacity() const { return m_nReceiveCapacity; }
    size_t SendCapacity() const { return m_nSendCapacity; }
    size_t ReceiveHeld() const { return m_receiveBuffer.size(); }
    size_t SendHeld() const { return m_sendBuffer.size(); }

protected:
    static uint32_t NowSeconds();
    // Clears the chain and, for a proxy kind other than 0, attaches the
    // configured proxy layer (before Create).
    void ConfigureProxyLayer();

    uint32_t m_nBytesReceived = 0;
    uint32_t m_nBytesSent = 0;
    uint32_t m_tConnect = 0;
    uint32_t m_tLastReceive = 0;
    uint32_t m_tLastSend = 0;

private:
    void OnSendWatch();

    size_t m_nSendCapacity;
    size_t m_nReceiveCapacity;
    std::string m_receiveBuffer;
    std::string m_sendBuffer;
    std::unique_ptr<CAsyncProxySocketLayer> m_pProxyLayer;
    uint32_t m_nProxyKind = 0;
    std::string m_strProxyHost;
    uint32_t m_nProxyPort = 0;
    std::string m_strProxyUser;
    std::string m_strProxyPassword;
    bool m_bUseAuthentication = false;
    // Started when a rest stays unsent; stopped once the buffer is empty.
    std::unique_ptr<QTimer> m_pSendWatch;
};
