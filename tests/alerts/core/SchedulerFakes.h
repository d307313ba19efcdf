#pragma once
// A timer and a GUI thread for the alert scheduler in tests: the posted
// calls wait in a queue until the test runs them, as queued calls wait for
// the event loop.

#include "alerts/AlertScheduler.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class FakeTimer : public IAlertTimer {
public:
    void Arm(int ms) override { armed = ms; }
    void Disarm() override { armed = -1; }
    int armed = -1;
};

class PostedCalls {
public:
    void Post(std::function<void()> call)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_calls.push_back(std::move(call));
        m_ready.notify_all();
    }
    bool WaitForOne()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_ready.wait_for(hold, std::chrono::seconds(20), [this] { return !m_calls.empty(); });
    }
    void RunAll()
    {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_calls;
};
