/*
 * Drives CAsyncSocketEx and its layers over real loopback connections. RecordingSocket notes the
 * events it gets and the data it reads, while a LoopbackServer script plays the far end. Events
 * arrive only while the event loop runs, so a test starts an operation, calls RunUntil with a
 * condition and then checks the record, or calls Drain to show that nothing more comes. Sockets
 * belong to the thread that made them, and each thread has its own socket table, whose size some
 * tests check.
 */
#include "foundation/net/AsyncSocketEx.h"
#include "foundation/net/AsyncSocketExLayer.h"

#include "tests/foundation/net/RecordingSocket.h"
#include "tests/support/net/EventLoop.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

namespace {

using nettest::PeerConnection;
using nettest::RunUntil;

// Makes sure the core application exists before a test creates its first socket.
class AsyncSocketExTest : public ::testing::Test {
protected:
    void SetUp() override { nettest::EnsureCoreApplication(); }
};

// A server that sends a greeting, echoes what it gets until `expect` bytes
// came, then closes.
nettest::LoopbackServer::Script GreetAndEcho(std::string greeting, size_t expect)
{
    // The captures are copies because the script runs after this function has returned and its
    // parameters are gone.
    return [greeting, expect](PeerConnection& c) {
        c.Write(greeting);
        std::string got = c.Read(expect, 10000);
        c.Write(got);
    };
}

struct ConnectCase {
    const char* name;
    const char* host;
    bool lookup; // TRUE with WSAEWOULDBLOCK while the name is looked up
};

class ConnectByHost : public AsyncSocketExTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectByHost, ConnectsExchangesInPiecesAndSeesPeerClose)
{
    // 26 characters, so reading 7 at a time takes four pieces. The check on read events below
    // divides as integers and asks for at least 26 / 7 = 3.
    const std::string greeting = "greetings from the far end";
    const std::string payload(150000, 'q'); // larger than socket buffers
    nettest::LoopbackServer server(GreetAndEcho(greeting, payload.size()));
    RecordingSocket s;
    ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr));
    BOOL ok = s.Connect(GetParam().host, server.Port());
    if (GetParam().lookup) {
        EXPECT_TRUE(ok);
    }
    // An address may connect at once or report that it is still in progress. A name always returns
    // TRUE here, yet the last error is set to WSAEWOULDBLOCK all the same.
    if (!ok || GetParam().lookup) {
        EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAEWOULDBLOCK);
    }
    ASSERT_TRUE(RunUntil([&] { return s.Count(FD_CONNECT) == 1; }));
    EXPECT_EQ(s.ErrorOf(FD_CONNECT), 0);
    ASSERT_TRUE(RunUntil([&] { return s.received.size() >= greeting.size(); }));
    EXPECT_EQ(s.received, greeting);
    // Received 7 bytes at a time, one event per piece.
    EXPECT_GE(s.Count(FD_READ), static_cast<int>(greeting.size() / RecordingSocket::readChunk));

    // Drops the greeting so that only the echo is compared with the payload.
    s.received.clear();
    s.SendAll(payload);
    ASSERT_TRUE(RunUntil([&] { return s.Count(FD_CLOSE) == 1; }, 20000));
    // The echo arrives whole and in order before the close.
    EXPECT_EQ(s.received.size(), payload.size());
    // A plain truth check keeps two strings of 150000 bytes out of the failure message.
    EXPECT_TRUE(s.received == payload);
    EXPECT_EQ(s.ErrorOf(FD_CLOSE), 0);
    EXPECT_FALSE(s.wrongThread);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ConnectByHost,
                         ::testing::Values(ConnectCase{"Address", "127.0.0.1", false},
                                           ConnectCase{"Name", "localhost", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
    const char* name;
    const char* host;
    bool refusedPort;
    int error;
};

class ConnectFailure : public AsyncSocketExTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ConnectFailure, OnConnectCarriesTheWindowsCode)
{
    RecordingSocket s;
    ASSERT_TRUE(s.Create());
    unsigned port = nettest::UnusedPort();
    BOOL ok = s.Connect(GetParam().host, port);
    // Either return value is fine, as the real outcome comes later through OnConnect. A FALSE with
    // another code would mean that the attempt never started.
    if (!ok) {
        ASSERT_EQ(CAsyncSocketEx::GetLastError(), WSAEWOULDBLOCK);
    }
    ASSERT_TRUE(RunUntil([&] { return s.Count(FD_CONNECT) == 1; }));
    EXPECT_EQ(s.ErrorOf(FD_CONNECT), GetParam().error);
    // Gives stray events time to arrive: a failed connect must be reported once, with no read,
    // write or close event after it.
    nettest::Drain();
    EXPECT_EQ(s.events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, ConnectFailure,
                         ::testing::Values(FailCase{"Refused", "127.0.0.1", true, WSAECONNREFUSED},
                                           FailCase{"UnknownName", "no-such-host.invalid", false, WSAHOST_NOT_FOUND}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AsyncSocketExTest, CreateRulesAndReuseAfterClose)
{
    RecordingSocket s;
    CAsyncSocketExLayer layer;
    ASSERT_TRUE(s.Create());
    EXPECT_FALSE(s.Create());
    EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAEALREADY);
    // A layer can be attached only while the socket is not created, that is before Create or after
    // Close.
    EXPECT_FALSE(s.AttachLayer(&layer));
    s.Close();
    EXPECT_EQ(s.SocketHandle(), INVALID_SOCKET);
    EXPECT_EQ(s.SocketSlot(), -1);
    // A Create that fails on a bad address must leave no handle behind, or the AttachLayer and
    // Create that follow would be refused.
    EXPECT_FALSE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, "not-an-address"));
    EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAEINVAL);
    EXPECT_EQ(s.SocketHandle(), INVALID_SOCKET);

    // Close leaves the socket without layers, and it can be made again.
    ASSERT_TRUE(s.AttachLayer(&layer));
    ASSERT_TRUE(s.Create());
    EXPECT_EQ(layer.CurrentLayerState(), CAsyncSocketExLayer::unconnected);
    s.Close();
    // No layer is attached this time. The layer still being notsock at the end, after data has
    // come in, shows that Close had detached it.
    ASSERT_TRUE(s.Create());
    nettest::LoopbackServer server([](PeerConnection& c) { c.Write("z"); });
    s.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(RunUntil([&] { return s.received == "z"; }));
    EXPECT_EQ(layer.CurrentLayerState(), CAsyncSocketExLayer::notsock);
}

TEST_F(AsyncSocketExTest, ListenAcceptAndSelectTheNewSocket)
{
    // Accepts from inside the event handler and turns on all events for the new socket. The
    // accepted sockets live on the heap, so their addresses stay the same when the vector grows.
    struct Listener : RecordingSocket {
        void OnAccept(int e) override
        {
            RecordingSocket::OnAccept(e);
            auto c = std::make_unique<RecordingSocket>();
            if (Accept(*c)) {
                c->AsyncSelect(FD_ALL_EVENTS);
                accepted.push_back(std::move(c));
            }
        }
        std::vector<std::unique_ptr<RecordingSocket>> accepted;
    } listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ALL_EVENTS, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    // The listener was created on port 0, which lets the system choose, so the real port has to be
    // read back. It comes in network byte order, hence the ntohs below.
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ASSERT_EQ(wsock::getsockname(listener.SocketHandle(), reinterpret_cast<sockaddr*>(&sa), &len), 0);

    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    client.Connect("127.0.0.1", ntohs(sa.sin_port));
    ASSERT_TRUE(RunUntil([&] { return !listener.accepted.empty() && client.Count(FD_CONNECT) == 1; }));
    RecordingSocket& server = *listener.accepted.front();
    // The accepted socket must get its own write event, which shows that AsyncSelect took effect,
    // before anything is sent through it.
    ASSERT_TRUE(RunUntil([&] { return server.Count(FD_WRITE) >= 1; }));
    server.SendAll("ping!");
    ASSERT_TRUE(RunUntil([&] { return client.received == "ping!"; }));
    client.Close();
    ASSERT_TRUE(RunUntil([&] { return server.Count(FD_CLOSE) == 1; }));
}

TEST_F(AsyncSocketExTest, SocketOnASecondThreadGetsItsEventsThere)
{
    nettest::LoopbackServer server([](PeerConnection& c) {
        c.Write("from afar");
        c.WaitForClose();
    });
    std::string received;
    // Starts as true so that a worker that never gets as far as storing its result fails the test.
    bool wrongThread = true;
    int tableOnWorker = 0;
    // The socket is created, served and destroyed on the worker, inside this function. RunUntil
    // runs the event loop of that thread, and the table size is read while the socket still
    // exists.
    QThread* worker = QThread::create([&] {
        RecordingSocket s;
        s.Create();
        s.Connect("localhost", server.Port());
        RunUntil([&] { return s.received.size() >= 9; });
        received = s.received;
        wrongThread = s.wrongThread;
        tableOnWorker = CAsyncSocketEx::ThreadTableSize();
    });
    worker->start();
    // The results are plain variables without a lock, so they may be read only after the worker
    // has ended.
    ASSERT_TRUE(worker->wait(15000));
    delete worker;
    EXPECT_EQ(received, "from afar");
    EXPECT_FALSE(wrongThread);
    EXPECT_EQ(tableOnWorker, 512);
    // The main thread has its own table, not the worker's.
    EXPECT_EQ(CAsyncSocketEx::ThreadTableSize(), 0);
}

TEST_F(AsyncSocketExTest, TableGrowsBy512AndHelperGoesWithTheLastSocket)
{
    std::vector<std::unique_ptr<CAsyncSocketEx>> sockets;
    // The table grows before it is full: 502 sockets take slots 0 to 501 of 512, and the next one
    // gets slot 502 and brings the size to 1024.
    for (int i = 0; i < 502; ++i) {
        sockets.push_back(std::make_unique<CAsyncSocketEx>());
        ASSERT_TRUE(sockets.back()->Create());
    }
    EXPECT_EQ(CAsyncSocketEx::ThreadTableSize(), 512);
    sockets.push_back(std::make_unique<CAsyncSocketEx>());
    ASSERT_TRUE(sockets.back()->Create());
    EXPECT_EQ(CAsyncSocketEx::ThreadTableSize(), 1024);
    EXPECT_EQ(sockets.back()->SocketSlot(), 502);
    // Destroying the last socket of the thread frees its table, so the size falls to 0 and the
    // next Create starts again at 512.
    sockets.clear();
    EXPECT_EQ(CAsyncSocketEx::ThreadTableSize(), 0);
    CAsyncSocketEx again;
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(CAsyncSocketEx::ThreadTableSize(), 512);
}

// A pass-through layer that can post events of its own.
class PostingLayer : public CAsyncSocketExLayer {
public:
    using CAsyncSocketExLayer::PostLayerEvent;
};

TEST_F(AsyncSocketExTest, LayerFiltersByMaskAndKeepsAConnectErrorSticky)
{
    RecordingSocket s;
    PostingLayer layer;
    ASSERT_TRUE(s.AttachLayer(&layer));
    // Connect and close only: no read or write events may reach the owner.
    ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_CLOSE, nullptr));
    nettest::LoopbackServer server([](PeerConnection& c) { c.Write("data"); });
    s.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(RunUntil([&] { return s.Count(FD_CONNECT) == 1; }));
    // Waits a while after the connect, since a count taken at once could miss a read or write
    // event still on its way.
    nettest::Drain(200);
    EXPECT_EQ(s.Count(FD_READ), 0);
    EXPECT_EQ(s.Count(FD_WRITE), 0);
    // The data waits for the owner, and reading it lets the close show.
    char buf[16];
    EXPECT_EQ(s.Receive(buf, sizeof buf), 4);
    ASSERT_TRUE(RunUntil([&] { return s.Count(FD_CLOSE) == 1; }));
    // Lets go of the layer so that it can be attached to the second socket.
    s.Close();

    RecordingSocket f;
    ASSERT_TRUE(f.AttachLayer(&layer));
    ASSERT_TRUE(f.Create());
    f.Connect("127.0.0.1", nettest::UnusedPort());
    ASSERT_TRUE(RunUntil([&] { return f.Count(FD_CONNECT) == 1; }));
    EXPECT_EQ(f.ErrorOf(FD_CONNECT), WSAECONNREFUSED);
    EXPECT_EQ(layer.CurrentLayerState(), CAsyncSocketExLayer::aborted);
    // The layer keeps the code of the failed connect and gives it again on later calls, so Send
    // reports the refusal.
    EXPECT_EQ(f.Send("x", 1), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAECONNREFUSED);
    // State changes went to the owner as kind 0 notifications.
    ASSERT_FALSE(f.notes.empty());
    EXPECT_EQ(f.notes.front().kind, 0);
    // The first state change comes from Create, before the connect is tried.
    EXPECT_EQ(f.notes.front().value1, CAsyncSocketExLayer::unconnected);
}

TEST_F(AsyncSocketExTest, LayerEventsQueuedForAnEarlierConnectionAreDropped)
{
    RecordingSocket s;
    PostingLayer layer;
    ASSERT_TRUE(s.AttachLayer(&layer));
    ASSERT_TRUE(s.Create());
    // Posted events wait in the queue. Close runs before the loop can deliver them, and the same
    // layer then goes back on the same socket, so neither pointer tells the old connection from
    // the new one.
    layer.PostLayerEvent(FD_READ, 0, true);
    layer.PostLayerEvent(FD_CONNECT, WSAECONNABORTED, true);
    s.Close();
    ASSERT_TRUE(s.AttachLayer(&layer));
    ASSERT_TRUE(s.Create());
    nettest::Drain();
    EXPECT_TRUE(s.events.empty());
    // The same event posted for the current connection does arrive, so the silence above was not
    // caused by posting as such.
    layer.PostLayerEvent(FD_CONNECT, WSAECONNABORTED, true);
    ASSERT_TRUE(RunUntil([&] { return s.Count(FD_CONNECT) == 1; }));
    EXPECT_EQ(s.ErrorOf(FD_CONNECT), WSAECONNABORTED);
}

TEST_F(AsyncSocketExTest, DeletingTheSocketInItsHandlerIsSafe)
{
    // The flag is a reference to a variable of the test, because a member could not be read after
    // the delete. It is set first, as nothing in the object may be touched afterwards.
    struct SelfDeleting : CAsyncSocketEx {
        explicit SelfDeleting(bool& gone) : gone_(gone) {}
        void OnConnect(int) override
        {
            gone_ = true;
            delete this;
        }
        bool& gone_;
    };
    nettest::LoopbackServer server([](PeerConnection& c) { c.Write("late data"); });
    bool gone = false;
    // The handler owns the object and deletes it, so this pointer must not be used once the loop
    // has run.
    auto* s = new SelfDeleting(gone);
    ASSERT_TRUE(s->Create());
    s->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(RunUntil([&] { return gone; }));
    // The server's data may come in after the delete. Running the loop on shows that it reaches no
    // dead object, and the empty table shows that the destructor gave up the slot.
    nettest::Drain();
    EXPECT_EQ(CAsyncSocketEx::ThreadTableSize(), 0);
}

} // namespace
