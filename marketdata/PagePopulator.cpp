#include "marketdata/PagePopulator.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A range is made present this much at a time: the call holds the
// process's mapping lock, which the writer's growth of the mapping (and any
// fault that must take the lock) would wait for behind a long range.
constexpr size_t kPopulateChunk = 256 * 1024;
// Ranges the kernel refused that are remembered one by one; past that every
// page is taken as refused.
constexpr size_t kFailedRangesKept = 64;

// One byte of the page read, the value dropped. The writer may be storing
// into the same byte meanwhile; the read is an instruction of its own, not
// an access of the language (which knows no read racing a store that is
// harmless), and a read changes nothing.
void ReadPage(const unsigned char* page)
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned char v;
    asm volatile("movb %1, %0" : "=q"(v) : "m"(*page));
#elif defined(__aarch64__)
    unsigned v;
    asm volatile("ldrb %w0, %1" : "=r"(v) : "Q"(*page));
#else
    (void)page;
#endif
}

} // namespace

CPagePopulator::~CPagePopulator()
{
    {
        std::lock_guard lock(m_mutex);
        m_present.clear();
        m_reads = {};
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

size_t CPagePopulator::PageSize()
{
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

void CPagePopulator::Start()
{
#ifdef MADV_POPULATE_WRITE
    std::lock_guard lock(m_mutex);
    if (!m_stop && !m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
#endif
}

void CPagePopulator::Populate(unsigned char* from, size_t bytes)
{
    Populate(from, bytes, [](size_t) { return 0u; });
}

void CPagePopulator::PopulateSoon(unsigned char* from, size_t bytes)
{
    QueueSoon({{from, bytes, true}});
}

void CPagePopulator::ReadSoon(const unsigned char* from, size_t bytes)
{
    // Only read: the page is not written through this pointer.
    QueueSoon({{const_cast<unsigned char*>(from), bytes, false}});
}

void CPagePopulator::QueueSoon(const std::vector<SSoon>& soon)
{
#ifdef MADV_POPULATE_WRITE
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        for (const SSoon& s : soon)
            QueueSoonLocked(s);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
#else
    (void)soon;
#endif
}

void CPagePopulator::QueueSoonLocked(const SSoon& soon)
{
    if (!soon.from || soon.bytes == 0)
        return;
    const uintptr_t page = PageSize();
    const uintptr_t first = uintptr_t(soon.from) / page * page, end = uintptr_t(soon.from) + soon.bytes;
    if (soon.populate) {
        // Ahead of the ranges queued before, a chunk at a time in order.
        const uintptr_t from = uintptr_t(soon.from);
        for (uintptr_t at = (soon.bytes - 1) / kPopulateChunk * kPopulateChunk;; at -= kPopulateChunk) {
            m_present.emplace_front(reinterpret_cast<unsigned char*>(from + at), std::min(kPopulateChunk, soon.bytes - at));
            if (at == 0)
                break;
        }
    }
    for (uintptr_t at = first; at < end; at += page)
        m_reads.push({kSoonRank, reinterpret_cast<unsigned char*>(at)});
}

void CPagePopulator::Queue(unsigned char* from, size_t bytes, const std::vector<SRead>& reads)
{
#ifdef MADV_POPULATE_WRITE
    if (!from || bytes == 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        // A chunk at a time, so a drain waits for one chunk at most.
        for (size_t at = 0; at < bytes; at += kPopulateChunk)
            m_present.emplace_back(from + at, std::min(kPopulateChunk, bytes - at));
        for (const SRead& r : reads)
            m_reads.push({r.rank == UINT32_MAX ? r.rank : r.rank + 1, r.page});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
#else
    // Without the call the writer's own first writes make the pages present.
    (void)from;
    (void)bytes;
    (void)reads;
#endif
}

void CPagePopulator::Drain()
{
    std::unique_lock lock(m_mutex);
    m_present.clear();
    m_reads = {};
    m_idle.wait(lock, [this] { return !m_busy; });
    m_failed.clear();
}

void CPagePopulator::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_present.empty() || !m_reads.empty(); });
        if (m_stop)
            return;
        // Every range queued is made present before any page is read: a
        // page read before it is present would be mapped for reading, and
        // the writer's first store would fault on it again.
        std::pair<unsigned char*, size_t> range{nullptr, 0};
        unsigned char* page = nullptr;
        if (!m_present.empty()) {
            range = m_present.front();
            m_present.pop_front();
        } else {
            page = m_reads.top().page;
            m_reads.pop();
            // A page of a range the kernel did not make present is left to
            // the writer's faults: reading it would fault here for nothing.
            for (const auto& [from, end] : m_failed)
                if (page >= from && page < end)
                    page = nullptr;
            if (!page)
                continue;
        }
        m_busy = true;
        lock.unlock();
#ifdef MADV_POPULATE_WRITE
        const bool failed = range.first && ::madvise(range.first, range.second, MADV_POPULATE_WRITE) != 0;
#else
        const bool failed = range.first != nullptr;
#endif
        if (page)
            ReadPage(page);
        lock.lock();
        if (failed) {
            m_failed.emplace_back(range.first, range.first + range.second);
            // A kernel that makes nothing present (the call unknown to it)
            // leaves no page worth reading until the next drain.
            if (m_failed.size() > kFailedRangesKept) {
                m_failed.assign(1, {nullptr, reinterpret_cast<unsigned char*>(UINTPTR_MAX)});
            }
        }
        m_busy = false;
        m_idle.notify_all();
    }
}
