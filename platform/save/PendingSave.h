#pragma once
// The one way a store of what the user made gets written soon after a change:
// the store owns a CPendingSave made with its own save function and marks it
// whenever a change that ends a user's action lands (a dialog's OK, a drawing
// placed or moved, a setting changed from a menu, a security added to a block).
// A single-shot timer on the program's event loop then calls the save once:
// a burst of marks coalesces into one write, made once the marks pause for
// kQuietMs and never later than kLatestMs after the first unwritten mark, so
// a crash or a kill loses at most the last second of work.
//
// The exit still writes what is pending: the owner's exit path saves its
// modified data as before, or calls WritePending(). Saving by another road
// (a menu's "save", the exit) calls Saved(), which drops the pending write.
//
// Marks from a thread other than the event loop's are carried over to it.
// Without an application object (headless code and tests) nothing is timed:
// the mark stays pending until WritePending() or the owner's exit.

#include <functional>
#include <memory>

class CPendingSave {
public:
    static constexpr int kQuietMs = 200;
    static constexpr int kLatestMs = 800;

    explicit CPendingSave(std::function<void()> write);
    ~CPendingSave();
    CPendingSave(const CPendingSave&) = delete;
    CPendingSave& operator=(const CPendingSave&) = delete;

    // The store changed: a write follows within kLatestMs.
    void MarkChanged();
    // The pending write, now; nothing when nothing is pending.
    void WritePending();
    // The store was written by another road: nothing is pending any more.
    void Saved();
    bool IsPending() const;
    // How many stores of the process wait for their write now.
    static int PendingCount();

    struct SState;

private:
    std::shared_ptr<SState> m_state;
};
