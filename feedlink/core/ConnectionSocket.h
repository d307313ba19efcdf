#pragma once
// The one TCP connection to a quote server: connects directly or through a
// proxy, cuts the received stream into frames (dropping keep-alives), writes
// what the owner queues, drops a connection that stays silent too long, and
// reconnects on its own after a failure or a drop. Events arrive on the thread
// that created it, through its event loop; so do its timers.
//
// A subclass gets the frames and the connection events through the virtual
// notices below. A notice may close the connection; the object itself must
// outlive the notice (see InNotice).

#include "feedlink/core/FrameReader.h"
#include "feedlink/core/ProxySettings.h"
#include "foundation/net/AsyncProxySocketLayer.h"
#include "foundation/net/AsyncSocketEx.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

class ConnectionSocket : public CAsyncSocketEx, private FrameSink {
public:
    enum State { kIdle = 0, kConnecting = -1, kWaitingToReconnect = -2, kConnected = 1 };
    enum CloseKind {
        kDropped = 0,  // reconnects when auto-reconnect is set
        kFailed = 1,   // closed after a failure, no reconnect
        kByOwner = 2,  // closed by the owner, silently
    };
    // Error reports (ReportError).
    enum { kErrorRead = 0, kErrorPeerClosed = 1, kErrorSendOverflow = 2, kErrorBadFrame = 3 };

    static constexpr size_t kDefaultBufferCapacity = 65536;

    ConnectionSocket();
    ~ConnectionSocket() override;

    // When idle: empties both buffers, keeps the parameters, sets the tries to 0
    // and starts an attempt; returns 1. Otherwise returns the state and does
    // nothing. The host is looked up without blocking the thread.
    int Connect(const std::string& host, uint16_t port, bool autoReconnect, unsigned idleLimitSeconds,
                unsigned maximumTries, unsigned reconnectDelaySeconds);
    void Close(int kind);
    bool IsConnected() const { return m_state == kConnected; }
    int State() const { return m_state; }
    unsigned Tries() const { return m_tries; }

    // Before Connect; used from the next attempt on.
    void SetProxy(const ProxySettings& proxy) { m_proxy = proxy; }
    // Capacities of the receive and send buffers (both empty afterwards).
    void ReserveBuffers(size_t receive, size_t send);

    // Appends whole packets to the bytes waiting to be written and writes what
    // the socket takes now; the rest goes out as the socket becomes writable.
    // False, with the connection dropped, when the bytes do not fit the send
    // buffer or a write fails; also false when not connected.
    bool SendBytes(const uint8_t* data, size_t size);
    size_t PendingSendBytes() const { return m_send.size() - m_sendOffset; }

    // True while a notice of this socket runs; the owner must not destroy it then.
    bool InNotice() const { return m_noticeDepth > 0; }

    // The clock of the idle check (seconds); tests replace it.
    void SetClock(std::function<time_t()> clock) { m_clock = std::move(clock); }

protected:
    virtual void ResetBuffers();
    // 0 read error, 1 closed by the peer, 2 send buffer overflow, 3 bad frame.
    virtual void ReportError(int code) {}
    // One complete frame, valid during the call; false stops the cutting.
    virtual bool OnFrame(const uint8_t* frame, size_t length) { return true; }
    virtual void OnEndOfBatch() {}
    virtual void OnConnectResult(int error, bool willRetry) {}
    virtual void OnClosed(int kind, bool willRetry) {}
    virtual void OnConnecting() {}
    // True while the owner can't take frames (it is inside a call that may run
    // the event loop); reading waits and is tried again shortly.
    virtual bool FramesHeld() const { return false; }

    void OnConnect(int nErrorCode) override;
    void OnReceive(int nErrorCode) override;
    void OnClose(int nErrorCode) override;
    void OnSend(int nErrorCode) override;

private:
    // The socket's own connect and close stay below these: only the
    // connection's rules start and end a connection.
    using CAsyncSocketEx::Close;
    using CAsyncSocketEx::Connect;

    bool DeliverFrame(const uint8_t* frame, size_t length) override;
    void EndOfBatch() override;

    void StartAttempt();
    void FailAttempt(int error);
    void StartReconnectTimer();
    void OnReconnectTimer();
    void OnIdleCheck();
    void ReadAndCut();
    // Writes from the send buffer; false on a failure other than would-block.
    bool WritePending();
    time_t Now() const { return m_clock ? m_clock() : std::time(nullptr); }

    struct NoticeScope;

    FrameReader m_receive{kDefaultBufferCapacity};
    std::vector<uint8_t> m_send;
    size_t m_sendOffset = 0;
    size_t m_sendCapacity = kDefaultBufferCapacity;
    time_t m_lastReceive = 0;
    std::function<time_t()> m_clock;

    CAsyncProxySocketLayer m_proxyLayer;
    ProxySettings m_proxy;

    std::string m_host;
    uint16_t m_port = 0;
    bool m_autoReconnect = false;
    unsigned m_maximumTries = 0;
    unsigned m_tries = 0;
    unsigned m_reconnectDelay = 0;
    unsigned m_idleLimit = 0;
    int m_state = kIdle;

    std::unique_ptr<QTimer> m_reconnectTimer;
    std::unique_ptr<QTimer> m_idleTimer;
    std::unique_ptr<QTimer> m_retryTimer; // a failed start, or a held read
    int m_pendingConnectError = 0;
    bool m_inReceive = false;
    bool m_readAgain = false;
    int m_noticeDepth = 0;
};
