#include "securities/MarketLock.h"

void CMarketLock::lock()
{
    m_writersWaiting.fetch_add(1, std::memory_order_seq_cst);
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
