#pragma once
// A pass over a market's securities that runs on a worker thread, so that
// the GUI thread goes on taking quotes and painting while it reads the
// history files, and a window that shows how far it got and lets the user
// cancel it. The window never blocks the GUI thread: the worker only writes
// the shared state, the window reads it on a timer.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// What the worker, its owner and the window share; the window may outlive
// the pass and the pass the window.
struct SPassProgress {
    int range = 0;                  // the bar runs 0 .. range
    std::atomic<int> position{0};   // how far the worker got
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::atomic<int> result{0};     // what the work returned, once finished
};

// Shows a running pass: a progress window with the title and the text whose
// bar follows the position, whose cancel button sets the cancelled flag, and
// that closes once the pass has finished. Called on the GUI thread.
class IPassProgressView {
public:
    virtual ~IPassProgressView() = default;
    virtual void Show(const std::shared_ptr<SPassProgress>& pass, const std::string& title, const std::string& text) = 0;
};

// The program's progress window for passes, registered by its windows at
// start-up; without one a pass runs unseen.
void SetPassProgressView(IPassProgressView* view);
IPassProgressView* GetPassProgressView();

// One pass at a time on its own thread. The work gets the shared state:
// it sets the position as it goes and stops when the cancelled flag is set.
class CBackgroundPass {
public:
    CBackgroundPass() = default;
    ~CBackgroundPass() { Stop(); }
    CBackgroundPass(const CBackgroundPass&) = delete;
    CBackgroundPass& operator=(const CBackgroundPass&) = delete;

    // Stops a pass still running, then starts work; the progress view, when
    // one is registered, shows it with the title and text.
    void Start(int range, const std::string& title, const std::string& text,
               std::function<int(SPassProgress&)> work);
    // Asks a running pass to stop and waits for it.
    void Stop();
    // Waits for the pass to end by itself; its result (0 without a pass).
    int Wait();
    bool Running() const { return m_state && !m_state->finished; }

private:
    std::shared_ptr<SPassProgress> m_state;
    std::thread m_thread;
};
