#pragma once
// Makes pages of a shared file mapping present on a thread of its own
// (madvise MADV_POPULATE_WRITE), so that the thread that writes into the
// mapping does not wait, at its first write there, on the kernel's page work:
// the page cache, the filesystem turning preallocated room into written
// blocks, its journal and the write-back of other dirty pages, which on a
// loaded machine now and then takes tens of milliseconds for a few pages.
//
// Pages made present are then read once from this thread: on a virtual
// machine that shadows the guest's page tables, the first access of the
// process to a page the kernel has just mapped costs tens of microseconds in
// the hypervisor (measured here: 24 us a page, for a store after
// MADV_POPULATE_WRITE, 0.03 us after a read from any thread), which the
// writer would otherwise pay at its first store. Those reads cost ten times
// the page work, so they wait until nothing is left to make present, and
// the pages the owner will write soonest are read first (lowest rank first).
//
// Neither changes a byte, so the writer may write the same pages meanwhile
// (it then takes the fault itself, with the same bytes as the result). The
// mapping must stay in place while a range is made present or read: the
// owner drains before it unmaps.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <queue>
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

    // Starts the thread, so that the first range queued does not pay for
    // it (its stack and the kernel's work for a new thread): the owner
    // calls this when it opens, before the quotes come. Queuing starts it
    // too when it was not started.
    void Start();
    // Queues [from, from + bytes), from on a page boundary, to be made
    // present, and its pages to be read with rank 0.
    void Populate(unsigned char* from, size_t bytes);
    // Queues [from, from + bytes) to be made present, each of its pages to be
    // read with the rank rankOf gives its offset from `from`.
    template <class RankOf>
    void Populate(unsigned char* from, size_t bytes, RankOf rankOf)
    {
        std::vector<SRead> reads;
        for (size_t at = 0; at < bytes; at += PageSize())
            reads.push_back({uint32_t(rankOf(at)), from + at});
        Queue(from, bytes, reads);
    }
    // Queues [from, from + bytes) to be made present before every range
    // queued by Populate, and its pages to be read as ReadSoon's: a few
    // pages the owner needs shortly.
    void PopulateSoon(unsigned char* from, size_t bytes);
    // Queues the pages of [from, from + bytes), already present, to be read
    // again ahead of every ranked page: the hypervisor forgets a page's
    // first access once enough other pages were mapped after it, so a page
    // read long before the writer reaches it costs the writer again. The
    // owner asks for this shortly before it writes there.
    void ReadSoon(const unsigned char* from, size_t bytes);
    // Both at once for several ranges, under one taking of the lock and one
    // wake of the thread: an owner that asks for a page now and then in
    // every batch collects its requests.
    struct SSoon {
        unsigned char* from;
        size_t bytes;
        bool populate; // PopulateSoon's range, else ReadSoon's
    };
    void QueueSoon(const std::vector<SSoon>& soon);
    // Drops what is queued and waits until no range is being made present.
    void Drain();

private:
    static constexpr uint32_t kSoonRank = 0;
    struct SRead {
        uint32_t rank;
        unsigned char* page;
        // The heap's top is the lowest rank, then the lowest address; ReadSoon's
    // pages come before every rank Populate gives.
        bool operator<(const SRead& o) const { return rank != o.rank ? rank > o.rank : page > o.page; }
    };
    static size_t PageSize();
    void Queue(unsigned char* from, size_t bytes, const std::vector<SRead>& reads);
    // Queues one soon range; the lock is held.
    void QueueSoonLocked(const SSoon& soon);
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake; // work queued, or the end
    std::condition_variable m_idle; // the work in hand done
    std::deque<std::pair<unsigned char*, size_t>> m_present; // ranges to make present, in order
    std::priority_queue<SRead> m_reads;                      // pages made present, to read
    std::vector<std::pair<unsigned char*, unsigned char*>> m_failed; // ranges the kernel did not make present
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};
