/*
 * Checks the alert server both in memory and over real loopback connections. Published results
 * become numbered records in a queue, which the tests read back, pack into a frame and hand to a
 * Python peer, so a second implementation judges the byte layout. The connection tests start the
 * server, let the peer connect as a client and compare what it sent with what the server counted
 * and held. The server has to be started before it queues or listens, and a client has to log in
 * before its frames are held.
 */
#include "alerts/remote/RemoteAlertServer.h"

#include "alerts/AlertResult.h"
#include "platform/text/Gbk.h"
#include "tests/alerts/remote/AlertPeer.h"
#include "tests/alerts/remote/RemoteLinkFixture.h"
#include "tests/support/PythonCheck.h"

#include <cstdio>

namespace {

using namespace remotetest;
using nettest::RunUntil;

CAlertResultItem Result(uint32_t time, float price, const std::string& code, const std::string& condition)
{
    CAlertResultItem item;
    item.m_tTime = time;
    item.m_fPrice = price;
    item.m_strFullCode = code;
    item.m_strConditionName = condition;
    return item;
}

// What the Python peer reads from the frame (JSON, one line).
std::string PeerDecode(const std::string& frame)
{
    // The frame goes as hex because it holds zero bytes, which would end the command string popen
    // takes.
    const std::string command = std::string("/usr/bin/python3 '") + ALERT_PEER_SCRIPT + "' --decode " + Hex(frame);
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    // If popen fails the loop is skipped, and the empty text then makes the caller's searches
    // fail.
    while (p && (n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    if (p)
        pclose(p);
    return out;
}

class RemoteAlertServerTest : public RemoteLinkTest {
protected:
    RemoteAlertServer server;
};

TEST_F(RemoteAlertServerTest, NumbersRecordsInTurnAsThePeerReadsThem)
{
    ASSERT_TRUE(server.Start(0, 1));
    // The prices 10.5, 11.25 and 0.5 are exact in a float, so the peer can print them back digit
    // for digit.
    server.PublishResult(Result(1700000000, 10.5f, "SH600000", "放量突破"));
    server.PublishResult(Result(1700000060, 11.25f, "SZ000001", "macd"));
    server.PublishResult(Result(1700000120, 0.5f, "SH600519", "均线金叉"));
    const std::vector<SRemoteAlertRecord> records = server.QueuedRecords();
    ASSERT_EQ(records.size(), 3u);
    const std::string json = PeerDecode(MakeRemoteAlertListFrame(records));
    EXPECT_NE(json.find("\"length\": 170, \"command\": 190, \"reserved\": 0"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"sequence\": 1, \"time\": 1700000000, \"price\": 10.5, \"code\": \"SH600000\", "
                        "\"name\": \"放量突破\", \"codeTail\": \"00\", \"nameTail\": \"00\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"sequence\": 2, \"time\": 1700000060, \"price\": 11.25, \"code\": \"SZ000001\", "
                        "\"name\": \"macd\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"sequence\": 3, \"time\": 1700000120, \"price\": 0.5, \"code\": \"SH600519\", "
                        "\"name\": \"均线金叉\""),
              std::string::npos)
        << json;
}

// The first pair of strings is published as UTF-8; the second pair is what the record must hold
// after the cut, with the condition in GBK.
struct SCutCase {
    const char* name;
    std::string code, condition;
    std::string codeField, conditionGbk;
};

std::vector<SCutCase> CutCases()
{
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十"; // 40 GBK bytes
    const std::string fifteen = "一二三四五六七八九十一二三四五";
    // The name's limit is 30 GBK bytes, two to a Chinese character. With a leading "A", fourteen
    // characters end at byte 29 and the fifteenth would need bytes 30 and 31, so it is dropped
    // whole and 29 bytes stay. The expected text is cut in UTF-8, where each of these characters
    // takes three bytes, hence 14 * 3.
    return {
        {"FortyBytesToThirty", "SH600000", twenty, "SH600000", Utf8ToGbk(fifteen)},
        {"OddCutOnACharacterBoundary", "SH600000", "A" + twenty, "SH600000", Utf8ToGbk("A" + fifteen.substr(0, 14 * 3))},
        {"TenCharacterCodeToEight", "SH60000012", "abc", "SH600000", "abc"},
        {"AsciiNameToThirty", "SZ1", std::string(40, 'n'), "SZ1", std::string(30, 'n')},
    };
}

class RecordCut : public RemoteAlertServerTest, public ::testing::WithParamInterface<SCutCase> {};

TEST_P(RecordCut, KeepsTheFieldsWithinTheirBytes)
{
    ASSERT_TRUE(server.Start(0, 1));
    server.PublishResult(Result(1, 2, GetParam().code, GetParam().condition));
    ASSERT_EQ(server.QueuedRecords().size(), 1u);
    const SRemoteAlertRecord record = server.QueuedRecords()[0];
    EXPECT_EQ(RemoteRecordCode(record), GetParam().codeField);
    EXPECT_EQ(RemoteRecordConditionGbk(record), GetParam().conditionGbk);
    // The raw bytes are checked as well as the accessors. Eight code bytes and their zero fill 12
    // to 20; thirty name bytes and theirs fill 21 to 51.
    char bytes[kRemoteAlertRecordSize];
    WriteRemoteAlertRecord(record, bytes);
    EXPECT_EQ(bytes[20], 0); // the code's field ends in a zero
    EXPECT_EQ(bytes[51], 0); // and the name's
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordCut, ::testing::ValuesIn(CutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteAlertServerTest, QueuesOnlyWhileRunningAndAtMostTheCap)
{
    server.PublishResult(Result(1, 1, "SH600000", "a"));
    EXPECT_TRUE(server.QueuedRecords().empty());
    ASSERT_TRUE(server.Start(0, 1));
    // A second start is refused and leaves the running server as it was, as the queueing below
    // shows.
    EXPECT_FALSE(server.Start(0, 1));
    // The times run from 0 to the cap, one record more than fits, so the record of time 0 is
    // pushed out. Numbers start at 1 and go on past the loss, so the last one is the cap plus one.
    for (size_t i = 0; i < RemoteAlertServer::kMaxQueuedRecords + 1; ++i)
        server.QueueRecord(MakeRemoteAlertRecord(static_cast<uint32_t>(i), 1, "SH600000", "a"));
    const std::vector<SRemoteAlertRecord> records = server.QueuedRecords();
    ASSERT_EQ(records.size(), RemoteAlertServer::kMaxQueuedRecords);
    EXPECT_EQ(records.front().m_tTime, 1u); // the oldest went
    EXPECT_EQ(records.back().m_nSequence, RemoteAlertServer::kMaxQueuedRecords + 1);
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_TRUE(server.QueuedRecords().empty());
    server.PublishResult(Result(1, 1, "SH600000", "a"));
    EXPECT_TRUE(server.QueuedRecords().empty());
}

class ServerClients : public RemoteAlertServerTest {
protected:
    // A Python client connected to the started server.
    std::unique_ptr<AlertPeer> Connect()
    {
        // These checks are EXPECT because an ASSERT returns without a value, which a function
        // returning a pointer does not allow.
        EXPECT_TRUE(server.Start(0, 2));
        auto peer = std::make_unique<AlertPeer>(
            std::vector<std::string>{"--connect", std::to_string(server.ListenPort())});
        EXPECT_TRUE(peer->WaitLine("CONNECTED"));
        // The peer can see its connection made before the server has taken it in, so both ends are
        // waited for.
        EXPECT_TRUE(RunUntil([&] { return server.ClientCount() == 1; }));
        return peer;
    }
    // Looked up afresh on each call, so no pointer is kept to a client that the server may have
    // closed meanwhile.
    N_ALERT::CClientSocket* Client() { return server.ClientAt(0); }
    // Sends and waits until the server has read it all.
    void Send(AlertPeer& peer, const std::string& command, uint32_t& total, uint32_t bytes)
    {
        peer.Command(command);
        // The server's count runs over the whole connection, so the caller keeps one total for all
        // its sends: 70 for the login, then 582 after a frame of 512.
        total += bytes;
        // A failed wait leaves this helper but not the test that called it.
        ASSERT_TRUE(RunUntil([&] { return Client() && Client()->BytesReceived() == total; }));
    }
};

TEST_F(ServerClients, KeepsFramesUpTo512BytesAndClosesAt513)
{
    auto peer = Connect();
    ASSERT_NE(Client(), nullptr);
    uint32_t total = 0;
    Send(*peer, "login", total, 70);
    Send(*peer, "frame 512 1", total, 512);
    const std::vector<std::string> held = Client()->HeldFrames();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].size(), 70u);
    EXPECT_EQ(held[1].size(), 512u);
    // Sent without the helper, since the connection closes and there is no client left whose byte
    // count could be waited for.
    peer->Command("frame 513 1");
    ASSERT_TRUE(peer->WaitLine("CLOSED"));
    EXPECT_EQ(server.ClientCount(), 0u);
}

TEST_F(ServerClients, DropsTheNinthFrameAndKeepsTheClient)
{
    auto peer = Connect();
    uint32_t total = 0;
    Send(*peer, "login", total, 70);
    // With the login already held, the first seven of these fill the eight places and the last is
    // dropped. Its bytes still count as received, so the wait in Send ends for it too.
    for (int i = 0; i < 8; ++i)
        Send(*peer, "frame 20 " + std::to_string(i + 1), total, 20);
    const std::vector<std::string> held = Client()->HeldFrames();
    ASSERT_EQ(held.size(), 8u);
    EXPECT_EQ(ReadU16LE(held[7].data() + 8), 7); // the eighth frame held is the seventh after the login
    EXPECT_EQ(server.ClientCount(), 1u);
}

TEST_F(ServerClients, KeepsNothingBeforeTheLogin)
{
    auto peer = Connect();
    uint32_t total = 0;
    // The server reads these 20 bytes but holds nothing, and the connection stays open for the
    // login that follows.
    Send(*peer, "frame 20 190", total, 20);
    EXPECT_TRUE(Client()->HeldFrames().empty());
    Send(*peer, "login", total, 70);
    ASSERT_EQ(Client()->HeldFrames().size(), 1u);
    EXPECT_EQ(ReadU16LE(Client()->HeldFrames()[0].data() + 8), kRemoteCommandLogin);
}

TEST_F(ServerClients, CloseClientOfAnotherSlotOrConnectionDoesNothing)
{
    auto peer = Connect();
    // This one names slot 0 as well but is not the connection the server holds there. Slot and
    // pointer must both match before a client is closed.
    N_ALERT::CClientSocket other(server, 0);
    server.CloseClient(5, Client());
    server.CloseClient(1, Client());
    server.CloseClient(0, &other);
    server.CloseClient(0, nullptr);
    EXPECT_EQ(server.ClientCount(), 1u);
    server.CloseClient(0, Client());
    EXPECT_EQ(server.ClientCount(), 0u);
    ASSERT_TRUE(peer->WaitLine("CLOSED"));
}

TEST_F(ServerClients, StopClosesEveryClient)
{
    auto peer = Connect();
    server.Stop();
    EXPECT_EQ(server.ClientCount(), 0u);
    // Port 0 is the answer of a server that does not listen.
    EXPECT_EQ(server.ListenPort(), 0);
    ASSERT_TRUE(peer->WaitLine("CLOSED"));
}

} // namespace
