#pragma once
// A core test's wait for a state another thread brings about: asks done()
// until it holds or the cap passes, giving way to other threads between.
// (Window tests wait through guitest::WaitUntil, which runs the event loop.)

#include <chrono>
#include <thread>

namespace testwait {

// Whether done() held within cap.
template <typename Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds cap = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + cap;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace testwait
