/*
 * Turns SIGTERM and SIGINT into an ordinary function call on the event loop. Install makes a pipe,
 * watches its read end and sets the handler, which writes the signal's number; Drain reads it and
 * calls the stored function.
 */
#include "shell/startup/ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end, read by the handler: one int, set before the handlers go in.
volatile sig_atomic_t g_writeFd = -1;

void OnExitSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (g_writeFd >= 0)
        (void)!write(g_writeFd, &byte, 1); // async-signal-safe; a full pipe already holds a wake-up
    errno = saved;
}

} // namespace

CExitSignals::CExitSignals() = default;

CExitSignals::~CExitSignals()
{
    // The default actions come back before the pipe closes, so no handler writes to a closed or
    // reused descriptor.
    if (m_fds[1] >= 0) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGTERM, &dfl, nullptr);
        sigaction(SIGINT, &dfl, nullptr);
        g_writeFd = -1;
    }
    m_notifier.reset();
    for (int fd : m_fds)
        if (fd >= 0)
            close(fd);
}

bool CExitSignals::Install(std::function<void(int)> onSignal)
{
    // A second call returns false and leaves the first in force. O_NONBLOCK lets Drain's read loop
    // end on an empty pipe.
    if (m_fds[0] >= 0 || pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_onSignal = std::move(onSignal);
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
    g_writeFd = m_fds[1];
    struct sigaction sa {};
    sa.sa_handler = OnExitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    return true;
}

void CExitSignals::Drain()
{
    unsigned char bytes[16];
    ssize_t n;
    int last = 0;
    // Signals that piled up give one call with the newest: bytes 2 then 15 pass on 15.
    while ((n = read(m_fds[0], bytes, sizeof bytes)) > 0)
        last = bytes[n - 1];
    if (last && m_onSignal)
        m_onSignal(last);
}
