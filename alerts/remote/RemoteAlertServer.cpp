/*
 * Takes connections into a fixed number of slots, holds some frames of each, and separately
 * numbers alert results into a bounded queue. Socket events are passed to the server, which fills
 * or empties the slot; a closed connection waits in m_closed until a zero-delay timer frees it
 * from the event loop. Each slot has a lock for its frames and its pointer, while one queue lock
 * covers the queue, the next number and the running flag. The two kinds are not held together.
 */
#include "alerts/remote/RemoteAlertServer.h"

#include "alerts/AlertResult.h"
#include "alerts/remote/FrameCutter.h"

#include <QTimer>

#include <arpa/inet.h>
#include <mutex>
#include <sys/socket.h>

namespace N_ALERT {

CListenSocket::CListenSocket(RemoteAlertServer& server)
    : CMyAsyncSocketEx(kDefaultBufferSize, kDefaultBufferSize), m_server(server)
{
}

void CListenSocket::OnAccept(int nErrorCode)
{
    if (nErrorCode == 0)
        m_server.Accept();
}

CClientSocket::CClientSocket(RemoteAlertServer& server, uint32_t slot)
    : CMyAsyncSocketEx(kDefaultBufferSize, kDefaultBufferSize), m_server(server), m_nSlot(slot)
{
}

// Passing `this` lets the server ignore an event from a connection that no longer holds the slot.
void CClientSocket::OnClose(int) { m_server.CloseClient(m_nSlot, this); }
void CClientSocket::OnSocketError(int) { m_server.CloseClient(m_nSlot, this); }

BOOL CClientSocket::IsValidFrameHeader(std::string_view head)
{
    // A length of 512 passes and 513 is refused. This sets only an upper limit.
    return ReadU32LE(head.data()) <= kMaxFrameLength;
}

BOOL CClientSocket::OnFrame(std::string_view frame)
{
    // Nothing of a client is kept before it has asked to log in.
    SRemoteFrameHead head;
    // The command is looked at only when the whole head could be read.
    const bool login = ReadRemoteFrameHead(frame, head) && head.command == kRemoteCommandLogin;
    if (!m_bLoginSeen && !login)
        return TRUE;
    // From here on frames of any command are kept, beginning with the login frame itself.
    m_bLoginSeen = true;
    std::lock_guard<CThreadLock> guard(m_server.SlotLock(m_nSlot));
    // An empty string marks a free buffer, so the pool fills from the front.
    for (std::string& buffer : m_frames)
        if (buffer.empty()) {
            buffer.assign(frame);
            return TRUE;
        }
    return TRUE; // all eight hold a frame: this one is dropped
}

// Returns copies, so the caller can use them after the lock is released.
std::vector<std::string> CClientSocket::HeldFrames() const
{
    std::lock_guard<CThreadLock> guard(m_server.SlotLock(m_nSlot));
    std::vector<std::string> held;
    for (const std::string& buffer : m_frames)
        if (!buffer.empty())
            held.push_back(buffer);
    return held;
}

} // namespace N_ALERT

RemoteAlertServer::RemoteAlertServer()
    : m_pListen(std::make_unique<N_ALERT::CListenSocket>(*this)), m_pReaper(std::make_unique<QTimer>())
{
    m_pReaper->setSingleShot(true);
    m_pReaper->callOnTimeout([this] { m_closed.clear(); });
}

RemoteAlertServer::~RemoteAlertServer()
{
    // Stop returns early when the server is not running, so m_closed is cleared separately. That
    // happens here and not by the timer, while the slot locks still exist.
    Stop();
    m_closed.clear();
}

bool RemoteAlertServer::IsRunning() const
{
    std::lock_guard<CThreadLock> guard(m_queueLock);
    return m_bRunning;
}

bool RemoteAlertServer::Start(const std::string& address, uint16_t port, size_t slotCount)
{
    if (IsRunning() || slotCount == 0)
        return false;
    // Create may have succeeded before Listen failed, so the socket is closed to let a later Start
    // try again.
    if (!m_pListen->Create(port, SOCK_STREAM, FD_ACCEPT | FD_CLOSE, address.c_str()) || !m_pListen->Listen()) {
        m_pListen->Close();
        return false;
    }
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    // With port 0 the system picks the port, so the real one is asked for and turned from network
    // byte order.
    if (::getsockname(m_pListen->SocketHandle(), reinterpret_cast<sockaddr*>(&bound), &size) == 0)
        m_nListenPort = ntohs(bound.sin_port);
    // Connections left from an earlier run go first, because they use the slot locks that are
    // replaced below.
    m_closed.clear();
    m_clients.resize(slotCount);
    m_slotLocks.clear();
    for (size_t i = 0; i < slotCount; ++i)
        m_slotLocks.push_back(std::make_unique<CThreadLock>());
    // The flag is raised last, once slots and locks are ready. Numbering begins at 1 again on each
    // start.
    std::lock_guard<CThreadLock> guard(m_queueLock);
    m_nNextSequence = 1;
    m_bRunning = true;
    return true;
}

void RemoteAlertServer::Stop()
{
    {
        std::lock_guard<CThreadLock> guard(m_queueLock);
        if (!m_bRunning)
            return;
    }
    m_pListen->Close();
    for (size_t slot = 0; slot < m_clients.size(); ++slot)
        if (m_clients[slot]) {
            std::lock_guard<CThreadLock> guard(*m_slotLocks[slot]);
            m_clients[slot]->Close();
            m_closed.push_back(std::move(m_clients[slot]));
        }
    m_clients.clear();
    {
        // Clearing the flag and the queue under one lock means a record from the worker thread is
        // either queued before and cleared here, or refused.
        std::lock_guard<CThreadLock> guard(m_queueLock);
        m_bRunning = false;
        m_queue.clear();
    }
    m_nListenPort = 0;
    if (!m_closed.empty())
        m_pReaper->start(0);
    // The locks stay until the closed connections, which take them, are gone.
}

void RemoteAlertServer::Accept()
{
    // The slot count stands for "none free". With slots 0 and 2 taken, the search gives 1.
    size_t slot = m_clients.size();
    for (size_t i = 0; i < m_clients.size(); ++i)
        if (!m_clients[i]) {
            slot = i;
            break;
        }
    auto client = std::make_unique<N_ALERT::CClientSocket>(*this, static_cast<uint32_t>(slot));
    // Accepts even when no slot is free, so that the waiting connection is taken and closed
    // instead of left pending.
    const bool accepted = m_pListen->Accept(*client) != FALSE;
    if (!accepted || slot == m_clients.size()) {
        client->Close();
        return;
    }
    client->AsyncSelect(FD_ALL_EVENTS);
    std::lock_guard<CThreadLock> guard(*m_slotLocks[slot]);
    m_clients[slot] = std::move(client);
}

void RemoteAlertServer::CloseClient(uint32_t slot, const N_ALERT::CClientSocket* connection)
{
    // A late event may come after the slot was emptied or given to a new client; without the
    // pointer test it would close the newcomer.
    if (slot >= m_clients.size() || !connection || m_clients[slot].get() != connection)
        return;
    std::lock_guard<CThreadLock> guard(*m_slotLocks[slot]);
    m_clients[slot]->Close();
    // The connection may be the one whose event is running now.
    m_closed.push_back(std::move(m_clients[slot]));
    m_pReaper->start(0);
}

N_ALERT::CClientSocket* RemoteAlertServer::ClientAt(size_t slot) const
{
    return slot < m_clients.size() ? m_clients[slot].get() : nullptr;
}

size_t RemoteAlertServer::ClientCount() const
{
    size_t n = 0;
    for (const auto& client : m_clients)
        n += client != nullptr;
    return n;
}

void RemoteAlertServer::PublishResult(const CAlertResultItem& result)
{
    // The record is built, text conversion included, before QueueRecord takes the lock.
    QueueRecord(MakeRemoteAlertRecord(result.m_tTime, result.m_fPrice, result.FullCode(), result.m_strConditionName));
}

void RemoteAlertServer::QueueRecord(SRemoteAlertRecord record)
{
    std::lock_guard<CThreadLock> guard(m_queueLock);
    if (!m_bRunning)
        return;
    // At the limit the oldest record makes room, but numbering goes on: after 10001 records the
    // queue holds 2 to 10001.
    if (m_queue.size() >= kMaxQueuedRecords)
        m_queue.pop_front();
    // Overwrites whatever sequence the caller set. Records refused above use up no number.
    record.m_nSequence = m_nNextSequence++;
    m_queue.push_back(record);
}

std::vector<SRemoteAlertRecord> RemoteAlertServer::QueuedRecords() const
{
    std::lock_guard<CThreadLock> guard(m_queueLock);
    return {m_queue.begin(), m_queue.end()};
}
