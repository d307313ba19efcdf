#pragma once
// The server side of the remote alert link: it numbers every new local alert
// result as a 52-byte record and queues it, and, once started, listens for
// clients and keeps up to eight frames of each (a login first: frames before
// a 188 login are not kept). The program itself never starts it; the queue
// takes records only while it runs, at most kMaxQueuedRecords, the oldest
// going first.
//
// PublishResult runs on the alert check's worker thread; socket events,
// Start, CloseClient and Stop on the GUI thread.

#include "alerts/remote/MyAsyncSocketEx.h"
#include "alerts/remote/RemoteAlertProtocol.h"
#include "alerts/remote/ThreadLock.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CAlertResultItem;
class RemoteAlertServer;
class QTimer;

namespace N_ALERT {

class CListenSocket : public CMyAsyncSocketEx {
public:
    explicit CListenSocket(RemoteAlertServer& server);
    void OnAccept(int nErrorCode) override;

private:
    RemoteAlertServer& m_server;
};

class CClientSocket : public CMyAsyncSocketEx {
public:
    static constexpr size_t kFrameBuffers = 8;
    static constexpr uint32_t kMaxFrameLength = 512;

    CClientSocket(RemoteAlertServer& server, uint32_t slot);
    void OnClose(int nErrorCode) override;
    void OnSocketError(int reason) override;
    BOOL IsValidFrameHeader(std::string_view head) override;
    BOOL OnFrame(std::string_view frame) override;

    uint32_t Slot() const { return m_nSlot; }
    // Copies of the frames held, in pool order (under the slot's lock).
    std::vector<std::string> HeldFrames() const;

private:
    friend class ::RemoteAlertServer;
    RemoteAlertServer& m_server;
    std::array<std::string, kFrameBuffers> m_frames;
    uint32_t m_nSlot;
    bool m_bLoginSeen = false;
};

} // namespace N_ALERT

class RemoteAlertServer {
public:
    static constexpr size_t kMaxQueuedRecords = 10000;

    RemoteAlertServer();
    ~RemoteAlertServer();
    RemoteAlertServer(const RemoteAlertServer&) = delete;
    RemoteAlertServer& operator=(const RemoteAlertServer&) = delete;

    // Listens on the address (127.0.0.1 unless another is given) and port (0:
    // any free one) with `slotCount` client slots. False when it runs already or
    // cannot listen.
    bool Start(const std::string& address, uint16_t port, size_t slotCount);
    bool Start(uint16_t port, size_t slotCount) { return Start("127.0.0.1", port, slotCount); }
    void Stop();
    bool IsRunning() const;
    // The port listened on, 0 when not running.
    uint16_t ListenPort() const { return m_nListenPort; }

    // The publisher of CAlertSys::SetResultPublisher (any thread).
    void PublishResult(const CAlertResultItem& result);
    void QueueRecord(SRemoteAlertRecord record);
    std::vector<SRemoteAlertRecord> QueuedRecords() const;

    // Closes and deletes the connection when it is the one in the slot.
    void CloseClient(uint32_t slot, const N_ALERT::CClientSocket* connection);
    size_t SlotCount() const { return m_clients.size(); }
    N_ALERT::CClientSocket* ClientAt(size_t slot) const;
    size_t ClientCount() const;

private:
    friend class N_ALERT::CListenSocket;
    friend class N_ALERT::CClientSocket;
    void Accept();
    CThreadLock& SlotLock(uint32_t slot) { return *m_slotLocks[slot]; }

    std::unique_ptr<N_ALERT::CListenSocket> m_pListen;
    std::vector<std::unique_ptr<N_ALERT::CClientSocket>> m_clients;
    std::vector<std::unique_ptr<CThreadLock>> m_slotLocks;
    mutable CThreadLock m_queueLock;
    std::deque<SRemoteAlertRecord> m_queue;
    uint32_t m_nNextSequence = 1;
    bool m_bRunning = false; // under the queue lock
    uint16_t m_nListenPort = 0;
    // A closed connection is deleted once its own event has returned.
    std::vector<std::unique_ptr<N_ALERT::CClientSocket>> m_closed;
    std::unique_ptr<QTimer> m_pReaper;
};
