#pragma once
// The bytes of the proxy handshakes (SOCKS4/4A, SOCKS5, HTTP/1.1 CONNECT),
// built with every field checked against its wire limit. A builder returns
// false, building nothing, when a field does not fit.

#include <cstdint>
#include <string>

namespace proxyreq {

// Longest host name a request carries (the DNS limit; SOCKS5 gives it one byte).
inline constexpr size_t kMaxHostLength = 253;
// Longest user name or password (SOCKS5 gives each one byte of length).
inline constexpr size_t kMaxCredentialLength = 255;
// Longest HTTP request, and longest HTTP response head read before giving up.
inline constexpr size_t kMaxHttpRequest = 4096;
inline constexpr size_t kMaxHttpResponse = 8192;

// A host name a proxy may be asked to reach: 1 to 253 letters, digits, '.',
// '-' and '_'. Anything else (CR, LF, spaces, ':' ...) could change the request.
bool IsValidTargetHost(const std::string& host);

// SOCKS4 request: command 1 (connect) or 2 (bind). With address 0 the host name
// follows (SOCKS4A, address 0.0.0.1). Port and address in network order.
bool BuildSocks4Request(int command, uint16_t portNet, uint32_t addressNet, const std::string& host,
                        std::string& out);
// SOCKS5 method choice: none only, or user name with password first, then none.
std::string BuildSocks5Greeting(bool withLogon);
bool BuildSocks5Logon(const std::string& user, const std::string& password, std::string& out);
// SOCKS5 request for command 1 or 2: by address when it is non-zero, else by name.
bool BuildSocks5Request(int command, uint16_t portNet, uint32_t addressNet, const std::string& host,
                        std::string& out);
// Length of a SOCKS5 reply from its first five bytes (0 for an unknown address type).
size_t Socks5ReplyLength(const unsigned char* head);
// HTTP/1.1 CONNECT for host:port (host order), with Basic proxy authorisation
// when withLogon.
bool BuildHttpConnect(const std::string& host, unsigned port, bool withLogon, const std::string& user,
                      const std::string& password, std::string& out);

} // namespace proxyreq
