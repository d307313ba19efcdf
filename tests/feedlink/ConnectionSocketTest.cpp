// The connection's own rules: Connect only from idle, the idle limit, the
// reconnect tries, and sending more than the socket takes at once without
// waiting on the thread.

#include "feedlink/core/ConnectionSocket.h"
#include "tests/support/net/EventLoop.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace {

using nettest::PeerConnection;
using nettest::RunUntil;

class RecordingConnection : public ConnectionSocket {
public:
    std::vector<std::pair<int, bool>> results; // (error, will retry)
    std::vector<std::pair<int, bool>> closes;  // (kind, will retry)
    int connecting = 0;

protected:
    void OnConnectResult(int error, bool willRetry) override { results.emplace_back(error, willRetry); }
    void OnClosed(int kind, bool willRetry) override { closes.emplace_back(kind, willRetry); }
    void OnConnecting() override { ++connecting; }
};

class ConnectionSocketTest : public ::testing::Test {
protected:
    void SetUp() override { nettest::EnsureCoreApplication(); }
};

nettest::LoopbackServer::Script HoldUntilClosed()
{
    return [](PeerConnection& c) { c.WaitForClose(15000); };
}

TEST_F(ConnectionSocketTest, ConnectOnlyStartsFromIdle)
{
    nettest::LoopbackServer server(HoldUntilClosed());
    RecordingConnection s;
    EXPECT_EQ(s.Connect("127.0.0.1", static_cast<uint16_t>(server.Port()), true, 56, 88, 10), 1);
    EXPECT_EQ(s.Connect("127.0.0.1", static_cast<uint16_t>(server.Port()), true, 56, 88, 10),
              ConnectionSocket::kConnecting);
    ASSERT_TRUE(RunUntil([&] { return s.IsConnected(); }));
    EXPECT_EQ(s.Connect("127.0.0.1", static_cast<uint16_t>(server.Port()), true, 56, 88, 10),
              ConnectionSocket::kConnected);
    EXPECT_EQ(s.results, (std::vector<std::pair<int, bool>>{{0, false}}));
    EXPECT_EQ(s.connecting, 1);
    s.Close(ConnectionSocket::kByOwner);
    EXPECT_EQ(s.State(), ConnectionSocket::kIdle);
    nettest::Drain(100);
    EXPECT_TRUE(s.closes.empty()); // closing by the owner is silent
}

TEST_F(ConnectionSocketTest, SilentServerIsDroppedAfterTheIdleLimitAndRetried)
{
    nettest::LoopbackServer server(HoldUntilClosed());
    RecordingConnection s;
    std::atomic<time_t> now{1000};
    s.SetClock([&] { return now.load(); });
    s.Connect("127.0.0.1", static_cast<uint16_t>(server.Port()), true, 56, 0, 1);
    ASSERT_TRUE(RunUntil([&] { return s.IsConnected(); }));
    now += 56; // not more than the limit yet
    nettest::Drain(1500);
    EXPECT_TRUE(s.IsConnected());
    now += 1;
    ASSERT_TRUE(RunUntil([&] { return !s.closes.empty(); }));
    EXPECT_EQ(s.closes[0], std::make_pair(int(ConnectionSocket::kDropped), true));
    EXPECT_EQ(s.State(), ConnectionSocket::kWaitingToReconnect);
    // A dropped connection is tried again even with no tries allowed after failures.
    ASSERT_TRUE(RunUntil([&] { return server.Accepted() == 2 && s.IsConnected(); }));
    s.Close(ConnectionSocket::kByOwner);
}

TEST_F(ConnectionSocketTest, FailedConnectsAreRetriedUpToTheMaximum)
{
    RecordingConnection s;
    s.Connect("127.0.0.1", static_cast<uint16_t>(nettest::UnusedPort()), true, 56, 2, 1);
    ASSERT_TRUE(RunUntil([&] { return s.results.size() == 2; }));
    EXPECT_EQ(s.results[0], std::make_pair(WSAECONNREFUSED, true));
    EXPECT_EQ(s.results[1], std::make_pair(WSAECONNREFUSED, false));
    EXPECT_EQ(s.State(), ConnectionSocket::kIdle);
    EXPECT_EQ(s.Tries(), 2u);
    EXPECT_EQ(s.closes, (std::vector<std::pair<int, bool>>{{1, false}, {1, false}}));
    nettest::Drain(1500);
    EXPECT_EQ(s.results.size(), 2u);
}

TEST_F(ConnectionSocketTest, LargeSendGoesOutAsTheSocketTakesIt)
{
    const size_t size = 1800000;
    std::atomic<bool> got{false};
    nettest::LoopbackServer server([&](PeerConnection& c) {
        // The reader keeps its own buffer: one smaller than a loopback
        // segment never reopens its window by a whole segment, so the sender
        // waits on its zero-window probes, seconds apart on a busy machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let the socket's buffers fill
        const std::string all = c.Read(size, 10000);
        got = all.size() == size && all.front() == 'a' && all.back() == 'z';
        c.WaitForClose(10000);
    });
    RecordingConnection s;
    s.ReserveBuffers(2097152, 2097152);
    s.Connect("127.0.0.1", static_cast<uint16_t>(server.Port()), false, 0, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return s.IsConnected(); }));
    const int small = 16384;
    setsockopt(s.SocketHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    std::vector<uint8_t> data(size, 'm');
    data.front() = 'a';
    data.back() = 'z';
    ASSERT_TRUE(s.SendBytes(data.data(), data.size()));
    EXPECT_GT(s.PendingSendBytes(), 0u); // the rest waits for the socket, not the thread
    ASSERT_TRUE(RunUntil([&] { return got.load(); }));
    EXPECT_EQ(s.PendingSendBytes(), 0u);
    // More than the send buffer holds drops the connection.
    std::vector<uint8_t> huge(2097153, 'h');
    EXPECT_FALSE(s.SendBytes(huge.data(), huge.size()));
    EXPECT_EQ(s.closes.size(), 1u);
}

} // namespace
