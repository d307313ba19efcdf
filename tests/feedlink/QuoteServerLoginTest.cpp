// The loopback quote server started by its fixture: it says its port, takes
// frames however the stream cuts them, skips keep-alives, answers the login
// as configured and drops a connection whose length word cannot be a frame.
// The client here is a bare socket that writes the login packet byte by byte.

#include "tests/support/quoteserver/QuoteServerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the low byte first whatever the machine's own order: 0x1234 becomes 34 12. The vector
// must already reach past the field.
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Reads with at(), so a short or empty frame throws and fails the test instead of reading past the
// end.
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
           uint32_t{b.at(at + 3)} << 24;
}

// The length counts the 16 bytes of the head itself, so it must be at least 16; what follows the
// head stays zero for the caller to fill.
std::vector<uint8_t> Head(uint32_t length, uint32_t command, uint32_t serial)
{
    std::vector<uint8_t> b(length);
    PutU32(b, 0, length);
    PutU32(b, 4, 0x2080);
    PutU32(b, 8, command);
    PutU32(b, 12, serial);
    return b;
}

std::vector<uint8_t> LoginPacket(const std::string& user, const std::string& password, uint32_t serial)
{
    std::vector<uint8_t> b = Head(76, 1012, serial);
    PutU32(b, 16, 100120326);
    PutU16(b, 20, 2);
    PutU32(b, 24, 200120505);
    PutU32(b, 28, 0x1234ABCD);
    // Each text field takes up to 20 bytes and a longer text is cut. The name fills 32 to 51 at
    // most, so byte 52 stays zero before the password at 53; a name of 20 characters still ends in
    // a zero.
    std::memcpy(&b[32], user.data(), std::min<size_t>(user.size(), 20));
    std::memcpy(&b[53], password.data(), std::min<size_t>(password.size(), 20));
    return b;
}

class RawClient {
public:
    explicit RawClient(uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{20, 0}; // a silent server must not hang the run
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() { close(fd_); }
    bool Connected() const { return connected_; }
    // Sends count bytes starting at from, or the rest when count is larger; from must not exceed
    // the size. True means that one send took everything. MSG_NOSIGNAL turns a write to a closed
    // connection into a failure rather than a signal that ends the test program.
    bool Send(const std::vector<uint8_t>& bytes, size_t from = 0, size_t count = SIZE_MAX)
    {
        count = std::min(count, bytes.size() - from);
        return send(fd_, bytes.data() + from, count, MSG_NOSIGNAL) == static_cast<ssize_t>(count);
    }
    // One whole frame; empty when the server closed (closed set) or went silent.
    std::vector<uint8_t> ReadFrame(bool* closed = nullptr)
    {
        std::vector<uint8_t> head(4);
        if (!ReadExactly(head.data(), 4, closed))
            return {};
        // The length word includes its own 4 bytes: for a reply of 24, another 20 are read behind
        // it.
        const uint32_t length = GetU32(head, 0);
        // A length out of range also returns an empty frame but leaves closed untouched, so a
        // caller can tell it from a close.
        if (length < 16 || length > 65536)
            return {};
        head.resize(length);
        if (!ReadExactly(head.data() + 4, length - 4, closed))
            return {};
        return head;
    }

private:
    bool ReadExactly(uint8_t* p, size_t n, bool* closed)
    {
        // The stream may deliver fewer bytes than asked for, so reading goes on until n is used
        // up.
        while (n) {
            const ssize_t got = recv(fd_, p, n, 0);
            if (got <= 0) {
                // Zero means the server ended the connection in order; a negative result is an
                // error or the 20 second limit, and then closed becomes false.
                if (closed)
                    *closed = got == 0;
                return false;
            }
            p += got;
            n -= static_cast<size_t>(got);
        }
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
};

TEST(QuoteServerLoginTest, LoginAcceptedOrRefusedAsConfigured)
{
    struct Login {
        std::string user, password;
        uint32_t result;
    };
    struct Server {
        const char* name;
        std::vector<std::string> args;
        std::vector<Login> logins;
    };
    const std::string longUser(20, 'u');
    // The wrong logins are near misses: a password one letter too long, a name differing in its
    // last letter, and an empty password. They catch a comparison that looks at only part of a
    // field.
    const Server servers[] = {
        {"credentials",
         {"--user", "alice", "--password", "secret"},
         {{"alice", "secret", 0}, {"alice", "secrets", 3}, {"alicf", "secret", 3}, {"alice", "", 3}}},
        {"a name filling its field", {"--user", longUser, "--password", "p"}, {{longUser, "p", 0}}},
        {"driver too old", {"--login-result", "2"}, {{"test", "test", 2}}},
    };
    for (const Server& s : servers) {
        SCOPED_TRACE(s.name);
        QuoteServerProcess server(QUOTE_SERVER_SCRIPT, s.args);
        ASSERT_NE(server.Port(), 0) << server.FirstLine();
        uint32_t serial = 7;
        for (const Login& l : s.logins) {
            SCOPED_TRACE(l.user + "/" + l.password);
            RawClient client(server.Port());
            ASSERT_TRUE(client.Connected());

            // A keep-alive, then the login cut in two writes.
            std::vector<uint8_t> stream = {4, 0, 0, 0};
            // The serial is raised before use, so the logins carry 8, 9 and so on. A reply with a
            // fixed serial would fail the check below.
            const std::vector<uint8_t> login = LoginPacket(l.user, l.password, ++serial);
            stream.insert(stream.end(), login.begin(), login.end());
            // The cut at 14 leaves 4 bytes of keep-alive and 10 of the login, which ends in the
            // middle of its command word (bytes 8 to 11).
            ASSERT_TRUE(client.Send(stream, 0, 14));
            ASSERT_TRUE(client.Send(stream, 14));

            const std::vector<uint8_t> reply = client.ReadFrame();
            // The reply is a 16-byte head followed by two words, the result at 16 and a zero at
            // 20.
            ASSERT_EQ(reply.size(), 24u);
            EXPECT_EQ(GetU32(reply, 0), 24u);
            EXPECT_EQ(GetU32(reply, 8), 1013u);
            EXPECT_EQ(GetU32(reply, 12), serial); // the login's serial
            EXPECT_EQ(GetU32(reply, 16), l.result);
            EXPECT_EQ(GetU32(reply, 20), 0u);
        }
    }
}

TEST(QuoteServerLoginTest, ConnectionWithAnImpossibleLengthWordIsDropped)
{
    QuoteServerProcess server(QUOTE_SERVER_SCRIPT, {});
    ASSERT_NE(server.Port(), 0) << server.FirstLine();
    // 0, 8 and 15 are shorter than a head, and 2097153 is one more than 2 MiB. The value 4 is left
    // out because it is a keep-alive.
    for (uint32_t length : {0u, 8u, 15u, 2097153u}) {
        SCOPED_TRACE(length);
        RawClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        std::vector<uint8_t> bad(16);
        PutU32(bad, 0, length);
        ASSERT_TRUE(client.Send(bad));
        bool closed = false;
        EXPECT_TRUE(client.ReadFrame(&closed).empty());
        // An empty frame alone could also mean a silent server; closed shows that the connection
        // was really ended.
        EXPECT_TRUE(closed);
    }
    // The server itself goes on.
    RawClient client(server.Port());
    // A new connection with a valid login shows that the bad lengths cost only their own
    // connections.
    ASSERT_TRUE(client.Send(LoginPacket("test", "test", 1)));
    EXPECT_EQ(GetU32(client.ReadFrame(), 16), 0u);
}

} // namespace
