/*
 * Tests the remote alert client against the Python peer, down to the bytes on the wire. The
 * fixture gives the client one server entry and connects it; the client then sends its login
 * frame, and the peer answers with the status and record lists its arguments name. The tests read
 * the result from the entry's login status and alert count and from the state text. Waiting goes
 * by bytes received or by the peer's printed lines, since the answers come in through the event
 * loop.
 */
#include "alerts/remote/RemoteAlertClient.h"

#include "tests/alerts/remote/AlertPeer.h"
#include "tests/alerts/remote/RemoteLinkFixture.h"

#include <sstream>

namespace {

using namespace remotetest;
using nettest::RunUntil;

// One second between attempts, so reconnections are seen within a test.
RemoteAlertClient::SConnectPolicy QuickPolicy() { return {60, 10, 1}; }

struct SLoginLine {
    int length = 0;
    uint32_t flags = 0;
    int command = 0;
    std::string user, password, frame; // hex
};

// Takes the words in the order the peer prints them. A line that breaks off leaves the remaining
// fields at 0 or empty, so the comparisons fail instead of reading rubbish.
SLoginLine ParseLogin(const std::string& line)
{
    std::istringstream in(line);
    std::string word, connection;
    SLoginLine login;
    in >> word >> connection >> login.length >> login.flags >> login.command >> login.user >> login.password >>
        login.frame;
    return login;
}

class RemoteAlertClientTest : public RemoteLinkTest {
protected:
    // A client with one server at the peer's port, connected.
    void ConnectTo(AlertPeer& peer, const std::string& user = "user", const std::string& password = "secret")
    {
        const uint16_t port = peer.WaitPort();
        // Port 0 means the peer never came up; a server without a port would not be connected at
        // all.
        ASSERT_NE(port, 0);
        client.SetConnectPolicy(QuickPolicy());
        client.AddServer("本地", "127.0.0.1", port, user, password);
        client.ConnectServer(0);
        // The connection object exists as soon as the attempt starts. It says nothing yet about a
        // link or a login.
        ASSERT_NE(Entry().m_pConnection, nullptr);
    }
    RemoteAlertServerEntry& Entry() { return *client.ServerAt(0); }
    // DisconnectServer takes the connection away from the entry, so the count is 0 without one.
    uint32_t Received() { return Entry().m_pConnection ? Entry().m_pConnection->BytesReceived() : 0; }

    RemoteAlertClient client;
};

struct SLoginFieldCase {
    const char* name;
    std::string user, password;
    std::string userField, passwordField; // the 20 bytes on the wire
};

// A field is 20 bytes, filled up with zeros and cut when longer; at exactly 20 there is no
// terminator. Chinese text goes out as GBK, two bytes a character: 张三 takes 4 bytes and leaves 16
// zeros.
std::vector<SLoginFieldCase> LoginFieldCases()
{
    const std::string twenty = "abcdefghijklmnopqrst";
    return {
        {"Short", "u1", "p1", "u1" + std::string(18, '\0'), "p1" + std::string(18, '\0')},
        {"TwentyBytesWithoutTerminator", twenty, twenty, twenty, twenty},
        {"LongerIsCut", twenty + "xyz", twenty + "9", twenty, twenty},
        {"ChineseAsGbk", "张三", "密码", std::string("\xd5\xc5\xc8\xfd") + std::string(16, '\0'),
         std::string("\xc3\xdc\xc2\xeb") + std::string(16, '\0')},
    };
}

class LoginFrame : public RemoteAlertClientTest, public ::testing::WithParamInterface<SLoginFieldCase> {};

// The layout adds up to 70: the user at 26 to 45, a zero at 46, the password at 47 to 66 and three
// zeros at the end.
TEST_P(LoginFrame, IsSeventyBytesWithUserAt26AndPasswordAt47)
{
    AlertPeer peer({"--on-login", "status:0"});
    ConnectTo(peer, GetParam().user, GetParam().password);
    std::string line;
    ASSERT_TRUE(peer.WaitLine("LOGIN 1", &line));
    const SLoginLine login = ParseLogin(line);
    EXPECT_EQ(login.length, 70);
    EXPECT_EQ(login.command, 188);
    // Both bits must be set; other flags are left open.
    EXPECT_EQ(login.flags & 0x2080u, 0x2080u);
    EXPECT_EQ(login.user, Hex(GetParam().userField));
    EXPECT_EQ(login.password, Hex(GetParam().passwordField));
    // Checked with ASSERT because substr throws when it starts past the end of a shorter string.
    ASSERT_EQ(login.frame.size(), 140u);
    // Zeros around the fields: 12 after the head, one between, three at the end.
    EXPECT_EQ(login.frame.substr(20, 8), "00000000"); // reserved
    // Two hex digits stand for a byte, so these positions are twice the byte offsets: 28 is byte
    // 14, 92 is byte 46 and 134 is byte 67.
    EXPECT_EQ(login.frame.substr(28, 24), std::string(24, '0'));
    EXPECT_EQ(login.frame.substr(92, 2), "00");
    EXPECT_EQ(login.frame.substr(134, 6), "000000");
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginFrame, ::testing::ValuesIn(LoginFieldCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct SStatusCase {
    int status;
    const char* text;
};

class LoginStatus : public RemoteAlertClientTest, public ::testing::WithParamInterface<SStatusCase> {};

TEST_P(LoginStatus, FollowsTheWorkingState)
{
    AlertPeer peer({"--on-login", "status:" + std::to_string(GetParam().status)});
    ConnectTo(peer);
    ASSERT_TRUE(RunUntil([&] { return Entry().m_nLoginStatus == GetParam().status; }));
    EXPECT_EQ(client.StateText(0), std::string("工作中") + GetParam().text);
    // A refused login leaves the connection working.
    EXPECT_EQ(Entry().m_pConnection->State(), CConnectSocket::stateWorking);
}

// Status 6 has no text of its own, so nothing follows 工作中.
INSTANTIATE_TEST_SUITE_P(Statuses, LoginStatus,
                         ::testing::Values(SStatusCase{0, "[验证通过]"}, SStatusCase{1, "[版本不对]"},
                                           SStatusCase{2, "[用户名错误]"}, SStatusCase{3, "[密码错误]"},
                                           SStatusCase{4, "[账户过期]"}, SStatusCase{5, "[超过最大连接数]"},
                                           SStatusCase{6, ""}),
                         [](const auto& info) { return "Status" + std::to_string(info.param.status); });

struct SListCase {
    const char* name;
    std::string onConnect, onLogin;
    // Counts the refused and ignored lists too, as they arrive all the same.
    uint32_t bytes; // what the peer sends in all
    int count;
};

class AlertLists : public RemoteAlertClientTest, public ::testing::WithParamInterface<SListCase> {};

// Records count only when they come after an accepted login; a list before the login or after a
// refusal is dropped.
TEST_P(AlertLists, AddTheRecordsOfAcceptedLogins)
{
    AlertPeer peer({"--on-connect", GetParam().onConnect, "--on-login", GetParam().onLogin});
    ConnectTo(peer);
    // Waits for the bytes and not for the count: an expected count of 0 would be met before
    // anything arrived.
    ASSERT_TRUE(RunUntil([&] { return Received() == GetParam().bytes; }));
    EXPECT_EQ(Entry().m_nAlertCount, GetParam().count);
}

// The status answer is 18 bytes and a list is a 14-byte head with 52 for each record, so three
// records make 18 + 14 + 156 = 188.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlertLists,
    ::testing::Values(SListCase{"ThreeRecords", "", "status:0,records:3", 18 + 14 + 3 * 52, 3},
                      SListCase{"NoRecordInLength14", "", "status:0,empty", 18 + 14, 0},
                      SListCase{"ListBeforeTheLogin", "records:3", "status:0", 14 + 3 * 52 + 18, 0},
                      SListCase{"ListAfterARefusal", "", "status:3,records:3", 18 + 14 + 3 * 52, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteAlertClientTest, ReconnectsAfterADropAndKeepsTheCountWhenDisconnected)
{
    // The second login is answered with a status alone, so a count of 3 at the end can only come
    // from the first connection.
    AlertPeer peer({"--on-login", "status:0,records:3", "--once", "--later-login", "status:0"});
    ConnectTo(peer);
    ASSERT_TRUE(RunUntil([&] { return Entry().m_nAlertCount == 3; }));
    EXPECT_EQ(client.StateText(0), "工作中[验证通过]");
    peer.Command("drop");
    ASSERT_TRUE(RunUntil([&] { return Entry().m_pConnection->State() == CConnectSocket::stateWaiting; }));
    // The login status of the lost link stays in the text while the client waits.
    EXPECT_EQ(client.StateText(0), "等待重连[验证通过]");
    ASSERT_TRUE(peer.WaitLine("LOGIN 2")); // logged in again after the delay
    ASSERT_TRUE(RunUntil([&] { return Entry().m_pConnection->State() == CConnectSocket::stateWorking; }));
    // The byte count starts anew with each connection: 18 for the status alone, where a running
    // total would be 206.
    ASSERT_TRUE(RunUntil([&] { return Received() == 18; }));
    EXPECT_EQ(client.StateText(0), "工作中[验证通过]");
    client.DisconnectServer(0);
    EXPECT_EQ(Entry().m_pConnection, nullptr);
    // -2 marks a server disconnected on request, while one never connected stays at -1.
    EXPECT_EQ(Entry().m_nLoginStatus, -2);
    EXPECT_EQ(client.StateText(0), "已经断开");
    EXPECT_EQ(Entry().m_nAlertCount, 3);
    ASSERT_TRUE(peer.WaitLine("CLOSED 2"));
}

// Ten bytes are a valid length for the connection underneath but too few for the 14-byte head, so
// it is the client that gives up the link. It then connects and logs in again.
TEST_F(RemoteAlertClientTest, FrameWithoutAHeadClosesAndReconnects)
{
    AlertPeer peer({"--on-login", "status:0"});
    ConnectTo(peer);
    ASSERT_TRUE(RunUntil([&] { return Entry().m_nLoginStatus == 0; }));
    peer.Command("raw " + Hex(Frame(10)));
    ASSERT_TRUE(peer.WaitLine("CLOSED 1"));
    ASSERT_TRUE(peer.WaitLine("LOGIN 2"));
}

TEST_F(RemoteAlertClientTest, ConnectsOnlyAServerWithAHostAndAPort)
{
    client.AddServer("无端口", "127.0.0.1", 0, "u", "p");
    client.AddServer("无地址", "", 7000, "u", "p");
    client.ConnectAllServers();
    // An index past the last server is ignored, for connecting and disconnecting alike.
    client.ConnectServer(5);
    client.DisconnectServer(5);
    EXPECT_EQ(client.ServerAt(0)->m_pConnection, nullptr);
    EXPECT_EQ(client.ServerAt(1)->m_pConnection, nullptr);
    EXPECT_EQ(client.StateText(0), "");
    EXPECT_EQ(client.FindServer(nullptr), nullptr);
    client.DisconnectServer(0); // not connected: nothing changes
    EXPECT_EQ(client.ServerAt(0)->m_nLoginStatus, -1);
}

TEST_F(RemoteAlertClientTest, SendFrameSetsTheClientFlagsOnce)
{
    AlertPeer peer({"--on-login", "status:0"});
    ConnectTo(peer);
    ASSERT_TRUE(peer.WaitLine("LOGIN 1"));
    // The frame already carries the flags 0x2080, so sending it must change nothing and the peer
    // must print the very same bytes.
    std::string frame = MakeRemoteFrame(20, 0x2080 | 0x1, 7);
    EXPECT_TRUE(Entry().m_pConnection->SendFrame(frame));
    std::string line;
    ASSERT_TRUE(peer.WaitLine("FRAME 1", &line));
    EXPECT_EQ(line, "FRAME 1 " + Hex(frame));
    // Too big for the send buffer: the link is dropped.
    EXPECT_FALSE(Entry().m_pConnection->SendFrame(MakeRemoteFrame(70000, 0, 7)));
    EXPECT_NE(Entry().m_pConnection->State(), CConnectSocket::stateWorking);
}

} // namespace
