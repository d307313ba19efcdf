#pragma once
// A market's read-write lock. Readers share it and writers take it alone, as
// with std::shared_mutex, whose readers may pass a waiting writer: with
// several long readers taking it one item after another the count of readers
// never drops to zero, and a quote batch would wait for the whole run. A
// writer here says that it waits; a long reader that takes the lock afresh
// for each of its items takes it through LockSharedAfterWriters(), which lets
// every waiting writer in first, so that a writer waits at most for the items
// under way. Plain shared takes do not wait for writers, so a thread that
// already holds the lock shared may take it shared again as before. A
// writer tries the lock for up to 50 us before it sleeps on it: the long
// readers' takes are that short, and a sleeping writer woken on a machine
// the readers fill waits for a processor.

#include <atomic>
#include <shared_mutex>

class CMarketLock {
public:
    CMarketLock() = default;
    CMarketLock(const CMarketLock&) = delete;
    CMarketLock& operator=(const CMarketLock&) = delete;

    void lock();
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

    void lock_shared() { m_mutex.lock_shared(); }
    bool try_lock_shared() { return m_mutex.try_lock_shared(); }
    void unlock_shared() { m_mutex.unlock_shared(); }

    // A shared take that first waits while a writer waits. Only for a thread
    // that holds no shared take of this lock (the writer would wait for it).
    void LockSharedAfterWriters();

    // Writers waiting now (for tests and benchmarks).
    int WritersWaiting() const { return m_writersWaiting.load(std::memory_order_relaxed); }

private:
    std::shared_mutex m_mutex;
    std::atomic<int> m_writersWaiting{0};
};

// A shared hold of a lock taken through LockSharedAfterWriters(), released
// when it goes; empty when made from no lock.
class CPoliteSharedLock {
public:
    CPoliteSharedLock() = default;
    explicit CPoliteSharedLock(CMarketLock* lock) : m_lock(lock)
    {
        if (m_lock)
            m_lock->LockSharedAfterWriters();
    }
    ~CPoliteSharedLock()
    {
        if (m_lock)
            m_lock->unlock_shared();
    }
    CPoliteSharedLock(const CPoliteSharedLock&) = delete;
    CPoliteSharedLock& operator=(const CPoliteSharedLock&) = delete;

private:
    CMarketLock* m_lock = nullptr;
};
