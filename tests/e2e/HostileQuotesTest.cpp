// The real program against the loopback server's hostile quote modes: a
// flood of new codes past what a market's files hold, and a replay of
// records stamped with an earlier day. The stores are read back afterwards:
// the master list holds only the server's own securities, their records
// are the server's last quotes of today (the quotes went on after the flood
// or the replay), and report.dat gave entries only to the securities quoted
// today.

#include "tests/e2e/LiveStores.h"
#include "tests/support/TempDir.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace livestores;

// Entries in use of a market's report.dat, from its header.
int RealtimeEntriesInUse(const std::string& root, const std::string& market)
{
    std::ifstream in(root + "/Data/" + market + "/report.dat", std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return -1;
    return head[10] | (head[11] << 8);
}

class HostileQuotesTest : public ::testing::TestWithParam<std::vector<std::string>> {
protected:
    TempDir m_dumpFolder;
    const std::string m_dump = m_dumpFolder.File("sent.jsonl");
};

TEST_P(HostileQuotesTest, OnlyTheServersSecuritiesAreStoredWithTheirQuotesOfToday)
{
    std::vector<std::string> args = {"--markets", "1000", "--securities", "12", "--deltas", "4", "--step", "60",
                                     "--today", "--start", "10:00", "--realistic", "--dump", m_dump};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    LoopbackTerminal terminal(args);
    ASSERT_NE(terminal.Port(), 0);
    // Ended once the quotes of the server's last round (4 rounds, 60 s
    // apart) came in, after the flood or the replay.
    const uint32_t lastRound = LastRoundTime(ReadDump(m_dump), 4, 60);
    ASSERT_GT(lastRound, 240u);
    const TerminalRun run = terminal.Run(
        600, {{"MORAINE_TYPE_KEYS", "{known:SZ399001}{until:quotetime:" + std::to_string(lastRound) + "}{end}"}});
    ASSERT_EQ(run.status, 0) << run.output;

    const ServerDump sent = ReadDump(m_dump);
    ASSERT_EQ(sent.connections, 1) << run.output;
    ASSERT_EQ(sent.quotes.size(), 12u + 2u);
    const StoreContents stored = ReadStores(terminal.DataRoot());
    EXPECT_TRUE(stored.messages.empty()) << stored.messages.front();

    std::set<std::string> expectedCodes, storedCodes(stored.codes.begin(), stored.codes.end());
    std::map<std::string, int> quotedPerMarket;
    for (const auto& [code, quote] : sent.quotes) {
        expectedCodes.insert(code);
        ++quotedPerMarket[code.substr(0, 2)];
    }
    EXPECT_EQ(storedCodes, expectedCodes);
    for (const auto& [code, name] : stored.names)
        EXPECT_NE(name, "批量测试") << code;

    // The known securities took every quote after the flood or replay.
    for (const auto& [code, quote] : sent.quotes) {
        SCOPED_TRACE(code);
        ASSERT_EQ(stored.records.count(code), 1u);
        const std::vector<float>& r = stored.records.at(code);
        EXPECT_EQ(RecordTime(r), quote.time);
        EXPECT_EQ(r[REAL_LAST], quote.last);
        EXPECT_EQ(r[REAL_VOLUME], quote.volume);
    }
    // An entry for each security quoted today, and none else.
    for (const auto& [market, count] : quotedPerMarket)
        EXPECT_EQ(RealtimeEntriesInUse(terminal.DataRoot(), market), count) << market;
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileQuotesTest,
                         ::testing::Values(std::vector<std::string>{"--flood", "33200"},
                                           std::vector<std::string>{"--replay-earlier", "2000"}),
                         [](const auto& info) { return info.param[0] == "--flood" ? std::string("Flood") : std::string("EarlierDayReplay"); });

} // namespace
