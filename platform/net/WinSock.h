#pragma once
// Windows Sockets vocabulary over POSIX sockets: handle type, event bits, error
// codes and the calls the socket classes make. Every call is non-blocking and
// reports failures through a per-thread last error holding the Windows code,
// because callers compare against those codes and pass them on to their users.

#include <cstdint>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;
using BOOL = int;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Event bits of an asynchronous selection.
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;
inline constexpr long FD_ALL_EVENTS = 0x3F;
// A read forced by the program rather than reported by the network.
inline constexpr long FD_FORCEREAD = 0x8000;

inline constexpr long FIONREAD_WS = 0x4004667F;
inline constexpr long FIONBIO_WS = static_cast<long>(0x8004667EUL);

// Error codes, with the numbers peers and callers know.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

// The event word of a socket message: event in the low 16 bits, error in the high 16.
inline constexpr uint32_t WSAMAKESELECTREPLY(long event, int error)
{
    return (static_cast<uint32_t>(event) & 0xFFFFu) | (static_cast<uint32_t>(error) << 16);
}
inline constexpr long WSAGETSELECTEVENT(uint32_t word) { return static_cast<long>(word & 0xFFFFu); }
inline constexpr int WSAGETSELECTERROR(uint32_t word) { return static_cast<int>(word >> 16); }

namespace wsock {

// The calling thread's last error (a Windows code, 0 when none).
int WSAGetLastError();
void WSASetLastError(int error);
// Windows code for an errno value.
int ErrorFromErrno(int err);
// Windows code for a getaddrinfo failure.
int ErrorFromLookup(int gaiError);

// A non-blocking, close-on-exec IPv4 socket of the given type (SOCK_STREAM).
SOCKET socket(int type);
int bind(SOCKET s, const sockaddr* addr, socklen_t len);
// Starts a connect; a connect still in progress fails with WSAEWOULDBLOCK and
// completes as an FD_CONNECT event.
int connect(SOCKET s, const sockaddr* addr, socklen_t len);
int listen(SOCKET s, int backlog);
// Accepts a waiting connection as a new non-blocking socket.
SOCKET accept(SOCKET s, sockaddr* addr, socklen_t* len);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
// FIONREAD_WS (bytes waiting) and FIONBIO_WS (non-blocking switch).
int ioctlsocket(SOCKET s, long cmd, unsigned long* arg);
int getpeername(SOCKET s, sockaddr* addr, socklen_t* len);
int getsockname(SOCKET s, sockaddr* addr, socklen_t* len);

// Dotted IPv4 text to an address in network order, INADDR_NONE when the text
// is not one.
uint32_t inet_addr(const char* text);
// An address in network order as dotted text.
std::string inet_ntoa(uint32_t addrNetOrder);

} // namespace wsock
