#pragma once
// The scheduler's state of a thread or process ('R' running, 'S' asleep on
// a lock, a join, a condition or an event loop, ...), read from its stat
// file under /proc; '?' when it cannot be read. A test's helper thread that
// must act while the test's own thread waits inside a call waits for that
// thread to sleep rather than for a fixed time.

#include "tests/support/WaitUntil.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace threadstate {

inline char StateIn(const std::string& statPath)
{
    std::ifstream stat(statPath);
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The name in parentheses may hold spaces and parentheses of its own.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return '?';
    return text[close + 2];
}

inline char OfProcess(pid_t pid) { return StateIn("/proc/" + std::to_string(pid) + "/stat"); }

inline char OfThread(pid_t tid) { return StateIn("/proc/self/task/" + std::to_string(tid) + "/stat"); }

// Waits until thread tid of this process sleeps; false when it has not
// within cap.
inline bool WaitUntilAsleep(pid_t tid, std::chrono::milliseconds cap = std::chrono::seconds(30))
{
    return testwait::WaitUntil([tid] { return OfThread(tid) == 'S'; }, cap);
}

} // namespace threadstate
