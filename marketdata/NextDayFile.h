#pragma once
// The next trading day's file of a mapped store, made ahead on a thread of
// its own: created beside the day's file under a temporary name, mapped and
// made by the owner's steps (formatted, sized, its room written), so that the
// change of day only renames it over the day's file and swaps the mappings.
// The old day's mapping then goes to the same thread, which closes it:
// unmapping a day of pages and freeing the old file's room cost the writer
// milliseconds too.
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
// Threads: the owner calls every member from one thread (its writer). The
// steps run on this object's thread and see only what they were given.

#include "foundation/mapfile/MappingFileBase.h"

#include <atomic>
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
    // swaps its mapping with owner's, whose old mapping is closed on the
    // thread; true. False, owner untouched, when none is ready (one being
    // made goes on; one made for another target or key is removed).
    bool SwapInto(CMappingFileBase& owner, const std::string& target, uint64_t key);
    // Waits until the thread has nothing in hand; true when a file is made.
    bool Wait();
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

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job, or the end
    std::condition_variable m_idle; // the job in hand done
    std::atomic<bool> m_cancel{false}; // the steps in hand are given up
    bool m_stop = false;                // the thread ends
    EState m_state = EState::none;
    uint64_t m_job = 0;      // counts the files asked for
    bool m_busy = false;     // the thread is at a job
    bool m_release = false;  // m_file is to be closed first
    std::string m_target;
    uint64_t m_key = 0;
    Steps m_steps;
    // The file made or being made, or the old day's mapping handed over;
    // used by the thread only while it is busy, by the owner only while not.
    CMappingFileBase m_file;
    std::string m_temp; // m_file's temporary name while it holds a file made here
    std::thread m_thread;
};
