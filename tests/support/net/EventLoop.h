#pragma once
// Socket tests need a Qt application object and a running event loop: the
// sockets deliver their events through it.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace nettest {

// Creates the process's application object once, on the calling (main) thread.
inline void EnsureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "moraine-net-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// Runs the calling thread's event loop until `done` holds or the safety limit
// passes (a hung peer must not hang the test run). True when `done` held.
inline bool RunUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Runs the event loop for a short while so that late, unwanted events can show.
inline void Drain(int ms = 100)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

} // namespace nettest
