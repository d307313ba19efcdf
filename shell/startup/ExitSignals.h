#pragma once
// SIGTERM and SIGINT (the desktop logging out, Ctrl+C in the terminal that
// started the program) end it in order: the handler only writes a byte to a
// pipe, and the event loop reads it and calls the function given, which
// closes the boxes open then and the main window as an exit without the
// question. Installed as the program's first step, so a signal in the
// start-up (a damage report, the password prompt) is read by the loop of the
// box or dialog that is open.

#include <functional>
#include <memory>

class QSocketNotifier;

class CExitSignals {
public:
    CExitSignals();
    ~CExitSignals();
    CExitSignals(const CExitSignals&) = delete;
    CExitSignals& operator=(const CExitSignals&) = delete;

    // Installs the handlers; false when the pipe could not be made.
    bool Install(std::function<void(int signal)> onSignal);

private:
    void Drain();

    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void(int)> m_onSignal;
};
