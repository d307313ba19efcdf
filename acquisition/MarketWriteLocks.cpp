#include "acquisition/MarketWriteLocks.h"

#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"

#include <cstddef>

CMarketWriteLocks::CMarketWriteLocks(const CSecuritiesList& list)
{
    for (int i = 0; i < list.GetMarketCount(); ++i)
        m_locks.push_back(&list.GetMarketAt(i)->GetLock());
    if (m_locks.empty())
        return;
    // Wait for one lock only, then try the others; when one is busy, let go
    // of all of them and wait for that one first.
    size_t first = 0;
    for (;;) {
        m_locks[first]->lock();
        size_t busy = m_locks.size();
        for (size_t i = 0; i < m_locks.size() && busy == m_locks.size(); ++i) {
            if (i != first && !m_locks[i]->try_lock())
                busy = i;
        }
        if (busy == m_locks.size())
            return;
        for (size_t i = 0; i < busy; ++i)
            if (i != first)
                m_locks[i]->unlock();
        m_locks[first]->unlock();
        first = busy;
    }
}

CMarketWriteLocks::~CMarketWriteLocks()
{
    for (CMarketLock* lock : m_locks)
        lock->unlock();
}
