#pragma once
// Where the broker sessions post their events: a receiver on the GUI thread
// (the program's main window in the running program). Posting never waits for
// the GUI thread, so a session's Release can never deadlock against it, and
// a posting thread never touches the receiver once it is gone: the sink is
// shared by the sessions, and the receiver detaches itself when deleted.

#include "trading/TradeEvent.h"

#include <functional>
#include <memory>
#include <mutex>

class QObject;

class CTradeEventSink {
public:
    // Any thread: the event goes to the receiver's thread; dropped without one.
    void Post(std::unique_ptr<STradeEvent> event);
    // GUI thread: events are handed to handler there (WM_TRADE_EVENT). Made
    // with the receiver, which lives as long as owner.
    static std::shared_ptr<CTradeEventSink> Make(QObject* owner, std::function<void(const STradeEvent&)> handler);

    void Detach();
    // Returns once no Post is under way. The receiver calls it before it reads
    // an event: the event was made under the same lock, so the poster's writes
    // are ordered before the reads for the race detector too, which cannot see
    // the hand-over inside Qt's event queue.
    void WaitForPosts() const;

private:
    mutable std::mutex m_lock;
    QObject* m_receiver = nullptr; // under m_lock
};
