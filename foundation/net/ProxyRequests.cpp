/*
 * Composes the opening messages a client sends to a SOCKS4/4A, SOCKS5 or HTTP proxy, and works out
 * how long a SOCKS5 reply is. The functions share no state and do no I/O. For SOCKS, a non-zero
 * address wins and the host is then not even checked; otherwise the name must pass
 * IsValidTargetHost. SOCKS output contains zero bytes, so it must be sent by its size, not as a C
 * string.
 */
#include "foundation/net/ProxyRequests.h"

#include "foundation/crypto/Base64Coding.h"

namespace proxyreq {

namespace {
// Both values are already in network order, so their bytes are copied as they lie in memory. Port
// before address is the SOCKS4 order; SOCKS5 puts the port last.
void PutPortAndAddress(std::string& out, uint16_t portNet, uint32_t addressNet)
{
    out.append(reinterpret_cast<const char*>(&portNet), 2);
    out.append(reinterpret_cast<const char*>(&addressNet), 4);
}
} // namespace

bool IsValidTargetHost(const std::string& host)
{
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    for (unsigned char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool BuildSocks4Request(int command, uint16_t portNet, uint32_t addressNet, const std::string& host,
                        std::string& out)
{
    out.clear();
    out += '\x04';
    out += static_cast<char>(command);
    if (addressNet) {
        PutPortAndAddress(out, portNet, addressNet);
        out += '\0'; // empty user id
        return true;
    }
    if (!IsValidTargetHost(host)) {
        out.clear();
        return false;
    }
    out.append(reinterpret_cast<const char*>(&portNet), 2);
    // The explicit length is needed because the literal starts with zero bytes. The name must come
    // after the zero that ends the empty user id.
    out.append("\0\0\0\x01", 4);
    out += '\0';
    out += host;
    out += '\0';
    return true;
}

std::string BuildSocks5Greeting(bool withLogon)
{
    // The explicit lengths keep the final zero byte, which is the "no logon" method.
    return withLogon ? std::string("\x05\x02\x02\x00", 4) : std::string("\x05\x01\x00", 3);
}

bool BuildSocks5Logon(const std::string& user, const std::string& password, std::string& out)
{
    out.clear();
    if (user.size() > kMaxCredentialLength || password.size() > kMaxCredentialLength)
        return false;
    // The logon exchange has its own version number, 1 rather than 5.
    out += '\x01';
    out += static_cast<char>(user.size());
    out += user;
    out += static_cast<char>(password.size());
    out += password;
    return true;
}

bool BuildSocks5Request(int command, uint16_t portNet, uint32_t addressNet, const std::string& host,
                        std::string& out)
{
    out.clear();
    out += '\x05';
    out += static_cast<char>(command);
    out += '\0';
    if (addressNet) {
        out += '\x01';
        out.append(reinterpret_cast<const char*>(&addressNet), 4);
    } else {
        if (!IsValidTargetHost(host)) {
            out.clear();
            return false;
        }
        out += '\x03';
        out += static_cast<char>(host.size());
        out += host;
    }
    out.append(reinterpret_cast<const char*>(&portNet), 2);
    return true;
}

size_t Socks5ReplyLength(const unsigned char* head)
{
    switch (head[3]) {
    case 1: return 10;
    // Four fixed bytes, the length byte and two port bytes make 7; an 11-byte name gives 18.
    case 3: return 7 + static_cast<size_t>(head[4]);
    case 4: return 22; // an IPv6 address: 16 bytes
    default: return 0;
    }
}

bool BuildHttpConnect(const std::string& host, unsigned port, bool withLogon, const std::string& user,
                      const std::string& password, std::string& out)
{
    out.clear();
    if (!IsValidTargetHost(host))
        return false;
    std::string hostPort = host + ":" + std::to_string(port);
    out = "CONNECT " + hostPort + " HTTP/1.1\r\nHost: " + hostPort + "\r\n";
    if (withLogon) {
        if (user.size() > kMaxCredentialLength || password.size() > kMaxCredentialLength) {
            out.clear();
            return false;
        }
        // Only the proxy is given the credentials.
        out += "Proxy-Authorization: Basic " + CBase64Coding::EncodeToString(user + ":" + password) + "\r\n";
    }
    // The empty line ends the request head; without it the proxy would keep waiting for more
    // headers.
    out += "\r\n";
    if (out.size() > kMaxHttpRequest) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace proxyreq
