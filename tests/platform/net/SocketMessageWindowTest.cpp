/*
 * Drives CSocketMessageWindow with loopback connections and host lookups, and checks which
 * messages its callback gets, in what order and on which thread. Recorder stores each message as
 * an Event and then lets onEvent react while the delivery is still going on. The connection tests
 * on the main thread use ConnectTo to select the events and start connecting, then run the loop
 * with RunUntil until an expected event has come, and use Drain to show that nothing more follows.
 * The last test needs no loop and checks only error and address conversions.
 */
#include "platform/net/SocketMessageWindow.h"

#include "tests/support/net/EventLoop.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <QThread>

#include <arpa/inet.h>
#include <netdb.h>

namespace {

// The two numbers differ so that Count can tell socket events from lookup answers.
constexpr unsigned kSelectMsg = 0x500;
constexpr unsigned kLookupMsg = 0x401;

// One message with its lParam split into event (low 16 bits) and error (high 16 bits). wParam is
// the socket for a selection and the request handle for a lookup; for lookups the tests use only
// wParam and error.
struct Event {
    unsigned msg;
    uintptr_t wParam;
    long event;
    int error;
};

// A window that records what reaches it.
class Recorder {
public:
    Recorder()
        : window([this](unsigned msg, uintptr_t w, intptr_t l) {
              // Stored before onEvent runs, so the callback already finds the event in the list.
              // It gets a reference into the vector, which holds only until the next push_back.
              events.push_back({msg, w, WSAGETSELECTEVENT(static_cast<uint32_t>(l)),
                                WSAGETSELECTERROR(static_cast<uint32_t>(l))});
              if (onEvent)
                  onEvent(events.back());
          })
    {
    }
    int Count(long ev) const
    {
        int n = 0;
        // Adds 1 for each match, the bool counting as an int. Lookup answers are left out by their
        // message number.
        for (const Event& e : events)
            n += e.msg == kSelectMsg && e.event == ev;
        return n;
    }
    std::vector<Event> events;
    std::function<void(const Event&)> onEvent;
    // Declared last, so it is built after events and onEvent and destroyed before them; its
    // callback uses both.
    CSocketMessageWindow window;
};

sockaddr_in Loopback(unsigned port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // Address and port go into the structure in network byte order.
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    return sa;
}

class SocketMessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override { nettest::EnsureCoreApplication(); }
    // Closes the socket that ConnectTo opened. A test that closes it earlier must set s back to
    // INVALID_SOCKET, or it would be closed twice.
    void TearDown() override
    {
        if (s != INVALID_SOCKET)
            wsock::closesocket(s);
    }
    void ConnectTo(Recorder& r, unsigned port)
    {
        s = wsock::socket(SOCK_STREAM);
        ASSERT_NE(s, INVALID_SOCKET);
        // Selected before connecting, so that the outcome of the connect is already being watched
        // for.
        ASSERT_EQ(r.window.AsyncSelect(s, kSelectMsg, FD_ALL_EVENTS), 0);
        sockaddr_in sa = Loopback(port);
        int rc = wsock::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        // WSAEWOULDBLOCK is the normal answer of a socket that does not block: the connect goes on
        // and its result arrives as FD_CONNECT.
        if (rc != 0) {
            ASSERT_EQ(wsock::WSAGetLastError(), WSAEWOULDBLOCK);
        }
    }
    SOCKET s = INVALID_SOCKET;
};

TEST_F(SocketMessageWindowTest, ConnectThenWriteThenReadOncePerRecvThenClose)
{
    // The peer closes only after it has read three bytes, so FD_CLOSE cannot come before the test
    // sends "abc".
    nettest::LoopbackServer server([](nettest::PeerConnection& c) {
        c.Write("hello world");
        c.Read(3); // waits for the client's bytes, then closes
    });
    Recorder r;
    ConnectTo(r, server.Port());
    ASSERT_TRUE(nettest::RunUntil([&] { return r.Count(FD_READ) == 1; }));
    ASSERT_GE(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].event, FD_CONNECT);
    EXPECT_EQ(r.events[0].error, 0);
    EXPECT_EQ(r.events[0].wParam, static_cast<uintptr_t>(s));
    EXPECT_EQ(r.events[1].event, FD_WRITE);

    // Unread data is announced once only.
    nettest::Drain();
    EXPECT_EQ(r.Count(FD_READ), 1);

    // A partial read re-arms the event for what is left.
    char buf[64];
    // Takes 5 of the 11 bytes of "hello world". The 6 left over must bring a second FD_READ
    // without the peer sending more.
    ASSERT_EQ(wsock::recv(s, buf, 5, 0), 5);
    ASSERT_TRUE(nettest::RunUntil([&] { return r.Count(FD_READ) == 2; }));
    ASSERT_EQ(wsock::recv(s, buf, sizeof buf, 0), 6);
    EXPECT_EQ(std::string(buf, 6), " world");

    ASSERT_EQ(wsock::send(s, "abc", 3, 0), 3);
    ASSERT_TRUE(nettest::RunUntil([&] { return r.Count(FD_CLOSE) == 1; }));
    EXPECT_EQ(r.events.back().error, 0);
    nettest::Drain();
    EXPECT_EQ(r.Count(FD_CLOSE), 1);
}

TEST_F(SocketMessageWindowTest, RefusedConnectReportsWindowsCode)
{
    Recorder r;
    // Nothing listens on this port, so the connect is refused. The failure arrives as the error of
    // FD_CONNECT, and neither FD_WRITE nor FD_CLOSE may follow it.
    ConnectTo(r, nettest::UnusedPort());
    ASSERT_TRUE(nettest::RunUntil([&] { return r.Count(FD_CONNECT) == 1; }));
    EXPECT_EQ(r.events[0].error, WSAECONNREFUSED);
    nettest::Drain();
    EXPECT_EQ(r.Count(FD_WRITE), 0);
    EXPECT_EQ(r.Count(FD_CLOSE), 0);
}

TEST_F(SocketMessageWindowTest, EventsOfAnEndedSelectionAreDropped)
{
    nettest::LoopbackServer server([](nettest::PeerConnection& c) { c.WaitForClose(); });
    Recorder r;
    // FD_CONNECT and FD_WRITE are queued together; ending the selection in the
    // first handler must drop the second.
    r.onEvent = [&](const Event& e) {
        if (e.event == FD_CONNECT)
            r.window.AsyncSelect(s, kSelectMsg, 0);
    };
    ConnectTo(r, server.Port());
    ASSERT_TRUE(nettest::RunUntil([&] { return r.Count(FD_CONNECT) == 1; }));
    nettest::Drain();
    EXPECT_EQ(r.Count(FD_WRITE), 0);
    // Closed here rather than in TearDown, which runs after the local server is gone: the peer's
    // handler is waiting for this close.
    wsock::closesocket(s);
    s = INVALID_SOCKET;
}

TEST_F(SocketMessageWindowTest, LookupResolvesLocalhostAndReportsUnknownNames)
{
    Recorder r;
    uintptr_t h1 = r.window.AsyncGetHostByName(kLookupMsg, "localhost");
    // The top-level name "invalid" is reserved and never resolves.
    uintptr_t h2 = r.window.AsyncGetHostByName(kLookupMsg, "no-such-host.invalid");
    ASSERT_NE(h1, 0u);
    ASSERT_NE(h2, 0u);
    std::vector<uint32_t> addrs;
    // Set after both lookups have begun, which works because answers are delivered only once the
    // loop runs. The addresses are fetched by request handle inside the delivery.
    r.onEvent = [&](const Event& e) {
        if (e.wParam == h1)
            addrs = r.window.HostAddresses(h1);
    };
    ASSERT_TRUE(nettest::RunUntil([&] { return r.events.size() == 2; }));
    // The two answers may come in either order, so each is matched by its handle and not by its
    // place in the list.
    for (const Event& e : r.events) {
        // The error travels in the high 16 bits of lParam.
        if (e.wParam == h1)
            EXPECT_EQ(e.error, 0);
        else
            EXPECT_EQ(e.error, WSAHOST_NOT_FOUND);
    }
    ASSERT_FALSE(addrs.empty());
    EXPECT_EQ(addrs.front(), htonl(INADDR_LOOPBACK));
}

TEST_F(SocketMessageWindowTest, CancelledLookupIsNeverReported)
{
    Recorder r;
    uintptr_t h = r.window.AsyncGetHostByName(kLookupMsg, "localhost");
    EXPECT_EQ(r.window.CancelAsyncRequest(h), 0);
    // The first cancel has removed the request, so the same handle is now unknown.
    EXPECT_EQ(r.window.CancelAsyncRequest(h), SOCKET_ERROR);
    // Leaves time for a lookup already under way to finish, so that a late answer would show up.
    nettest::Drain(300);
    EXPECT_TRUE(r.events.empty());
}

TEST_F(SocketMessageWindowTest, EventsArriveOnTheThreadThatMadeTheWindow)
{
    nettest::LoopbackServer server([](nettest::PeerConnection& c) {
        c.Write("x");
        c.WaitForClose();
    });
    // Atomic because the worker's callback writes these flags while they belong to the test's
    // thread, which reads them at the end.
    std::atomic<bool> done{false};
    std::atomic<bool> allOnOwner{true};
    std::atomic<int> seen{0};
    QThread* worker = QThread::create([&] {
        QThread* self = QThread::currentThread();
        SOCKET ws = wsock::socket(SOCK_STREAM);
        // Made inside the worker, which makes the worker the thread that must receive the events,
        // and it runs its own loop below.
        CSocketMessageWindow w([&](unsigned, uintptr_t, intptr_t l) {
            if (QThread::currentThread() != self)
                allOnOwner = false;
            if (WSAGETSELECTEVENT(static_cast<uint32_t>(l)) == FD_READ)
                done = true;
            ++seen;
        });
        w.AsyncSelect(ws, kSelectMsg, FD_ALL_EVENTS);
        sockaddr_in sa = Loopback(server.Port());
        wsock::connect(ws, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        nettest::RunUntil([&] { return done.load(); });
        wsock::closesocket(ws);
    });
    worker->start();
    ASSERT_TRUE(worker->wait(15000));
    // A QThread must have finished before it is deleted; the wait above makes sure of that.
    delete worker;
    EXPECT_TRUE(done);
    // At least FD_CONNECT, FD_WRITE and FD_READ.
    EXPECT_GE(seen, 3);
    EXPECT_TRUE(allOnOwner);
}

TEST(WinSockErrors, MapsErrnoAndLookupFailuresToWindowsCodes)
{
    EXPECT_EQ(wsock::ErrorFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(wsock::ErrorFromErrno(EWOULDBLOCK), 10035);
    // A pending connect gives EINPROGRESS on POSIX but WSAEWOULDBLOCK in WinSock. Mapping both
    // codes to 10035 is what lets ConnectTo check for a single value.
    EXPECT_EQ(wsock::ErrorFromErrno(EINPROGRESS), 10035);
    EXPECT_EQ(wsock::ErrorFromErrno(ECONNRESET), 10054);
    EXPECT_EQ(wsock::ErrorFromErrno(ETIMEDOUT), 10060);
    EXPECT_EQ(wsock::ErrorFromLookup(EAI_NONAME), 11001);
    EXPECT_EQ(wsock::inet_addr("127.0.0.1"), htonl(INADDR_LOOPBACK));
    // Only dotted addresses are parsed; a name is not looked up and gives INADDR_NONE.
    EXPECT_EQ(wsock::inet_addr("localhost"), INADDR_NONE);
    // The bytes 0A, 00, 01 and 02 read as 10, 0, 1 and 2 once in network order.
    EXPECT_EQ(wsock::inet_ntoa(htonl(0x0A000102)), "10.0.1.2");
}

} // namespace
