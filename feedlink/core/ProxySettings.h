#pragma once
// How the driver reaches its quote server: directly or through a proxy. Set
// by the communication settings and taken by the connection at each connect.

#include <cstdint>
#include <string>

struct ProxySettings {
    enum : uint32_t { kNone = 0, kSocks4 = 1, kSocks4a = 2, kSocks5 = 3, kHttp11 = 4 };

    uint32_t type = kNone;
    std::string address;
    uint32_t port = 0;
    std::string user;
    std::string password;
    // Kept with the settings; the connection drops a silent server after its
    // own fixed idle limit.
    uint32_t disconnectSeconds = 0;
    // SOCKS5 and HTTP/1.1 only: send the user and password.
    uint32_t verifyUser = 0;
};
