/*
 * Wraps POSIX socket calls so callers see Windows Sockets results: a failing socket call stores
 * the translated code in a per-thread slot and returns SOCKET_ERROR or INVALID_SOCKET. Calls that
 * change what asynchronous selection may report next (connect, listen, accept, a blocked send,
 * recv, close) also notify the hooks in detail. Success leaves the slot untouched, so the last
 * error has meaning only right after a failure.
 */
#include "platform/net/WinSock.h"

#include "platform/net/SelectHooks.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace wsock {

namespace {
thread_local int t_lastError = 0;

int Fail(int error)
{
    t_lastError = error;
    return SOCKET_ERROR;
}

int FailErrno()
{
    return Fail(ErrorFromErrno(errno));
}
} // namespace

int WSAGetLastError() { return t_lastError; }
void WSASetLastError(int error) { t_lastError = error; }

int ErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    // Where both names share one value, as on Linux, a second case label would not compile.
    case EAGAIN:
#endif
    // A connect under way reports EINPROGRESS on POSIX but "would block" on Windows, and callers
    // test for the latter.
    case EWOULDBLOCK: case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    // Writing to a connection that is already gone gives EPIPE here; callers see it as a reset.
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

int ErrorFromLookup(int gaiError)
{
    switch (gaiError) {
    case 0: return 0;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return WSANO_DATA;
#endif
    case EAI_MEMORY: return WSAENOBUFS;
    // Also takes EAI_SYSTEM, whose real cause stays in errno and is not looked at.
    default: return WSANO_RECOVERY;
    }
}

SOCKET socket(int type)
{
    // Setting both flags at creation leaves no moment in which another thread's fork and exec
    // could inherit the descriptor.
    int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        FailErrno();
        return INVALID_SOCKET;
    }
    return fd;
}

int bind(SOCKET s, const sockaddr* addr, socklen_t len)
{
    return ::bind(s, addr, len) == 0 ? 0 : FailErrno();
}

int connect(SOCKET s, const sockaddr* addr, socklen_t len)
{
    int rc;
    do {
        rc = ::connect(s, addr, len);
    } while (rc != 0 && errno == EINTR);
    // Even a non-blocking connect can finish at once, for instance over loopback; that case
    // returns 0 and has its own hook.
    if (rc == 0) {
        detail::NoteConnectedAtOnce(s);
        return 0;
    }
    if (errno == EINPROGRESS)
        detail::NoteConnectStarted(s);
    return FailErrno();
}

int listen(SOCKET s, int backlog)
{
    if (::listen(s, backlog) != 0)
        return FailErrno();
    detail::NoteListening(s);
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* addr, socklen_t* len)
{
    int fd;
    do {
        // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is
        // requested again here.
        fd = ::accept4(s, addr, len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // Saved before the hook runs, since calls made there may overwrite errno. The hook is told of
    // failed accepts too.
    int err = errno;
    detail::NoteAccept(s);
    if (fd < 0) {
        Fail(ErrorFromErrno(err));
        return INVALID_SOCKET;
    }
    return fd;
}

int send(SOCKET s, const char* buf, int len, int flags)
{
    if (len < 0)
        return Fail(WSAEINVAL);
    ssize_t n;
    do {
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and by default
        // end the process; with it the call fails with EPIPE.
        n = ::send(s, buf, static_cast<size_t>(len), flags | MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            detail::NoteSendBlocked(s);
        return FailErrno();
    }
    // May be less than len when the socket buffer fills up; the caller must send the rest.
    return static_cast<int>(n);
}

int recv(SOCKET s, char* buf, int len, int flags)
{
    if (len < 0)
        return Fail(WSAEINVAL);
    ssize_t n;
    do {
        n = ::recv(s, buf, static_cast<size_t>(len), flags);
    } while (n < 0 && errno == EINTR);
    int err = errno;
    // Runs after failed and zero-length reads as well, because the attempt itself is what lets
    // FD_READ be reported again.
    detail::NoteRecv(s);
    if (n < 0)
        return Fail(ErrorFromErrno(err));
    // For a stream socket and a non-zero len, 0 means the peer has finished sending.
    return static_cast<int>(n);
}

int shutdown(SOCKET s, int how)
{
    return ::shutdown(s, how) == 0 ? 0 : FailErrno();
}

int closesocket(SOCKET s)
{
    // Must come before the close: once closed, the descriptor number can be handed to a new socket
    // on another thread, and the note would then hit the wrong one.
    detail::NoteClosed(s);
    return ::close(s) == 0 ? 0 : FailErrno();
}

int ioctlsocket(SOCKET s, long cmd, unsigned long* arg)
{
    if (!arg)
        return Fail(WSAEFAULT);
    if (cmd == FIONREAD_WS) {
        // FIONREAD stores an int, so it goes through a local; writing straight into the wider
        // unsigned long would fill only half of it on 64-bit systems.
        int n = 0;
        if (::ioctl(s, FIONREAD, &n) != 0)
            return FailErrno();
        *arg = static_cast<unsigned long>(n);
        return 0;
    }
    if (cmd == FIONBIO_WS) {
        int fl = ::fcntl(s, F_GETFL);
        if (fl < 0)
            return FailErrno();
        // Changes only the non-blocking bit and keeps the other status flags; any non-zero *arg
        // turns it on.
        fl = *arg ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
        return ::fcntl(s, F_SETFL, fl) == 0 ? 0 : FailErrno();
    }
    return Fail(WSAEINVAL);
}

int getpeername(SOCKET s, sockaddr* addr, socklen_t* len)
{
    return ::getpeername(s, addr, len) == 0 ? 0 : FailErrno();
}

int getsockname(SOCKET s, sockaddr* addr, socklen_t* len)
{
    return ::getsockname(s, addr, len) == 0 ? 0 : FailErrno();
}

uint32_t inet_addr(const char* text)
{
    if (!text)
        return INADDR_NONE;
    in_addr a{};
    // inet_aton also takes short forms: "127.1" becomes 127.0.0.1.
    if (::inet_aton(text, &a) == 0)
        return INADDR_NONE;
    return a.s_addr;
}

std::string inet_ntoa(uint32_t addrNetOrder)
{
    char buf[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = addrNetOrder;
    ::inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

} // namespace wsock
