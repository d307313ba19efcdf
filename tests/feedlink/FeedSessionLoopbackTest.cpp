// The session against the loopback quote server: the login accepted and
// refused, quotes of several markets complete and then as deltas, a replay,
// history, minute, tick and information replies, also while the server
// pushes, notices, framing faults ending in a clean reconnect, and packets
// damaged inside whole frames dropped with the connection kept.

#include "feedlink/core/FeedSession.h"
#include "feedlink/core/PacketHead.h"
#include "platform/text/Gbk.h"
#include "tests/feedlink/HostRecorder.h"
#include "tests/feedlink/QuoteServerDump.h"
#include "tests/support/TempDir.h"
#include "tests/support/net/EventLoop.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/net/ProxyServer.h"
#include "tests/support/quoteserver/QuoteServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using nettest::RunUntil;

// Runs a real FeedSession against a quote server script in its own process, or against a small
// peer written in the test, and compares what reached the host with what the server says it sent.
// The session delivers to a HostRecorder and reports its state to an Observer, while the script
// writes its events and expected results to a dump file that the tests read again as they wait.
// Everything on the session's side happens while RunUntil or Drain runs the event loop, so a test
// starts a peer, waits for a condition and then checks. Login, quotes, requests, notices, faults
// and proxies follow this same path.
constexpr uint32_t kInstallationId = 0x1234ABCD;

// Keeps the status texts in the order they came, so a test can compare the whole sequence or look
// for one text. Nothing is reset here; tests that run several rounds clear the members themselves.
class Observer : public SessionObserver {
public:
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void LoginAccepted() override { ++accepted; }
    void ConnectionLost() override { ++lost; }
    // Matches a whole status text, not a part of one.
    bool Saw(const std::string& text) const
    {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    }
    std::vector<std::string> statuses;
    int accepted = 0;
    int lost = 0;
};

class FeedSessionLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the session does any work, as its sockets and timers need Qt's
        // application object.
        nettest::EnsureCoreApplication();
        session.SetDescriptor(recorder.Descriptor());
        session.SetObserver(&observer);
        // A fixed id in place of a real one, so the login test can look for it in the server's
        // dump.
        session.SetInstallationIdSource([] { return kInstallationId; });
        FeedSession::Timings t;
        // One second keeps the tests that wait for a reconnect short.
        t.reconnectDelaySeconds = 1;
        session.SetTimings(t);
    }

    // Starts the server with `args` (and a dump file) and connects to it.
    void Start(std::vector<std::string> args, const std::string& user = "test", const std::string& password = "test")
    {
        // The dump option is added here for every server, since the checks read that file.
        args.insert(args.end(), {"--dump", DumpPath()});
        // In a loop this also ends the server of the round before. Each server writes to the same
        // path, and the tests that expect one or two connections per round rely on it starting the
        // file anew.
        server = std::make_unique<QuoteServerProcess>(QUOTE_SERVER_SCRIPT, args);
        // Port 0 means the script did not come up, and its first line is printed as the reason.
        // The assertion leaves only this method, so the caller goes on and fails at its next wait.
        ASSERT_NE(server->Port(), 0) << server->FirstLine();
        // The final true lets the session connect again by itself after a fault;
        // ConnectErrorWithoutRetryStops passes false.
        session.Connect("127.0.0.1", server->Port(), user, password, true);
    }
    std::string DumpPath() const { return dir.File("dump.jsonl"); }
    // Reads the file anew on every call, so a condition given to RunUntil sees lines the server
    // has added since.
    QuoteServerDump Dump() const { return QuoteServerDump(DumpPath()); }
    size_t Connections() const { return Dump().Of("event", "connection").size(); }

    // Once the server pushed everything, the host holds what it sent.
    bool ReportsMatchServer()
    {
        // One snapshot serves both checks. The "pushed" event is needed because the host may match
        // an unfinished state for a moment, and an empty expectation is refused because two empty
        // maps would also be equal.
        const QuoteServerDump dump = Dump();
        const auto expected = dump.FinalReports();
        return !dump.Of("event", "pushed").empty() && !expected.empty() && recorder.latest == expected;
    }

    // Members are destroyed in reverse order: the server goes first, then the session, and only
    // then the observer and recorder it was given pointers to. Keep the session declared behind
    // them.
    TempDir dir;
    HostRecorder recorder;
    Observer observer;
    FeedSession session;
    std::unique_ptr<QuoteServerProcess> server;
};

TEST_F(FeedSessionLoopbackTest, LoginIsAcceptedWithTheInstallationsId)
{
    Start({"--user", "张三", "--password", "secret"}, "张三", "secret");
    ASSERT_TRUE(RunUntil([&] { return recorder.logins.size() == 1; }));
    EXPECT_TRUE(session.IsLoggedIn());
    EXPECT_EQ(observer.accepted, 1);
    const std::vector<std::string> expected = {"正在连接...", "连接成功", "正在登陆...", "登陆成功！"};
    // Compares the complete list, so an extra, missing or misplaced status fails too.
    EXPECT_EQ(observer.statuses, expected);
    EXPECT_EQ(recorder.logins[0], "\xD5\xC5\xC8\xFD"); // the name in GBK
    const std::vector<QJsonObject> logins = Dump().Of("event", "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].value("install_id").toInteger(), kInstallationId);
    EXPECT_EQ(logins[0].value("host_kind").toInt(), 2);
    EXPECT_EQ(logins[0].value("host_version").toInteger(), 200120505);
    EXPECT_EQ(logins[0].value("driver_version").toInteger(), 100120326);
    // The dump gives the password bytes in hex: 73 65 63 72 65 74 is "secret".
    EXPECT_EQ(logins[0].value("password").toString(), "736563726574");
}

TEST_F(FeedSessionLoopbackTest, RefusedLoginDisconnectsWithItsText)
{
    // upgrades is how often the host must be told to upgrade: once for result 2 and not at all for
    // the others. A code without a text of its own, such as 7, is shown as a number.
    struct Case {
        const char* result;
        const char* text;
        int upgrades;
    };
    const Case cases[] = {
        {"2", "验证出错:驱动版本低，请升级！", 1},
        {"3", "验证出错:用户名或者密码错误", 0},
        {"4", "验证出错:用户名或者密码错误", 0},
        {"7", "验证出错:[代码:7]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The recorder and observer live through all rounds, so what the last refusal left must go
        // before the next one.
        recorder.upgrades = 0;
        observer.statuses.clear();
        Start({"--login-result", c.result});
        ASSERT_TRUE(RunUntil([&] { return observer.Saw(c.text); }));
        EXPECT_EQ(session.ConnectionState(), ConnectionSocket::kIdle);
        EXPECT_EQ(recorder.upgrades, c.upgrades);
        EXPECT_TRUE(recorder.logins.empty());
        nettest::Drain(200);
        EXPECT_EQ(Connections(), 1u); // no reconnect after a refusal
    }
}

TEST_F(FeedSessionLoopbackTest, QuotesOfSeveralMarketsArriveWholeThenAsDeltasAndReplay)
{
    Start({"--markets", "1000,2000,3000", "--securities", "60", "--deltas", "3"});
    ASSERT_TRUE(RunUntil([&] { return ReportsMatchServer(); }, 20000));
    // Complete packets first: one block of every record per group.
    const auto blocks = recorder.OfKind(DRIVER_DATA_REPORT);
    // Each of the three groups sends one complete packet and 3 deltas, which makes at least 12
    // blocks.
    ASSERT_GE(blocks.size(), 3u * 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i]->count, 60u);
        // The type rises by 1000 per group: 11051, 12051, 13051.
        EXPECT_EQ(blocks[i]->type, 11051u + 1000u * i);
    }
    // 3 groups of 60 securities.
    EXPECT_EQ(session.Quotes().TotalCount(), 180u);

    // A replay gives every SZ security once, and nothing of SH.
    const auto expected = Dump().FinalReports();
    // Cleared so that everything recorded from here on comes from the replay alone.
    recorder.blocks.clear();
    recorder.latest.clear();
    recorder.reports = 0;
    // The replay is delivered inside this call: the checks below run without another turn of the
    // event loop.
    session.ResetSubscriptions(MarketWord('S', 'Z'));
    size_t sz = 0;
    for (const auto& [key, report] : expected) {
        if (key.rfind("SZ", 0) != 0)
            continue;
        ++sz;
        // If a security is missing, the subscript adds an empty entry, which then differs from the
        // report and fails here under its key.
        EXPECT_EQ(recorder.latest[key], report) << key;
    }
    // Together with the comparison above, the count rules out a security given twice, which the
    // map alone would hide.
    EXPECT_EQ(recorder.reports, sz);
    EXPECT_EQ(recorder.latest.size(), sz);
    ASSERT_EQ(recorder.blocks.size(), 1u);
    // A replayed block comes from the session's own store and not from a packet, and carries type
    // 0.
    EXPECT_EQ(recorder.blocks[0].type, 0u);
}

TEST_F(FeedSessionLoopbackTest, HostRunningTheEventLoopInsideADeliveryGetsNoNestedCall)
{
    // The host runs the event loop for 150 ms inside each delivery, so further packets arrive
    // while its callback has not returned. The session has to hold them back until it does; a call
    // from within a call sets reentered.
    recorder.afterBlock = [] { nettest::Drain(150); };
    Start({"--markets", "1000,2000", "--securities", "30", "--deltas", "4"});
    ASSERT_TRUE(RunUntil([&] { return ReportsMatchServer(); }, 30000));
    EXPECT_FALSE(recorder.reentered);
    // One complete packet and 4 deltas for each of the two groups: holding packets back must not
    // lose or merge them.
    EXPECT_EQ(recorder.OfKind(DRIVER_DATA_REPORT).size(), 2u * 5);
    // Taken away so that a late delivery no longer runs the event loop while the fixture is being
    // destroyed.
    recorder.afterBlock = nullptr;
}

// Copies the code without a terminator and relies on the zeroed entry to end it; the code must fit
// the field, which ends at offset 10 where kind begins. The two values are arbitrary but
// different, so a test can tell which one arrived.
DriverRequestEntry Entry(const char* code, uint16_t kind)
{
    DriverRequestEntry e{};
    std::memcpy(e.code, code, std::strlen(code));
    e.kind = kind;
    e.value1 = 11;
    e.value2 = 22;
    return e;
}

// Lays the block out by offset: mode at 0, a 16-bit count at 4 and the entries from 8 on. The copy
// is skipped for an empty list, whose data() may be null.
std::vector<uint8_t> RequestBlock(uint32_t mode, const std::vector<DriverRequestEntry>& entries)
{
    std::vector<uint8_t> b(DriverRequestBlockSize(entries.size()));
    const uint16_t count = static_cast<uint16_t>(entries.size());
    std::memcpy(b.data(), &mode, 4);
    std::memcpy(b.data() + 4, &count, 2);
    if (!entries.empty())
        std::memcpy(b.data() + 8, entries.data(), entries.size() * sizeof(DriverRequestEntry));
    return b;
}

TEST_F(FeedSessionLoopbackTest, HostRequestsAreAnsweredAsBlocksAndNotAskedTwice)
{
    Start({});
    ASSERT_TRUE(RunUntil([&] { return session.IsLoggedIn(); }));
    // Nine entries lead to eleven requests: kind 1 in mode 2 and both entries of kind 4 ask for
    // two types each, while kind 6 asks for none.
    const std::vector<uint8_t> block =
        RequestBlock(2, {Entry("SH600000", 1), Entry("SZ000001", 4), Entry("SQCU2401", 5), Entry("SH600000", 7),
                         Entry("SH600000", 8), Entry("SH600000", 21), Entry("SH600000", 22), Entry("SH600000", 6),
                         Entry("XX123", 4)});
    session.SendHostRequests(reinterpret_cast<const DriverRequestBlock*>(block.data()));
    // day + minutes, minutes + ticks, ticks, ex-rights, base values, F10, news
    // list, nothing for kind 6, and group 0 for unknown letters.
    const std::vector<std::pair<int, std::string>> asked = {
        {10032, "SH600000"}, {11111, "SH600000"}, {11111, "SZ000001"}, {11121, "SZ000001"},
        {12121, "SQCU2401"}, {10042, "SH600000"}, {10052, "SH600000"}, {50062, "SH600000"},
        {50082, "SH600000"}, {10111, "XX123"},    {10121, "XX123"},
    };
    // Waits for both sides, because the server's dump and the host's blocks come from two
    // processes and either can be complete first.
    ASSERT_TRUE(RunUntil([&] {
        const QuoteServerDump d = Dump();
        return d.Of("expect", "block").size() == asked.size() && recorder.blocks.size() == asked.size();
    }));
    const QuoteServerDump dump = Dump();
    const std::vector<QJsonObject> requests = dump.Of("event", "request");
    // Fatal on purpose: the loop below indexes the requests by the position in asked.
    ASSERT_EQ(requests.size(), asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(requests[i].value("type").toInt(), asked[i].first) << i;
        EXPECT_EQ(requests[i].value("code").toString().toStdString(), asked[i].second) << i;
        // Position 1 is value2, which Entry sets to 22; it has to pass through to the server
        // unchanged.
        EXPECT_EQ(requests[i].value("values").toArray().at(1).toInt(), 22);
    }
    // Each block as the server made it, in order.
    const std::vector<QJsonObject> expected = dump.Of("expect", "block");
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordedBlock& b = recorder.blocks[i];
        EXPECT_EQ(b.kind, static_cast<uint32_t>(expected[i].value("kind").toInt()));
        EXPECT_EQ(b.code, expected[i].value("code").toString().toStdString());
        EXPECT_EQ(b.type, static_cast<uint32_t>(expected[i].value("type").toInt()));
        EXPECT_EQ(b.count, static_cast<uint32_t>(expected[i].value("count").toInt()));
        EXPECT_EQ(b.length, static_cast<uint32_t>(expected[i].value("length").toInt()));
        EXPECT_EQ(b.data, QuoteServerDump::Hex(expected[i].value("data")));
    }

    // The same requests again: everything was delivered, nothing is asked.
    session.SendHostRequests(reinterpret_cast<const DriverRequestBlock*>(block.data()));
    // Gives a request sent by mistake time to reach the server and its dump before they are
    // counted.
    nettest::Drain(300);
    EXPECT_EQ(Dump().Of("event", "request").size(), asked.size());
}

TEST_F(FeedSessionLoopbackTest, CompletionsRunWithTheReplysResult)
{
    Start({});
    ASSERT_TRUE(RunUntil([&] { return session.IsLoggedIn(); }));
    std::vector<std::pair<uint32_t, uint32_t>> done;
    // A request packet made by hand: four head words of 16 bytes, the type at 16 and the code at
    // 18. The fourth head word, the serial, stays 0 here, and QueuePacket returns the one it used.
    std::vector<uint8_t> request(38);
    const uint32_t head[4] = {38, 0, kCommandRequest, 0};
    std::memcpy(request.data(), head, sizeof head);
    const uint16_t type = 10032;
    std::memcpy(&request[16], &type, 2);
    std::memcpy(&request[18], "SH600000", 8);
    const uint32_t serial =
        session.QueuePacket(request.data(), [&](uint32_t s, uint32_t r) { done.emplace_back(s, r); });
    ASSERT_NE(serial, 0u);
    // The packet is only queued until now; the flush hands it to the connection.
    session.FlushSendQueue();
    ASSERT_TRUE(RunUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done[0], std::make_pair(serial, 0u)); // the 1021 reply's result
    EXPECT_TRUE(Dump().Of("event", "request").at(0).value("awaits").toBool());
    // A completion runs once and is then forgotten.
    EXPECT_EQ(session.PendingCompletions(), 0u);

    // Another command of that serial calls with 3; a packet that says no
    // completion is looked up calls nothing.
    const uint32_t second = session.QueuePacket(request.data(), [&](uint32_t s, uint32_t r) { done.emplace_back(s, r); });
    // The second request is queued but never flushed here, and the event loop does not run again,
    // so this reply is the only one that can carry its serial.
    std::vector<uint8_t> reply(30, 0);
    // The 0x20 in the second word tells the session not to look for a completion, though the
    // serial matches one that waits.
    const uint32_t replyHead[4] = {30, 0x20, kCommandData, second};
    std::memcpy(reply.data(), replyHead, sizeof replyHead);
    session.DispatchPacket(reply.data(), reply.size());
    EXPECT_EQ(done.size(), 1u);
    // Byte 4 is the low byte of that second word, so clearing it removes 0x20 and leaves the rest
    // of the packet as it was.
    reply[4] = 0;
    session.DispatchPacket(reply.data(), reply.size());
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], std::make_pair(second, 3u));
}

TEST_F(FeedSessionLoopbackTest, NoticesArrive)
{
    Start({"--notices"});
    const auto expectedCount = [&] { return Dump().Of("expect", "notice").size(); };
    // Both counts are awaited, since the dump may show the notices before the host has them or
    // after.
    ASSERT_TRUE(RunUntil([&] { return expectedCount() == 2 && recorder.notices.size() == 2; }));
    const std::vector<QJsonObject> expected = Dump().Of("expect", "notice");
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder.notices[i].subKind, expected[i].value("sub").toInt());
        EXPECT_EQ(recorder.notices[i].packed, static_cast<uint32_t>(expected[i].value("packed").toInt()));
        EXPECT_EQ(recorder.notices[i].text, QuoteServerDump::Hex(expected[i].value("text")));
        // The host must find a zero byte right behind the text, as it may read it as a C string.
        EXPECT_TRUE(recorder.notices[i].zeroAfter);
    }
}

TEST_F(FeedSessionLoopbackTest, FramingFaultsEndInACleanReconnect)
{
    // The lengths 0, 3, 8 and 15 are all below the 16-byte head, 15 by a single byte, and 2097153
    // is one byte above 2 MiB.
    const char* faults[] = {"close-mid-frame", "bad-length:0",   "bad-length:3", "bad-length:8",
                            "bad-length:15",   "bad-length:2097153", "junk",     "stall"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        recorder.blocks.clear();
        recorder.latest.clear();
        recorder.logins.clear();
        observer.lost = 0;
        FeedSession::Timings t;
        t.reconnectDelaySeconds = 1;
        // A stalled server sends nothing and closes nothing, so only the idle limit can end that
        // connection. One second makes it pass quickly, and the other faults keep a long limit so
        // that it cannot be what ends them.
        t.idleLimitSeconds = std::string(fault) == "stall" ? 1 : 56;
        session.SetTimings(t);
        Start({"--markets", "1000", "--securities", "5", "--deltas", "0", "--fault", fault});
        // The first connection logs in before its fault, so two logins mean the session has come
        // back on its own.
        ASSERT_TRUE(RunUntil([&] { return recorder.logins.size() == 2 && ReportsMatchServer(); }, 20000));
        EXPECT_EQ(Connections(), 2u);
        EXPECT_GE(observer.lost, 1);
        EXPECT_TRUE(observer.Saw("连接被断开.准备自动重连..."));
        // Only the good connection's quotes reached the host.
        EXPECT_EQ(recorder.OfKind(DRIVER_DATA_REPORT).size(), 1u);
        EXPECT_TRUE(recorder.notices.empty());
        // A broken frame costs the connection and is not counted as a dropped packet; the two ways
        // of failing stay apart.
        EXPECT_EQ(session.Drops().Total(), 0u);
        // Ends the link before the next round replaces the server, which the session would
        // otherwise take for a loss and answer with a reconnect.
        session.Disconnect();
    }
}

TEST_F(FeedSessionLoopbackTest, PacketsDamagedInsideWholeFramesAreDroppedAndTheConnectionServesOn)
{
    // The server sends the damaged packet after its login reply and pushes
    // nothing on that connection; it still answers requests.
    const char* faults[] = {"oversize", "notice-overrun", "short-packet"};
    std::vector<std::string> lines;
    session.Drops().SetSink([&](const std::string& line) { lines.push_back(line); });
    // The session's total runs on across connections, so each round expects one more than the
    // round before.
    uint64_t dropped = 0;
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        recorder.blocks.clear();
        observer.lost = 0;
        Start({"--realistic", "--markets", "1000", "--securities", "5", "--fault", fault});
        ASSERT_TRUE(RunUntil([&] { return session.Drops().Total() == dropped + 1; }));
        ++dropped;
        ASSERT_TRUE(session.IsLoggedIn());
        // The pushes stay out on this connection, so an answered request is the proof that it
        // still works in both directions.
        const std::vector<uint8_t> block = RequestBlock(0, {Entry("SH600000", 1)});
        session.SendHostRequests(reinterpret_cast<const DriverRequestBlock*>(block.data()));
        ASSERT_TRUE(RunUntil([&] { return !recorder.OfKind(DRIVER_DATA_DAY).empty(); }));
        EXPECT_EQ(recorder.OfKind(DRIVER_DATA_DAY)[0]->data,
                  QuoteServerDump::Hex(Dump().Of("expect", "block").at(0).value("data")));
        EXPECT_TRUE(recorder.notices.empty());
        EXPECT_EQ(Connections(), 1u);
        EXPECT_EQ(observer.lost, 0);
        session.Disconnect();
    }
    // One line for the first drop; the others came within the minute.
    ASSERT_EQ(lines.size(), 1u);
    // The logged packet is that of the first round, "oversize", which damages a quote packet.
    EXPECT_NE(lines[0].find("command 1019, type 11051"), std::string::npos) << lines[0];
}

TEST_F(FeedSessionLoopbackTest, QuotesFlowOnAcrossPacketsWithAnImpossibleSizeWord)
{
    std::vector<std::string> lines;
    session.Drops().SetSink([&](const std::string& line) { lines.push_back(line); });
    Start({"--markets", "1000,2000", "--securities", "20", "--deltas", "6", "--bad-size-word"});
    ASSERT_TRUE(RunUntil([&] { return ReportsMatchServer(); }, 20000));
    // Each of the 6 rounds of deltas brings one packet that cannot be taken. The good packets
    // between them break the run, so the connection is never given up.
    EXPECT_EQ(session.Drops().Total(), 6u);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Connections(), 1u);
    EXPECT_EQ(observer.lost, 0);
    // Every block the host got came from a packet that was taken: the
    // complete one and the deltas of each group.
    EXPECT_EQ(recorder.OfKind(DRIVER_DATA_REPORT).size(), 2u * 7);
}

TEST_F(FeedSessionLoopbackTest, PacketLargerThanOneBlockChangesNothingAndTheDeltasAfterItFit)
{
    Start({"--realistic", "--markets", "1000", "--securities", "40", "--deltas", "5", "--over-capacity"});
    // The host ends with what the server's own store decodes to, and nothing
    // of the packet it refused.
    ASSERT_TRUE(RunUntil([&] { return ReportsMatchServer(); }, 30000));
    EXPECT_EQ(session.Drops().Total(), 1u);
    EXPECT_EQ(session.Quotes().RecordCount(1000), 42u); // 40 securities and the two indexes
    // No record of the refused packet (all named 批量测试) ever reached the host.
    const char junkName[] = "\xC5\xFA\xC1\xBF\xB2\xE2\xCA\xD4";
    for (const RecordedBlock* b : recorder.OfKind(DRIVER_DATA_REPORT)) {
        EXPECT_LE(b->count, 42u);
        // Steps from record to record and stops before an incomplete one at the end, so the
        // comparison stays inside the block.
        for (size_t at = 0; at + sizeof(RCV_REPORT_STRUCTEx) <= b->data.size(); at += sizeof(RCV_REPORT_STRUCTEx))
            EXPECT_NE(std::memcmp(b->data.data() + at + offsetof(RCV_REPORT_STRUCTEx, name), junkName, 8), 0);
    }
    EXPECT_EQ(Connections(), 1u);
}

TEST_F(FeedSessionLoopbackTest, APeerSendingNothingButPacketsThatCannotBeTakenIsConnectedAgain)
{
    // No market: each round is one packet with an impossible size word.
    Start({"--deltas", "1000", "--bad-size-word"});
    // At least two and not exactly two: the next connection gets the same packets and may be given
    // up in its turn before the login is seen.
    ASSERT_TRUE(RunUntil([&] { return Connections() >= 2 && session.IsLoggedIn(); }, 20000));
    EXPECT_TRUE(observer.Saw("连接被断开.准备自动重连..."));
    // The run has to reach its full length on one connection before that is given up, so the total
    // cannot be lower.
    EXPECT_GE(session.Drops().Total(), DroppedPackets::kLostAfterInARow);
    EXPECT_TRUE(recorder.OfKind(DRIVER_DATA_REPORT).empty());
}

TEST_F(FeedSessionLoopbackTest, LoginReplyThatCannotBeReadMakesTheConnectionAnew)
{
    // The first connection's login reply lacks its second word; the next one's is whole.
    std::atomic<int> replies{0};
    nettest::LoopbackServer peer([&](nettest::PeerConnection& c) {
        // An empty read means the client went away before sending its 76-byte login, so no reply
        // is counted.
        if (c.Read(76).empty())
            return;
        const bool whole = replies++ > 0;
        // A whole reply is the 16-byte head and two words, 24 bytes. The short one ends at 20, and
        // its length word says 20 as well, so the frame is sound and only the contents are
        // incomplete.
        std::string reply(whole ? 24 : 20, '\0');
        const uint32_t head[4] = {static_cast<uint32_t>(reply.size()), 0x20, kCommandLoginReply, 1};
        std::memcpy(reply.data(), head, sizeof head);
        c.Write(reply);
        // Holds the connection open so that the session is the one to end it; closing here would
        // look like a loss whatever the reply held.
        c.WaitForClose(whole ? 20000 : 5000);
    });
    session.Connect("127.0.0.1", static_cast<uint16_t>(peer.Port()), "test", "test", true);
    ASSERT_TRUE(RunUntil([&] { return session.IsLoggedIn(); }, 20000));
    EXPECT_EQ(peer.Accepted(), 2);
    EXPECT_EQ(session.Drops().Total(), 1u);
    EXPECT_TRUE(observer.Saw("连接被断开.准备自动重连..."));
    session.Disconnect();
}

TEST_F(FeedSessionLoopbackTest, RequestsAfterThePushesStartedAreAnsweredWithTheMinutesUpToNow)
{
    // Each round of deltas moves the quote clock 30 s.
    Start({"--realistic", "--today", "--start", "10:30", "--markets", "1000", "--securities", "5", "--deltas",
           "1000000", "--interval", "0.05", "--step", "30"});
    // 13 blocks are the complete one and 12 deltas, so the quote clock has moved about 6 minutes
    // past 10:30 by the time of the requests.
    ASSERT_TRUE(RunUntil([&] { return recorder.OfKind(DRIVER_DATA_REPORT).size() > 12; }, 20000));
    // Only the records a round changes carry its time.
    uint32_t seenTime = 0;
    for (const auto& [key, report] : recorder.latest) {
        RCV_REPORT_STRUCTEx r;
        std::memcpy(&r, report.data(), sizeof r);
        const uint32_t time = r.time; // a packed field: copied, never bound to a reference
        seenTime = std::max(seenTime, time);
    }
    const std::vector<uint8_t> intraday = RequestBlock(2, {Entry("SH600000", 4)});
    session.SendHostRequests(reinterpret_cast<const DriverRequestBlock*>(intraday.data()));
    const std::vector<uint8_t> day = RequestBlock(0, {Entry("SH600000", 1)});
    session.SendHostRequests(reinterpret_cast<const DriverRequestBlock*>(day.data()));
    // Gives the first block of a type, or null while there is none. Use the pointer before the
    // event loop runs again, as a new delivery may move the blocks.
    const auto ofType = [&](uint32_t type) -> const RecordedBlock* {
        for (const RecordedBlock& b : recorder.blocks)
            if (b.type == type)
                return &b;
        return nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return ofType(11111) && ofType(11121) && ofType(10032); }, 20000));
    const QuoteServerDump dump = Dump();
    for (const QJsonObject& expected : dump.Of("expect", "block")) {
        const RecordedBlock* b = ofType(static_cast<uint32_t>(expected.value("type").toInt()));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->data, QuoteServerDump::Hex(expected.value("data"))) << b->type;
    }
    EXPECT_EQ(ofType(10032)->count, 60u);
    // The minutes run from the open to the minute before the quote's when
    // asked, not to the quote the server started with.
    const RecordedBlock& minutes = *ofType(11111);
    // Both the second minute and count - 1 are read below, so fewer than two records must stop the
    // test here.
    ASSERT_GE(minutes.count, 2u);
    // The time is the first field of a tick entry, so four bytes at each record's start are
    // enough.
    const auto minuteTime = [&](size_t i) {
        uint32_t t;
        std::memcpy(&t, minutes.data.data() + i * sizeof(DriverTickEntry), 4);
        return t;
    };
    // Finds 9:30 China time on the day of the quote. Adding 8 hours before the modulo gives the
    // seconds since local midnight: for 10:36 that is 38160, and taking them off seenTime gives
    // midnight, to which 34200 seconds are added.
    const uint32_t open = seenTime - (seenTime + 8 * 3600) % 86400 + 9 * 3600 + 30 * 60;
    EXPECT_EQ(minuteTime(1), open + 60);
    // seenTime was taken before the request, and the quotes have moved on since, so the last
    // minute may be later. With 10:36:30 seen, it must be 10:35 or after.
    EXPECT_GE(minuteTime(minutes.count - 1), seenTime / 60 * 60 - 60);
    EXPECT_GT(minuteTime(minutes.count - 1), open + 60 * 60); // past 10:30
}

TEST_F(FeedSessionLoopbackTest, ConnectsThroughASocks5Proxy)
{
    nettest::ProxyServer proxy;
    // An empty text means the proxy is running; otherwise it says why not.
    const std::string why = proxy.Start(nettest::ProxyServer::Microsocks, "puser", "ppass");
    ASSERT_TRUE(why.empty()) << why << " (scripts/install-deps installs microsocks)";
    ProxySettings p;
    p.type = ProxySettings::kSocks5;
    p.address = "127.0.0.1";
    p.port = proxy.Port();
    p.verifyUser = 1;
    p.user = "puser";
    p.password = "ppass";
    // Must come before Start, which connects at once.
    session.SetProxy(p);
    Start({"--markets", "2000", "--securities", "4", "--deltas", "1"});
    EXPECT_TRUE(RunUntil([&] { return ReportsMatchServer(); }, 20000));
}

TEST_F(FeedSessionLoopbackTest, ConnectErrorWithoutRetryStops)
{
    // Nothing listens on this port, so the connection is refused straight away and no server is
    // needed.
    const unsigned port = nettest::UnusedPort();
    session.Connect("127.0.0.1", static_cast<uint16_t>(port), "test", "test", false);
    ASSERT_TRUE(RunUntil([&] { return observer.Saw("连接错误:连接被拒绝.连接停止！"); }));
    EXPECT_EQ(session.ConnectionState(), ConnectionSocket::kIdle);
    EXPECT_TRUE(observer.Saw("连接已经断开"));
}

// The host hears how the link stands, in the words the driver's own window
// shows: a refused connection and its stop.
TEST_F(FeedSessionLoopbackTest, TheHostHearsTheLinkStateInWords)
{
    const unsigned port = nettest::UnusedPort();
    session.Connect("127.0.0.1", static_cast<uint16_t>(port), "test", "test", false);
    // The texts here are UTF-8, while the host gets GBK, so the expected text is converted before
    // comparing.
    const std::string stopped = Utf8ToGbk("连接错误:连接被拒绝.连接停止！");
    ASSERT_TRUE(RunUntil([&] {
        return std::find(recorder.links.begin(), recorder.links.end(), stopped) != recorder.links.end();
    }));
    // The wait above has found a text, so the list is not empty and front() may be used.
    EXPECT_EQ(recorder.links.front(), Utf8ToGbk("正在连接..."));
    EXPECT_EQ(recorder.linkStates.front(), DRIVER_LINK_CONNECTING);
    // The states go with the texts: connecting comes first, and the stop leaves the link down as
    // the last thing the host hears.
    EXPECT_EQ(recorder.linkStates.back(), DRIVER_LINK_DOWN);
}

} // namespace
