// The reconnecting connection reaches the alert server through the proxies
// its settings name (real proxy servers of the system's packages).

#include "tests/alerts/remote/AlertPeer.h"
#include "tests/alerts/remote/RemoteLinkFixture.h"
#include "tests/support/net/ProxyServer.h"

namespace {

using namespace remotetest;
using nettest::ProxyServer;
using nettest::RunUntil;

struct SProxyCase {
    const char* name;
    ProxyServer::Kind server;
    // The number SetProxy takes; the cases below use 3 for SOCKS5, 1 for SOCKS4 and 4 for HTTP.
    uint32_t kind;
    const char* user; // empty: no authentication
};

class ThroughAProxy : public RemoteLinkTest, public ::testing::WithParamInterface<SProxyCase> {};

// The way through the proxy must not show: the connection reaches stateWorking and a frame arrives
// byte for byte, just as without one.
TEST_P(ThroughAProxy, FramesArriveAsDirectly)
{
    const std::string user = GetParam().user;
    ProxyServer proxy;
    // Start gives back an error text, empty on success, so a failure shows its cause in the test's
    // output.
    ASSERT_EQ(proxy.Start(GetParam().server, user, user.empty() ? "" : "pw"), "");
    AlertPeer peer({"--on-login", ""});
    const uint16_t port = peer.WaitPort();
    ASSERT_NE(port, 0);
    RecordingConnection c;
    // Has to come before ConnectTo, whose attempt goes through it. The password is passed in each
    // case; the last argument decides whether a login is made.
    c.SetProxy(GetParam().kind, "127.0.0.1", proxy.Port(), user, "pw", !user.empty());
    ASSERT_EQ(c.ConnectTo("127.0.0.1", port, false, 0, 1, 1), 1);
    ASSERT_TRUE(RunUntil([&] { return c.State() == CConnectSocket::stateWorking; }, 15000)) << c.GetStateText();
    // The peer's own word that the connection got through to it and did not end at the proxy.
    ASSERT_TRUE(peer.WaitLine("CONNECT 1"));
    const std::string frame = Frame(30, 7);
    peer.Command("raw " + Hex(frame));
    ASSERT_TRUE(RunUntil([&] { return c.frames.size() == 1; }));
    EXPECT_EQ(c.frames[0], frame);
}

INSTANTIATE_TEST_SUITE_P(Proxies, ThroughAProxy,
                         ::testing::Values(SProxyCase{"Socks5", ProxyServer::Microsocks, 3, ""},
                                           SProxyCase{"Socks5WithLogin", ProxyServer::Microsocks, 3, "alice"},
                                           SProxyCase{"Socks4", ProxyServer::Dante, 1, ""},
                                           SProxyCase{"Http", ProxyServer::Tinyproxy, 4, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
