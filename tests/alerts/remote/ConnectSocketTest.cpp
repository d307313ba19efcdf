/*
 * Runs the reconnecting connection over real loopback sockets, against the Python peer, a port
 * that refuses and a server that never reads. The two table-driven tests send chosen bytes and
 * compare the frames handed on, or the error and the reconnection that follow. The other tests
 * follow the state through connecting, working, waiting and none. RecordingConnection keeps what
 * the connection reports, and the tests run the event loop until the state or count they need is
 * there before they compare.
 */
#include "tests/alerts/remote/AlertPeer.h"
#include "tests/alerts/remote/RemoteLinkFixture.h"

#include <chrono>

namespace {

using namespace remotetest;
using nettest::RunUntil;

// What the peer writes next and what the connection must have handed on then.
struct SStep {
    std::string command; // a command of alertpeer.py
    // All frames since the connection began, not just those of this step.
    std::vector<std::string> frames;
    // A running total too. It counts rounds of processing and not frames: two frames that arrive
    // in one write raise it by 1, a keep-alive alone by nothing.
    int processed;
};

struct SFramingCase {
    const char* name;
    std::vector<SStep> steps;
};

// The frames differ in length and content, so a lost, doubled or swapped one shows in the
// comparison.
const std::string kFirst = Frame(20, 1);
const std::string kSecond = Frame(9, 50);
const std::string kThird = Frame(31, 90);
// Four bytes are the length word alone; such a frame is swallowed and never handed on.
const std::string kKeepAlive = Frame(4);

std::vector<SFramingCase> FramingCases()
{
    // In the first case the first write holds 20 + 9 + 13 = 42 bytes: two whole frames and 13 of
    // the third's 31. Those 13 must be kept until the second write brings the other 18.
    return {
        {"TwoFramesAndHalfAThird",
         {{"raw " + Hex(kFirst + kSecond + kThird.substr(0, 13)), {kFirst, kSecond}, 1},
          {"raw " + Hex(kThird.substr(13)), {kFirst, kSecond, kThird}, 2}}},
        {"OneByteAtATime", {{"trickle " + Hex(kFirst), {kFirst}, 1}}},
        {"LoneKeepAlive", {{"raw " + Hex(kKeepAlive), {}, 0}}},
        {"KeepAliveInFront", {{"raw " + Hex(kKeepAlive + kFirst), {kFirst}, 1}}},
    };
}

class Framing : public RemoteLinkTest, public ::testing::WithParamInterface<SFramingCase> {};

// However the bytes are cut up on their way, the same frames must come out, and neither a part of
// a frame nor a keep-alive may count as an error.
TEST_P(Framing, HandsOnWholeFramesInOrder)
{
    AlertPeer peer({"--on-login", ""});
    RecordingConnection c;
    ConnectToSilentPeer(peer, c, false);
    // A failed ASSERT in the helper only leaves the helper, so the test has to stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    size_t sent = 0;
    int done = 0;
    for (const SStep& step : GetParam().steps) {
        SCOPED_TRACE(step.command.substr(0, 40));
        peer.Command(step.command);
        // The peer's lines pile up over the whole test, so step n waits for the n-th DONE.
        ASSERT_TRUE(peer.WaitLine("DONE", nullptr, ++done));
        // Two hex digits after the blank make one byte: "raw " and 84 digits are 88 characters,
        // (88 - 3 - 1) / 2 = 42 bytes.
        sent += (step.command.size() - step.command.find(' ') - 1) / 2;
        // DONE tells only that the peer has written. The frames are compared once the bytes have
        // arrived, which matters most where no frame is expected.
        ASSERT_TRUE(RunUntil([&] { return c.BytesReceived() == sent; }));
        EXPECT_EQ(c.frames, step.frames);
        EXPECT_EQ(c.processed, step.processed);
    }
    EXPECT_TRUE(c.errors.empty());
    EXPECT_EQ(c.State(), CConnectSocket::stateWorking);
}

INSTANTIATE_TEST_SUITE_P(Cases, Framing, ::testing::ValuesIn(FramingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A length word no frame can have, or more than the buffer holds: the stream
// is out of step; the connection is closed and made again.
struct SOutOfStepCase {
    const char* name;
    std::vector<std::string> writes; // each waited for before the next
};

std::vector<SOutOfStepCase> OutOfStepCases()
{
    // The length word 65536 is itself allowed, so the 65000 bytes are held as an unfinished frame.
    // The next 1000 would make 66000, more than the buffer takes.
    std::string big(65000, 'x');
    WriteU32LE(big.data(), 65536);
    // The length word has its low byte first, so 01 00 01 00 is 65537. The strings are given their
    // size of 4, as the zeros in them would otherwise end them early.
    return {
        {"Length0", {Frame(8).replace(0, 4, std::string(4, '\0'))}},
        {"Length3", {Frame(8).replace(0, 4, std::string("\x03\0\0\0", 4))}},
        {"Length7", {Frame(8).replace(0, 4, std::string("\x07\0\0\0", 4))}},
        {"Length65537", {Frame(8).replace(0, 4, std::string("\x01\0\x01\0", 4))}},
        {"PastTheCapacity", {big, std::string(1000, 'y')}},
    };
}

class OutOfStep : public RemoteLinkTest, public ::testing::WithParamInterface<SOutOfStepCase> {};

TEST_P(OutOfStep, ClosesAndReconnects)
{
    AlertPeer peer({"--on-login", ""});
    RecordingConnection c;
    ConnectToSilentPeer(peer, c, true);
    ASSERT_FALSE(HasFatalFailure());
    size_t sent = 0;
    for (size_t i = 0; i < GetParam().writes.size(); ++i) {
        peer.Command("raw " + Hex(GetParam().writes[i]));
        sent += GetParam().writes[i].size();
        // The last write is not waited for by its bytes, because the connection is to close on it.
        if (i + 1 < GetParam().writes.size())
            ASSERT_TRUE(RunUntil([&] { return c.BytesReceived() == sent; }));
    }
    ASSERT_TRUE(peer.WaitLine("CLOSED 1"));
    ASSERT_TRUE(peer.WaitLine("CONNECT 2"));
    EXPECT_TRUE(c.frames.empty());
    ASSERT_FALSE(c.errors.empty());
    // Only this case fails for want of room; the others are refused for the length word itself.
    const bool bufferFull = std::string(GetParam().name) == "PastTheCapacity";
    // The first error is the one that broke the link, whatever may be reported after it.
    EXPECT_EQ(c.errors.front(), bufferFull ? CMyAsyncSocketEx::errorBufferFull : CMyAsyncSocketEx::errorFrameRefused);
    ASSERT_FALSE(c.disconnected.empty());
    EXPECT_EQ(c.disconnected.front().reason, CConnectSocket::reasonLost);
    EXPECT_TRUE(c.disconnected.front().willReconnect);
    ASSERT_TRUE(RunUntil([&] { return c.State() == CConnectSocket::stateWorking; }));
    EXPECT_EQ(c.ReceiveHeld(), 0u); // the new connection starts clean
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfStep, ::testing::ValuesIn(OutOfStepCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Three attempts, one second apart, against a port that refuses. Each failure is reported, and
// only the last one says that no retry follows.
TEST_F(RemoteLinkTest, RefusingServerIsTriedTheMaximumTimesThenLeft)
{
    RecordingConnection c;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(c.ConnectTo("127.0.0.1", RefusingPort(), true, 0, 3, 1), 1);
    EXPECT_EQ(c.GetStateText(), "连接中");
    ASSERT_TRUE(RunUntil([&] { return c.connected.size() == 3; }, 20000));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(c.connected.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(c.connected[i].error, 0);
        // True for the first two failures, false for the third, as the maximum is 3.
        EXPECT_EQ(c.connected[i].willRetry, i < 2);
    }
    EXPECT_EQ(c.Attempts(), 3);
    EXPECT_EQ(c.State(), CConnectSocket::stateNone);
    EXPECT_EQ(c.GetStateText(), "没有连接");
    EXPECT_EQ(c.LastAttemptMs(), -1);
    // Two waits of the 1 s delay lie between the three attempts; a coarse
    // timer may end each some 5 % early.
    EXPECT_GE(took, std::chrono::milliseconds(1800));
    // Left for good: a later ConnectTo starts afresh.
    EXPECT_EQ(c.ConnectTo("127.0.0.1", RefusingPort(), false, 0, 1, 1), 1);
}

// A Disconnect from outside ends the retries even with reasonLost, the reason that leads to a
// reconnection when the link breaks by itself. Nine of the ten attempts are still open at that
// point.
TEST_F(RemoteLinkTest, DisconnectWhileWaitingCancelsForGood)
{
    RecordingConnection c;
    ASSERT_EQ(c.ConnectTo("127.0.0.1", RefusingPort(), true, 0, 10, 1), 1);
    ASSERT_TRUE(RunUntil([&] { return c.State() == CConnectSocket::stateWaiting; }));
    EXPECT_EQ(c.GetStateText(), "等待重连");
    c.Disconnect(CConnectSocket::reasonLost);
    EXPECT_EQ(c.State(), CConnectSocket::stateNone);
    EXPECT_FALSE(c.AutoReconnect());
    // Past the delay no attempt follows.
    nettest::Drain(1600);
    EXPECT_EQ(c.Attempts(), 1);
    EXPECT_EQ(c.State(), CConnectSocket::stateNone);
}

// The peer accepts and then says nothing, and with an idle time of 1 the connection gives the link
// up from its own side. The peer sees that as CLOSED 1.
TEST_F(RemoteLinkTest, SilentServerIsDroppedAfterTheIdleTimeAndRetried)
{
    AlertPeer peer({"--on-login", ""});
    RecordingConnection c;
    ConnectToSilentPeer(peer, c, true, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(peer.WaitLine("CLOSED 1"));
    ASSERT_EQ(c.disconnected.size(), 1u);
    EXPECT_EQ(c.disconnected[0].reason, CConnectSocket::reasonLost);
    EXPECT_TRUE(c.disconnected[0].willReconnect);
    ASSERT_TRUE(peer.WaitLine("CONNECT 2"));
    ASSERT_TRUE(RunUntil([&] { return c.Successes() == 2; }));
    EXPECT_TRUE(c.WasConnected());
}

TEST_F(RemoteLinkTest, LinkLostWithoutReconnectReadsBrokenOff)
{
    AlertPeer peer({"--on-login", ""});
    RecordingConnection c;
    ConnectToSilentPeer(peer, c, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(c.GetStateText(), "工作中");
    EXPECT_GE(c.LastAttemptMs(), 0);
    peer.Command("drop");
    ASSERT_TRUE(RunUntil([&] { return c.State() == CConnectSocket::stateNone; }));
    // The state is stateNone as after refused attempts, but the text differs: a link that once
    // worked reads 已经断开, one that never did reads 没有连接.
    EXPECT_EQ(c.GetStateText(), "已经断开");
    ASSERT_EQ(c.disconnected.size(), 1u);
    EXPECT_FALSE(c.disconnected[0].willReconnect);
}

// ConnectTo gives 1 only when it starts an attempt. During an attempt or a wait it returns that
// state, and the attempt under way goes on: it still fails and reaches stateWaiting.
TEST_F(RemoteLinkTest, ConnectToInAnyOtherStateReturnsTheState)
{
    RecordingConnection c;
    ASSERT_EQ(c.ConnectTo("127.0.0.1", RefusingPort(), true, 0, 10, 1), 1);
    EXPECT_EQ(c.ConnectTo("127.0.0.1", 1, true, 0, 10, 1), CConnectSocket::stateConnecting);
    ASSERT_TRUE(RunUntil([&] { return c.State() == CConnectSocket::stateWaiting; }));
    EXPECT_EQ(c.ConnectTo("127.0.0.1", 1, true, 0, 10, 1), CConnectSocket::stateWaiting);
}

} // namespace

namespace {

using namespace remotetest;
using nettest::RunUntil;

// A server that takes connections but never reads them; its port.
class NeverReadingServer {
public:
    // Port 0 in the address lets the system pick a free port, which getsockname then reads back.
    // There is no accept: the system completes the connection from the listen queue, and what
    // arrives stays unread.
    NeverReadingServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }
    ~NeverReadingServer() { ::close(fd_); }
    uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

TEST_F(RemoteLinkTest, ARestThatCannotGoForTwoSecondsDropsTheLink)
{
    NeverReadingServer server;
    RecordingConnection c;
    // The delay of 60 s holds the connection in stateWaiting after the drop, so the checks at the
    // end don't race with a new attempt.
    ASSERT_EQ(c.ConnectTo("127.0.0.1", server.Port(), true, 0, 10, 60), 1);
    ASSERT_TRUE(RunUntil([&] { return c.State() == CConnectSocket::stateWorking; }));
    // The network takes frames until its buffers are full; then a rest stays in ours.
    const std::string frame = Frame(60000);
    // From before the rest first stays: the link's timer starts then, and a
    // coarse timer may end up to a twentieth early.
    const auto start = std::chrono::steady_clock::now();
    // Goes on until a flush leaves something behind. The limit of 5000 frames, some 300 MB, only
    // keeps the loop from running for ever.
    for (int i = 0; i < 5000 && c.SendHeld() == 0; ++i) {
        ASSERT_TRUE(c.QueueSend(frame));
        // A flush that can't send everything is no failure; it keeps the rest and returns at once.
        ASSERT_GE(c.FlushSendBuffer(), 0);
    }
    ASSERT_GT(c.SendHeld(), 0u);
    EXPECT_EQ(c.State(), CConnectSocket::stateWorking); // sending never waited
    ASSERT_TRUE(RunUntil([&] { return c.State() != CConnectSocket::stateWorking; }));
    // The limit leaves room below the 1900 ms that a timer a twentieth early would give.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1800));
    ASSERT_EQ(c.disconnected.size(), 1u);
    EXPECT_EQ(c.disconnected[0].reason, CConnectSocket::reasonLost);
    EXPECT_TRUE(c.disconnected[0].willReconnect);
    EXPECT_EQ(c.State(), CConnectSocket::stateWaiting);
    // A frame larger than the send buffer never fits.
    EXPECT_FALSE(c.QueueSend(Frame(70000)));
}

} // namespace
