#include "marketdata/PagePopulator.h"

#include <sys/mman.h>

CPagePopulator::~CPagePopulator()
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CPagePopulator::Populate(unsigned char* from, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (!from || bytes == 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        m_queue.emplace_back(from, bytes);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
#else
    // Without the call the writer's own first writes make the pages present.
    (void)from;
    (void)bytes;
#endif
}

void CPagePopulator::Drain()
{
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_idle.wait(lock, [this] { return !m_busy; });
}

void CPagePopulator::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        const auto [from, bytes] = m_queue.front();
        m_queue.erase(m_queue.begin());
        m_busy = true;
        lock.unlock();
#ifdef MADV_POPULATE_WRITE
        // A range the kernel cannot make present is left to the writer's faults.
        (void)::madvise(from, bytes, MADV_POPULATE_WRITE);
#endif
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}
