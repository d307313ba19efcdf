#pragma once
// The next trading day's file of a mapped store, made ahead on a thread of
// its own: created beside the day's file under a temporary name, mapped and
// made by the owner's steps (formatted, sized, its room written), so that the
// change of day only renames it over the day's file and swaps the mappings.
// The old day's mapping stays held here until the owner lets it go
// (ReleaseOld), once the batch that changed the day is done; the same thread
// then closes it. Unmapping a day of pages holds the process's mapping lock
// for writing for milliseconds and freeing the old file's room costs as
// much: done during the batch, either would cost the writer that time, the
// unmap even on another thread (the writer's own growth of its mapping and
// its advice to the kernel wait for that lock).
//
// Until it is swapped in, the file is known only by its temporary name (the
// target's name, ".tmp" and six letters or digits, as a CSafeFile's): no
// store opens it, a crash leaves it beside the target, and the next start
// removes it with the temporaries of saves (RemoveLeftSafeFileTemporaries).
// The rename replaces the day's file at once: at every moment the target is
// the old day's whole file or the new day's whole one. A file being made is
// removed when it is discarded; one that failed is removed at once.
//
// The thread runs at the lowest share of the CPU (nice 19), so it takes
// little from the quotes, and says nothing: a file that cannot be made (a
// folder without write access, no room) is not there, and the change of day
// makes the file itself, as without this, with its own reports.
//
// Pages the thread wrote are written back to disk within a minute or so (the
// kernel's expiry of dirty pages), clean again, and the first store of the
// change of day into each would then wait on the file system (a write fault
// each, page_mkwrite). The owner may give a span of the day in which the
// thread keeps them writable (KeepWritable): it runs the owner's touch on the
// made file at the span's start and again every little while in it, which
// costs the faults there and next to nothing while the pages stay dirty; each
// day at the same time until the file is swapped in. A swap that comes during
// a touch stops it and waits for it (at most a page's work once the thread
// runs), so the owner's stores never meet the thread's; one that comes first
// leaves no touch.
//
// Threads: the owner calls every member from one thread (its writer). The
// steps run on this object's thread and see only what they were given; the
// file, made or being made, is the thread's alone until it is swapped in.

#include "foundation/mapfile/MappingFileBase.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CNextDayFile {
public:
    // Makes the file once it is created and mapped (empty): false when it
    // cannot be made. They return soon, false, once stop is set.
    using Steps = std::function<bool(CMappingFileBase& file, const std::atomic<bool>& stop)>;

    CNextDayFile();
    // Discard().
    ~CNextDayFile();
    CNextDayFile(const CNextDayFile&) = delete;
    CNextDayFile& operator=(const CNextDayFile&) = delete;

    // Starts making the file of target by steps, for key (what the steps
    // depend on, a size say), unless one of the same target and key is made
    // or being made; one of another is removed first.
    void Prepare(const std::string& target, uint64_t key, Steps steps);
    // When the file of target and key is made: renames it over target and
    // swaps its mapping with owner's, whose old mapping is held here,
    // still mapped, until ReleaseOld; true. False, owner untouched, when
    // none is ready (one being made goes on; one made for another target or
    // key is removed). A touch in hand is stopped and waited for first.
    bool SwapInto(CMappingFileBase& owner, const std::string& target, uint64_t key);
    // The old mapping a swap left here, if any, closed on the thread from
    // now on (unmapped, the file cut to its used length and closed). The
    // owner calls it once nothing it does soon needs the mapping lock
    // undisturbed: after the batch that changed the day. Preparing the
    // next file or discarding closes it too.
    void ReleaseOld();
    // True while a swap's old mapping is held here, not yet released.
    bool HoldsOld();
    // From from until until, and at the same time of each later day, runs
    // touch on the file made or being made now (once it is made): at the
    // span's start, then again every `every` in it, until the file is
    // swapped in, discarded or another is prepared. touch changes no byte
    // (it makes the pages the file was made with writable again). Given
    // again, it replaces the span.
    using Clock = std::chrono::system_clock;
    void KeepWritable(Steps touch, Clock::time_point from, Clock::time_point until, Clock::duration every);
    // Waits until the thread has nothing in hand, a touch due when this is
    // called included; true when a file is made.
    bool Wait();
    // The touches run to their end on the file made or being made now.
    uint64_t Touches();
    // Stops the thread and removes the file made or being made; an old
    // mapping handed over is closed first.
    void Discard();

private:
    enum class EState { none, making, ready };
    void Run();
    // Creates, maps and makes the file; false, nothing left, when it fails.
    bool Make(const std::string& target, const Steps& steps);
    // Closes the file held (the old day's, or one made or being made, which
    // is removed); on the thread, or by the owner once it ended.
    void CloseHeld();
    // A touch of the made file is due now; the lock is held.
    bool TouchDue(Clock::time_point now) const;
    // The touches' span moved on to the first day's that has not ended at
    // now; the lock is held.
    void MoveSpanPast(Clock::time_point now);
    // The touch in hand stopped and waited for; the lock is held.
    void StopTouch(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job, or the end
    std::condition_variable m_idle; // the job in hand done
    std::atomic<bool> m_cancel{false}; // the steps or the touch in hand are given up
    bool m_stop = false;                // the thread ends
    EState m_state = EState::none;
    uint64_t m_job = 0;      // counts the files asked for
    bool m_busy = false;     // the thread is at a job
    bool m_release = false;  // m_file is to be closed first
    bool m_holdsOld = false; // m_file is the old day's mapping a swap left, not released yet
    std::string m_target;
    uint64_t m_key = 0;
    Steps m_steps;
    Steps m_touch;              // none when the made file is not kept writable
    Clock::time_point m_touchFrom, m_touchUntil, m_touchNext;
    Clock::duration m_touchEvery{};
    bool m_touching = false;    // the thread is at a touch
    uint64_t m_touches = 0;     // touches run on the file of m_job
    // The file made or being made, or the old day's mapping handed over;
    // used by the thread only while it is busy, by the owner only while not.
    CMappingFileBase m_file;
    std::string m_temp; // m_file's temporary name while it holds a file made here
    std::thread m_thread;
};
