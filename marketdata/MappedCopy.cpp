#include "marketdata/MappedCopy.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>

namespace {

// Where the running copy of the thread goes on a fault; null outside a copy.
// Initial-exec, so the handler reaches it without any lazy setup.
[[gnu::tls_model("initial-exec")]] thread_local sigjmp_buf* t_landing = nullptr;

struct sigaction g_before {};

void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* landing = t_landing) {
        t_landing = nullptr;
        siglongjmp(*landing, 1);
    }
    // Not a copy of ours: what was there before takes it.
    if ((g_before.sa_flags & SA_SIGINFO) && g_before.sa_sigaction) {
        g_before.sa_sigaction(signal, info, context);
        return;
    }
    if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
        g_before.sa_handler(signal);
        return;
    }
    // The default: a fault repeats as the handler returns, a sent signal is raised again.
    ::sigaction(SIGBUS, &g_before, nullptr);
    if (g_before.sa_handler == SIG_DFL)
        ::raise(signal);
}

bool InstallGuard()
{
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // Not deferred: the jump out of the handler leaves the signal mask as
    // it was, so the copy need not save and restore it (a system call each).
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &g_before) == 0;
}

} // namespace

bool CopyFromMapping(void* to, const void* from, size_t n)
{
    static const bool guarded = InstallGuard();
    if (!guarded)
        return false;
    sigjmp_buf landing;
    if (sigsetjmp(landing, 0) != 0)
        return false;
    t_landing = &landing;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_landing = nullptr;
    return true;
}
