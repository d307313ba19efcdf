/*
 * Turns marks of change into one delayed write per store. A mark reaches Arm on the application's
 * thread, which sets the pending flag and restarts the timer; the timer or WritePending then runs
 * Write, which clears the flag and calls the save function. Each flip of a flag goes through
 * exchange, so the process-wide count moves exactly once per flip.
 */
#include "platform/save/PendingSave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>

namespace {
std::atomic<int> g_pending{0};
}

// Held by shared_ptr so that a mark queued from another thread can keep a weak reference and find
// out that its owner is gone.
struct CPendingSave::SState {
    std::function<void()> write;
    std::atomic<bool> pending{false};
    bool writing = false;
    QElapsedTimer firstMark; // since the oldest unwritten mark
    std::unique_ptr<QTimer> timer;

    void Write()
    {
        if (timer)
            timer->stop();
        // The writing test stops a save function that calls WritePending from entering itself
        // again.
        if (writing || !pending.exchange(false))
            return;
        --g_pending;
        firstMark.invalidate();
        writing = true; // a save that marks again is written by the next round
        bool written = true;
        try {
            write();
        } catch (const std::exception& e) {
            // Nothing may leave the event loop's handler: told, and left
            // pending for the exit's write.
            written = false;
            std::fprintf(stderr, "terminal: a store could not be written: %s\n", e.what());
        }
        writing = false;
        // If the failed save was marked again while it ran, the flag is already set and counted,
        // so the count stays as it is.
        if (!written && !pending.exchange(true))
            ++g_pending;
    }

    // On the event loop's thread.
    void Arm()
    {
        const bool was = pending.exchange(true);
        if (!was)
            ++g_pending;
        // After a failed write the flag is still set but the clock is invalid; the next mark
        // starts a fresh period.
        if (!was || !firstMark.isValid())
            firstMark.start();
        if (!QCoreApplication::instance())
            return;
        if (!timer) {
            timer = std::make_unique<QTimer>();
            timer->setSingleShot(true);
            QObject::connect(timer.get(), &QTimer::timeout, [this] { Write(); });
            // A store that outlives the application object (a global) keeps no
            // timer of a gone event loop.
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, timer.get(),
                             [this] { timer.reset(); });
        }
        // A mark 700 ms after the first leaves 100 ms, so the timer gets 100 rather than 200; past
        // 800 ms the negative rest is clamped to 0.
        const qint64 left = kLatestMs - firstMark.elapsed();
        timer->start(static_cast<int>(std::clamp<qint64>(std::min<qint64>(kQuietMs, left), 0, kQuietMs)));
    }
};

CPendingSave::CPendingSave(std::function<void()> write) : m_state(std::make_shared<SState>())
{
    m_state->write = std::move(write);
}

// Drops a pending write without making it; an owner that needs it calls WritePending first.
CPendingSave::~CPendingSave()
{
    m_state->timer.reset();
    if (m_state->pending.exchange(false))
        --g_pending;
}

void CPendingSave::MarkChanged()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        m_state->Arm();
        return;
    }
    // Until the queued call runs, IsPending does not yet show this mark.
    std::weak_ptr<SState> weak = m_state;
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (auto state = weak.lock())
                state->Arm();
        },
        Qt::QueuedConnection);
}

void CPendingSave::WritePending()
{
    m_state->Write();
}

void CPendingSave::Saved()
{
    if (m_state->pending.exchange(false))
        --g_pending;
    if (m_state->timer)
        m_state->timer->stop();
}

bool CPendingSave::IsPending() const
{
    return m_state->pending.load();
}

int CPendingSave::PendingCount()
{
    return g_pending.load();
}
