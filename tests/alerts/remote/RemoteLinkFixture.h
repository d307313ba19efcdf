#pragma once
// What the tests of the remote alert link share: the application object, a
// frame of any length and command, a port nothing listens on, and a
// connection that records what it hands on.

#include "alerts/remote/ConnectSocket.h"
#include "alerts/remote/FrameCutter.h"
#include "tests/alerts/remote/AlertPeer.h"
#include "tests/support/net/EventLoop.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace remotetest {

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A frame of `length` bytes: the length word, then bytes counting up from `seed`.
inline std::string Frame(uint32_t length, uint8_t seed = 1)
{
    std::string f(length, '\0');
    WriteU32LE(f.data(), length);
    for (size_t i = 4; i < f.size(); ++i)
        f[i] = static_cast<char>(seed + i);
    return f;
}

// A loopback port that refuses connections (bound once, then let go).
inline uint16_t RefusingPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

struct SConnectedCall {
    int error;
    bool willRetry;
};
struct SDisconnectedCall {
    int reason;
    bool willReconnect;
};

class RecordingConnection : public CConnectSocket {
public:
    BOOL OnFrame(std::string_view frame) override
    {
        frames.emplace_back(frame);
        return TRUE;
    }
    void OnFramesProcessed() override { ++processed; }
    void OnSocketError(int reason) override
    {
        errors.push_back(reason);
        CConnectSocket::OnSocketError(reason);
    }
    void OnConnected(int error, bool willRetry) override { connected.push_back({error, willRetry}); }
    void OnDisconnected(int reason, bool willReconnect) override
    {
        disconnected.push_back({reason, willReconnect});
        stateTexts.push_back(GetStateText());
    }
    int Successes() const
    {
        int n = 0;
        for (const SConnectedCall& c : connected)
            n += c.error == 0;
        return n;
    }

    std::vector<std::string> frames;
    int processed = 0;
    std::vector<int> errors;
    std::vector<SConnectedCall> connected;
    std::vector<SDisconnectedCall> disconnected;
    std::vector<std::string> stateTexts;
};

class RemoteLinkTest : public ::testing::Test {
protected:
    void SetUp() override { nettest::EnsureCoreApplication(); }
    // Connects `c` to a peer that does nothing of its own (attempts at most 3,
    // 1 s apart) and waits until both ends hold the connection.
    static void ConnectToSilentPeer(AlertPeer& peer, RecordingConnection& c, bool autoReconnect,
                                    uint16_t idleSeconds = 0)
    {
        const uint16_t port = peer.WaitPort();
        ASSERT_NE(port, 0);
        ASSERT_EQ(c.ConnectTo("127.0.0.1", port, autoReconnect, idleSeconds, 3, 1), 1);
        ASSERT_TRUE(peer.WaitLine("CONNECT 1"));
        ASSERT_TRUE(nettest::RunUntil([&] { return c.State() == CConnectSocket::stateWorking; }, 15000));
    }
};

} // namespace remotetest
