#pragma once
// A thread-bound message target for sockets: socket events, name-lookup results
// and posted messages reach its window procedure through the event loop of the
// thread that made it, never on another thread. It stands where a hidden
// window with asynchronous socket selection would stand.

#include "platform/net/WinSock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSocketMessageWindow {
public:
    using WindowProc = std::function<void(unsigned msg, uintptr_t wParam, intptr_t lParam)>;

    // Bound to the calling thread, whose Qt event loop must run for messages to arrive.
    explicit CSocketMessageWindow(WindowProc proc);
    // Stops every selection and pending lookup of this window. May run on another
    // thread; the underlying object is then released on its own thread.
    ~CSocketMessageWindow();
    CSocketMessageWindow(const CSocketMessageWindow&) = delete;
    CSocketMessageWindow& operator=(const CSocketMessageWindow&) = delete;

    // Queues a message for the window procedure; callable from any thread while
    // the window exists. False when it can't be queued.
    bool PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam);

    // Reports the events of `mask` on `s` as posted messages `msg` with the handle
    // as wParam and WSAMAKESELECTREPLY(event, error) as lParam, in the way
    // asynchronous selection does: FD_READ again only after a recv, FD_WRITE after
    // a connect and after a send that would block, FD_ACCEPT again after an accept,
    // FD_CONNECT and FD_CLOSE once. A mask of 0 stops the selection. Events still
    // queued for a socket whose selection ended or was replaced are dropped.
    // Returns 0, or SOCKET_ERROR with the last error set.
    int AsyncSelect(SOCKET s, unsigned msg, long mask);

    // Resolves an IPv4 host name without blocking the thread; the outcome is posted
    // as `msg` with the returned handle (never 0) as wParam and the error code in
    // the high 16 bits of lParam. 0 when the lookup can't be started.
    uintptr_t AsyncGetHostByName(unsigned msg, const std::string& host);
    // Addresses (network order) of the completed lookup; valid while its message
    // is being handled.
    std::vector<uint32_t> HostAddresses(uintptr_t handle) const;
    // Forgets a pending lookup: its result is never posted. 0, or SOCKET_ERROR
    // with WSAEINVAL when the handle is unknown.
    int CancelAsyncRequest(uintptr_t handle);

    // True when the calling thread has a Qt event loop that can carry socket
    // messages (an application object exists and the thread has a dispatcher).
    static bool ThreadHasEventLoop();
    // True on the thread the window belongs to.
    bool IsOwnerThread() const;

    struct Impl;

private:
    Impl* impl_;
};
