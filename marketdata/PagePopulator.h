#pragma once
// Makes pages of a shared file mapping present on a thread of its own
// (madvise MADV_POPULATE_WRITE), so that the thread that writes into the
// mapping does not wait, at its first write there, on the kernel's page work:
// the page cache, the filesystem turning preallocated room into written
// blocks, its journal and the write-back of other dirty pages, which on a
// loaded machine now and then takes tens of milliseconds for a few pages.
// Making a page present changes no byte of it, so the writer may write the
// same pages meanwhile (it then takes the fault itself, with the same bytes
// as the result). The mapping must stay in place while a range is made
// present: the owner drains before it unmaps.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CPagePopulator {
public:
    CPagePopulator() = default;
    // Drops what is queued and ends the thread.
    ~CPagePopulator();
    CPagePopulator(const CPagePopulator&) = delete;
    CPagePopulator& operator=(const CPagePopulator&) = delete;

    // Queues [from, from + bytes), from on a page boundary; the thread starts
    // with the first range.
    void Populate(unsigned char* from, size_t bytes);
    // Drops what is queued and waits until no range is being made present.
    void Drain();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake; // a range queued, or the end
    std::condition_variable m_idle; // the range in hand done
    std::vector<std::pair<unsigned char*, size_t>> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};
