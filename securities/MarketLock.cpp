#include "securities/MarketLock.h"

#include <chrono>

namespace {

// How long a writer tries before it sleeps on the lock.
constexpr auto kWriterSpin = std::chrono::microseconds(50);

} // namespace

void CMarketLock::lock()
{
    m_writersWaiting.fetch_add(1, std::memory_order_seq_cst);
    // The long readers take the lock for microseconds at a time and hold
    // back while a writer waits, so it is free again within a few of them:
    // trying for that long takes it as it comes free. A writer that slept
    // on it instead would be woken then, and on a machine whose processors
    // the readers fill it would wait for one of them to be given up.
    bool in = m_mutex.try_lock();
    for (const auto until = std::chrono::steady_clock::now() + kWriterSpin;
         !in && std::chrono::steady_clock::now() < until;)
        in = m_mutex.try_lock();
    if (!in)
        m_mutex.lock();
    // In: the readers held back may queue on the lock itself now.
    if (m_writersWaiting.fetch_sub(1, std::memory_order_seq_cst) == 1)
        m_writersWaiting.notify_all();
}

void CMarketLock::LockSharedAfterWriters()
{
    for (int waiting = m_writersWaiting.load(std::memory_order_seq_cst); waiting != 0;
         waiting = m_writersWaiting.load(std::memory_order_seq_cst))
        m_writersWaiting.wait(waiting, std::memory_order_seq_cst);
    m_mutex.lock_shared();
}
