#include "foundation/net/AsyncProxySocketLayer.h"

#include "tests/foundation/net/RecordingSocket.h"
#include "tests/support/net/EventLoop.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/net/ProxyServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

using nettest::PeerConnection;
using nettest::ProxyServer;
using nettest::RunUntil;
using PT = CAsyncProxySocketLayer;

const std::string kGreeting = "hello via proxy";

// The far end: greets, then echoes one message of 9 bytes.
nettest::LoopbackServer::Script EchoTarget()
{
    return [](PeerConnection& c) {
        c.Write(kGreeting);
        c.Write(c.Read(9));
        c.WaitForClose(2000);
    };
}

std::string PortBytes(unsigned port)
{
    uint16_t p = htons(static_cast<uint16_t>(port));
    return std::string(reinterpret_cast<const char*>(&p), 2);
}

// A socket with a proxy layer, set up the way both users set it up.
struct ProxiedSocket {
    RecordingSocket socket;
    CAsyncProxySocketLayer layer;

    BOOL Connect(int type, unsigned proxyPort, const char* host, unsigned port, const char* user = nullptr,
                 const char* password = nullptr)
    {
        socket.DetachAllLayers();
        if (user || password)
            layer.ConfigureProxy(type, "127.0.0.1", proxyPort, user, password);
        else
            layer.ConfigureProxy(type, "127.0.0.1", proxyPort);
        socket.AttachLayer(&layer);
        if (!socket.Create())
            return FALSE;
        return socket.Connect(host, port);
    }
    bool WaitConnect() { return RunUntil([&] { return socket.Count(FD_CONNECT) >= 1; }); }
};

class ProxyLayerTest : public ::testing::Test {
protected:
    void SetUp() override { nettest::EnsureCoreApplication(); }
};

// Real proxies ---------------------------------------------------------------

struct RealCase {
    const char* name;
    ProxyServer::Kind server;
    int type;
    const char* user; // required by the server and given by the client when set
    const char* host; // the target as the client names it
};

class RealProxy : public ProxyLayerTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(RealProxy, ConnectsThroughAndPassesDataBothWays)
{
    const RealCase& c = GetParam();
    ProxyServer proxy;
    std::string problem = proxy.Start(c.server, c.user ? c.user : "", c.user ? "pa55-word" : "");
    if (!problem.empty())
        GTEST_SKIP() << problem;
    nettest::LoopbackServer target(EchoTarget());

    ProxiedSocket p;
    BOOL ok = p.Connect(c.type, proxy.Port(), c.host, target.Port(), c.user, c.user ? "pa55-word" : nullptr);
    ASSERT_TRUE(ok || CAsyncSocketEx::GetLastError() == WSAEWOULDBLOCK);
    ASSERT_TRUE(p.WaitConnect());
    ASSERT_EQ(p.socket.ErrorOf(FD_CONNECT), 0);
    ASSERT_TRUE(RunUntil([&] { return p.socket.received.size() >= kGreeting.size(); }));
    EXPECT_EQ(p.socket.received, kGreeting);
    p.socket.received.clear();
    p.socket.SendAll("ping-pong");
    ASSERT_TRUE(RunUntil([&] { return p.socket.received.size() >= 9; }));
    EXPECT_EQ(p.socket.received, "ping-pong");
    EXPECT_EQ(p.layer.CurrentLayerState(), CAsyncSocketExLayer::connected);
    EXPECT_FALSE(p.socket.wrongThread);
    // The peer seen through the layer is the target, not the proxy.
    std::string peer;
    unsigned peerPort = 0;
    ASSERT_TRUE(p.socket.GetPeerName(peer, peerPort));
    EXPECT_EQ(peer, "127.0.0.1");
    EXPECT_EQ(peerPort, target.Port());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RealProxy,
    ::testing::Values(RealCase{"Socks5Microsocks", ProxyServer::Microsocks, PT::PROXYTYPE_SOCKS5, nullptr, "127.0.0.1"},
                      RealCase{"Socks5MicrosocksLogon", ProxyServer::Microsocks, PT::PROXYTYPE_SOCKS5, "feeduser",
                               "127.0.0.1"},
                      RealCase{"Socks5MicrosocksByName", ProxyServer::Microsocks, PT::PROXYTYPE_SOCKS5, nullptr,
                               "localhost"},
                      RealCase{"Socks4Dante", ProxyServer::Dante, PT::PROXYTYPE_SOCKS4, nullptr, "127.0.0.1"},
                      RealCase{"Socks4DanteByName", ProxyServer::Dante, PT::PROXYTYPE_SOCKS4, nullptr, "localhost"},
                      RealCase{"Socks5Dante", ProxyServer::Dante, PT::PROXYTYPE_SOCKS5, nullptr, "127.0.0.1"},
                      RealCase{"HttpTinyproxy", ProxyServer::Tinyproxy, PT::PROXYTYPE_HTTP11, nullptr, "127.0.0.1"},
                      RealCase{"HttpTinyproxyBasicAuth", ProxyServer::Tinyproxy, PT::PROXYTYPE_HTTP11, "feeduser",
                               "127.0.0.1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyLayerTest, RealProxiesRefuseBadCredentials)
{
    {
        ProxyServer socks;
        std::string problem = socks.Start(ProxyServer::Microsocks, "feeduser", "right");
        if (!problem.empty())
            GTEST_SKIP() << problem;
        nettest::LoopbackServer target(EchoTarget());
        ProxiedSocket p;
        p.Connect(PT::PROXYTYPE_SOCKS5, socks.Port(), "127.0.0.1", target.Port(), "feeduser", "wrong");
        ASSERT_TRUE(p.WaitConnect());
        EXPECT_TRUE(p.socket.HasNote(PT::PROXYERROR_AUTHFAILED));
        EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), WSAECONNABORTED);
    }
    {
        ProxyServer http;
        std::string problem = http.Start(ProxyServer::Tinyproxy, "feeduser", "right");
        if (!problem.empty())
            GTEST_SKIP() << problem;
        nettest::LoopbackServer target(EchoTarget());
        ProxiedSocket p;
        p.Connect(PT::PROXYTYPE_HTTP11, http.Port(), "127.0.0.1", target.Port());
        ASSERT_TRUE(p.WaitConnect());
        EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), WSAECONNABORTED);
        ASSERT_TRUE(p.socket.HasNote(PT::PROXYERROR_REQUESTFAILED));
        std::string text = p.socket.NoteText(PT::PROXYERROR_REQUESTFAILED);
        EXPECT_NE(text.find(" 407"), std::string::npos) << text;
        EXPECT_EQ(text.rfind("HTTP/1.", 0), 0u) << text;
    }
}

TEST_F(ProxyLayerTest, ProxyThatIsNotThereGivesCodeOne)
{
    ProxiedSocket p;
    BOOL ok = p.Connect(PT::PROXYTYPE_SOCKS5, nettest::UnusedPort(), "127.0.0.1", 80);
    ASSERT_TRUE(ok || CAsyncSocketEx::GetLastError() == WSAEWOULDBLOCK);
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), WSAECONNREFUSED);
    EXPECT_TRUE(p.socket.HasNote(PT::PROXYERROR_NOCONN));
    EXPECT_EQ(p.socket.Send("x", 1), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAECONNREFUSED);
}

// Scripted proxies -----------------------------------------------------------

// Writes `data` a piece at a time with pauses, so the reads see split replies.
void WriteSlowly(PeerConnection& c, const std::string& data, size_t piece = 1)
{
    for (size_t i = 0; i < data.size(); i += piece) {
        c.Write(data.substr(i, piece));
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

TEST_F(ProxyLayerTest, Socks4aSendsTheNameAfterAddressZeroZeroZeroOne)
{
    std::string request;
    nettest::LoopbackServer fake([&](PeerConnection& c) {
        request = c.ReadUntil(std::string(1, '\0') + "no-such-host.invalid" + std::string(1, '\0'));
        c.Write(std::string("\x00\x5A\x00\x00\x00\x00\x00\x00", 8) + "target bytes");
        c.WaitForClose();
    });
    ProxiedSocket p;
    ASSERT_TRUE(p.Connect(PT::PROXYTYPE_SOCKS4A, fake.Port(), "no-such-host.invalid", 7709));
    EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), 0);
    ASSERT_TRUE(RunUntil([&] { return p.socket.received == "target bytes"; }));
    EXPECT_EQ(request, std::string("\x04\x01", 2) + PortBytes(7709) + std::string("\0\0\0\x01\0", 5) +
                           "no-such-host.invalid" + std::string(1, '\0'));
}

TEST_F(ProxyLayerTest, Socks4CannotResolveTheTargetGivesCodeSeven)
{
    nettest::LoopbackServer fake([](PeerConnection& c) { c.WaitForClose(); });
    ProxiedSocket p;
    p.Connect(PT::PROXYTYPE_SOCKS4, fake.Port(), "no-such-host.invalid", 7709);
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_TRUE(p.socket.HasNote(PT::PROXYERROR_CANTRESOLVEHOST));
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), WSAEINVAL);
    EXPECT_EQ(fake.Accepted(), 0);
}

TEST_F(ProxyLayerTest, Socks5RepliesSplitAcrossReadsAndANameOf200Bytes)
{
    std::string greeting, request;
    const std::string boundName(200, 'n');
    nettest::LoopbackServer fake([&](PeerConnection& c) {
        greeting = c.Read(3);
        WriteSlowly(c, std::string("\x05\x00", 2));
        request = c.Read(10);
        std::string reply = std::string("\x05\x00\x00\x03", 4) + static_cast<char>(200) + boundName + "\x12\x34";
        WriteSlowly(c, reply.substr(0, 3));
        WriteSlowly(c, reply.substr(3), 50);
        c.Write("first target bytes");
        c.WaitForClose();
    });
    ProxiedSocket p;
    p.Connect(PT::PROXYTYPE_SOCKS5, fake.Port(), "127.0.0.1", 7709);
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), 0);
    ASSERT_TRUE(RunUntil([&] { return p.socket.received.size() >= 18; }));
    // Not a byte of the 207-byte reply reaches the owner.
    EXPECT_EQ(p.socket.received, "first target bytes");
    EXPECT_EQ(greeting, std::string("\x05\x01\x00", 3));
    EXPECT_EQ(request, std::string("\x05\x01\x00\x01\x7F\x00\x00\x01", 8) + PortBytes(7709));
}

TEST_F(ProxyLayerTest, Socks5LogonBytesForAShortUserAndEmptyPassword)
{
    std::string greeting, logon;
    nettest::LoopbackServer fake([&](PeerConnection& c) {
        greeting = c.Read(4);
        c.Write(std::string("\x05\x02", 2));
        logon = c.Read(5);
        c.Write(std::string("\x01\x00", 2));
        c.Read(10);
        c.Write(std::string("\x05\x00\x00\x01\x7F\x00\x00\x01\x00\x50", 10));
        c.WaitForClose();
    });
    ProxiedSocket p;
    p.Connect(PT::PROXYTYPE_SOCKS5, fake.Port(), "127.0.0.1", 80, "ab", "");
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), 0);
    EXPECT_EQ(greeting, std::string("\x05\x02\x02\x00", 4));
    EXPECT_EQ(logon, std::string("\x01\x02" "ab" "\x00", 5));
}

struct RefusalCase {
    const char* name;
    int type;
    bool logon;
    std::string reply; // the proxy's first answer
    int code;
    const char* text; // expected value-2 text, when any
};

class ProxyRefusal : public ProxyLayerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ProxyRefusal, NotifiesTheCodeAndFailsTheConnect)
{
    const RefusalCase& c = GetParam();
    nettest::LoopbackServer fake([&](PeerConnection& conn) {
        conn.Read(c.type == PT::PROXYTYPE_HTTP11 ? 16 : 3);
        conn.Write(c.reply);
        conn.WaitForClose();
    });
    ProxiedSocket p;
    if (c.logon)
        p.Connect(c.type, fake.Port(), "127.0.0.1", 80, "u", "p");
    else
        p.Connect(c.type, fake.Port(), "127.0.0.1", 80);
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), WSAECONNABORTED);
    ASSERT_TRUE(p.socket.HasNote(c.code));
    if (c.text)
        EXPECT_EQ(p.socket.NoteText(c.code), c.text);
    // The owner may close and start again; nothing else arrives.
    nettest::Drain();
    EXPECT_EQ(p.socket.Count(FD_READ), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ProxyRefusal,
    ::testing::Values(
        RefusalCase{"Socks5WantsLogonNoneSet", PT::PROXYTYPE_SOCKS5, false, std::string("\x05\x02", 2),
                    PT::PROXYERROR_AUTHNOLOGON, nullptr},
        RefusalCase{"Socks5NoAcceptableMethod", PT::PROXYTYPE_SOCKS5, false, std::string("\x05\xFF", 2),
                    PT::PROXYERROR_AUTHTYPEUNKNOWN, nullptr},
        RefusalCase{"Socks5WrongVersion", PT::PROXYTYPE_SOCKS5, false, std::string("\x04\x00", 2),
                    PT::PROXYERROR_REQUESTFAILED, nullptr},
        RefusalCase{"Socks4Rejected", PT::PROXYTYPE_SOCKS4, false, std::string("\x00\x5B\0\0\0\0\0\0", 8),
                    PT::PROXYERROR_REQUESTFAILED, nullptr},
        RefusalCase{"Http407", PT::PROXYTYPE_HTTP11, true,
                    "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n",
                    PT::PROXYERROR_REQUESTFAILED, "HTTP/1.1 407 Proxy Authentication Required"},
        RefusalCase{"HttpNotHttp", PT::PROXYTYPE_HTTP11, false, "SSH-2.0-OpenSSH\r\n", PT::PROXYERROR_REQUESTFAILED,
                    "No valid HTTP reponse"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyLayerTest, Http200FollowedAtOnceByDataLeavesTheDataForTheOwner)
{
    std::string request;
    nettest::LoopbackServer fake([&](PeerConnection& c) {
        request = c.ReadUntil("\r\n\r\n");
        c.Write("HTTP/1.0 200 Connection established\r\n\r\nDATA-FROM-TARGET");
        c.WaitForClose();
    });
    ProxiedSocket p;
    p.Connect(PT::PROXYTYPE_HTTP11, fake.Port(), "quotes.example.com", 7709, "feed", "secret");
    // Before the handshake ends the owner can't send.
    EXPECT_EQ(p.socket.Send("x", 1), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), 0);
    ASSERT_TRUE(RunUntil([&] { return p.socket.received.size() >= 16; }));
    EXPECT_EQ(p.socket.received, "DATA-FROM-TARGET");
    EXPECT_EQ(request.rfind("CONNECT quotes.example.com:7709 HTTP/1.1\r\nHost: quotes.example.com:7709\r\n", 0), 0u);
    EXPECT_NE(request.find("\r\nProxy-Authorization: Basic ZmVlZDpzZWNyZXQ=\r\n"), std::string::npos);
    // The target never sees the credentials: no plain Authorization header.
    EXPECT_EQ(request.find("\r\nAuthorization:"), std::string::npos);
}

TEST_F(ProxyLayerTest, HandshakeThatNeverEndsTimesOut)
{
    nettest::LoopbackServer silent([](PeerConnection& c) { c.WaitForClose(8000); });
    ProxiedSocket p;
    p.layer.SetHandshakeTimeout(300);
    p.Connect(PT::PROXYTYPE_SOCKS5, silent.Port(), "127.0.0.1", 80);
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), WSAETIMEDOUT);
    EXPECT_TRUE(p.socket.HasNote(PT::PROXYERROR_REQUESTFAILED));
    p.socket.Close();
}

TEST_F(ProxyLayerTest, RefusesTargetsAndCredentialsThatDoNotFit)
{
    EXPECT_EQ(CAsyncProxySocketLayer::kDefaultHandshakeTimeoutMs, 30000);
    struct Case {
        const char* name;
        int type;
        std::string host;
        std::string user;
    } cases[] = {
        {"CrLfInHost", PT::PROXYTYPE_HTTP11, "evil.example\r\nX-Injected: 1", ""},
        {"HostOver253", PT::PROXYTYPE_SOCKS5, std::string(254, 'h'), ""},
        {"UserOver255", PT::PROXYTYPE_SOCKS5, "127.0.0.1", std::string(256, 'u')},
    };
    for (const Case& c : cases) {
        ProxiedSocket p;
        BOOL ok = c.user.empty() ? p.Connect(c.type, 1080, c.host.c_str(), 80)
                                 : p.Connect(c.type, 1080, c.host.c_str(), 80, c.user.c_str(), "p");
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAEINVAL) << c.name;
    }
}

TEST_F(ProxyLayerTest, TypeNoneAndCloseForgetTheProxy)
{
    nettest::LoopbackServer target(EchoTarget());
    ProxiedSocket p;
    ASSERT_TRUE(p.Connect(PT::PROXYTYPE_NOPROXY, 1, "localhost", target.Port()));
    ASSERT_TRUE(p.WaitConnect());
    EXPECT_EQ(p.socket.ErrorOf(FD_CONNECT), 0);
    ASSERT_TRUE(RunUntil([&] { return p.socket.received == kGreeting; }));
    p.socket.Close();

    // After Close the proxy host is gone: a connect without ConfigureProxy fails.
    p.layer.ConfigureProxy(PT::PROXYTYPE_SOCKS5);
    p.socket.AttachLayer(&p.layer);
    ASSERT_TRUE(p.socket.Create());
    EXPECT_FALSE(p.socket.Connect("127.0.0.1", target.Port()));
    EXPECT_TRUE(p.socket.HasNote(PT::PROXYERROR_NOCONN));
}

} // namespace
