// Live data from end to end: the real program with its driver against the
// loopback quote server in a fresh data folder. The master list fills from
// the server's quotes, every security's realtime record and its ticks of the
// day land in report.dat, today's minute bars build from those ticks, the
// history asked for lands in Day.Dat, Min5.Dat and Min1.Dat, and a restart
// finds all of it as it was. What the stores hold is read with the program's
// own readers and compared with what the server says it sent.

#include "tests/e2e/LiveStores.h"
#include "tests/support/TempDir.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace livestores;

// The securities whose history the run asks for.
const std::vector<std::string> kCharted = {"SH600000", "SZ000002"};
// The server's wire types of the bar replies, by the history file they fill.
const std::map<std::string, uint32_t> kBarTypes = {{"Day.Dat", 10032}, {"Min5.Dat", 10022}, {"Min1.Dat", 10012}};
constexpr uint32_t kMinuteType = 11111; // today's minutes of the SH/SZ group

std::vector<SHisData> BarsOf(const std::string& bytes)
{
    std::vector<SHisData> bars(bytes.size() / sizeof(SHisData));
    std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(SHisData));
    return bars;
}

bool SameBars(const std::vector<SHisData>& a, const std::vector<SHisData>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SHisData)) == 0);
}

class LiveDataTest : public ::testing::Test {
protected:
    TempDir m_dumpFolder;
    const std::string m_dump = m_dumpFolder.File("sent.jsonl");
};

TEST_F(LiveDataTest, QuotesTicksAndHistoryReachTheStoresAndSurviveARestart)
{
    // Quotes of today from 10:00 on, a minute apart, and history in the
    // host's bar form.
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "12", "--deltas", "4", "--step", "60", "--today", "--start", "10:00",
                               "--realistic", "--dump", m_dump});
    ASSERT_NE(terminal.Port(), 0);
    // Ended once the quotes of the server's last round (4 rounds, 60 s
    // apart) came in and the history asked for (every second) is stored,
    // with the morning's minutes before the first quote of 10:00.
    const ServerDump atStart = ReadDump(m_dump);
    const uint32_t firstRound = LastRoundTime(atStart, 0, 60), lastRound = LastRoundTime(atStart, 4, 60);
    ASSERT_GT(firstRound, 0u);
    std::string keys = "{known:SZ399001}{until:quotetime:" + std::to_string(lastRound) + "}";
    for (const std::string& code : kCharted)
        keys += "{until:history:" + code + "}{until:ticks:" + code + ":" + std::to_string(firstRound) + "}";
    const TerminalRun live = terminal.Run(600, {{"MORAINE_REQUEST_HISTORY", kCharted[0] + "," + kCharted[1]},
                                                {"MORAINE_TYPE_KEYS", keys + "{end}"}});
    ASSERT_EQ(live.status, 0) << live.output;

    const ServerDump sent = ReadDump(m_dump);
    ASSERT_EQ(sent.connections, 1) << live.output;
    ASSERT_EQ(sent.quotes.size(), 12u + 2u); // and the two market indexes
    const StoreContents stored = ReadStores(terminal.DataRoot());
    EXPECT_TRUE(stored.messages.empty()) << stored.messages.front();

    // The master list holds every security the server quoted, by its name,
    // and each one's realtime record is the server's last quote.
    for (const auto& [code, quote] : sent.quotes) {
        SCOPED_TRACE(code);
        ASSERT_EQ(stored.names.count(code), 1u);
        EXPECT_EQ(stored.names.at(code), quote.name);
        ASSERT_EQ(stored.records.count(code), 1u);
        const std::vector<float>& r = stored.records.at(code);
        EXPECT_EQ(RecordTime(r), quote.time);
        EXPECT_EQ(r[REAL_PREVCLOSE], quote.prevClose);
        EXPECT_EQ(r[REAL_OPEN], quote.open);
        EXPECT_EQ(r[REAL_HIGH], quote.high);
        EXPECT_EQ(r[REAL_LOW], quote.low);
        EXPECT_EQ(r[REAL_LAST], quote.last);
        EXPECT_EQ(r[REAL_VOLUME], quote.volume);
        EXPECT_EQ(r[REAL_AMOUNT], quote.amount);

        // The day's ticks: all of today, in time order, the volume never
        // going back, the last one the last quote.
        ASSERT_EQ(stored.ticks.count(code), 1u);
        const std::vector<STickData>& ticks = stored.ticks.at(code);
        ASSERT_FALSE(ticks.empty());
        for (size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_EQ(ChinaDayOf(ticks[i].time), ChinaDayOf(quote.time)) << i;
            if (i > 0) {
                EXPECT_GT(ticks[i].time, ticks[i - 1].time) << i;
                EXPECT_GE(ticks[i].volume, ticks[i - 1].volume) << i;
            }
        }
        EXPECT_EQ(ticks.back().volume, quote.volume);
        EXPECT_EQ(ticks.back().price, quote.last);

        // Today's 1-minute bars from those ticks: in time order, every tick's
        // volume in one of them, the last close the last price.
        const std::vector<SHisData>& bars = stored.todayBars.at(code);
        ASSERT_FALSE(bars.empty());
        float volume = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(ChinaDayOf(bars[i].time), ChinaDayOf(quote.time)) << i;
            EXPECT_EQ(bars[i].time % 60, 0u) << i;
            if (i > 0) {
                EXPECT_GT(bars[i].time, bars[i - 1].time) << i;
            }
            EXPECT_LE(bars[i].low, bars[i].high) << i;
            volume += bars[i].volume;
        }
        EXPECT_FLOAT_EQ(volume, quote.volume);
        EXPECT_EQ(bars.back().close, quote.last);
    }

    // The charted securities: their minutes of the morning came before the
    // first quote and are in the ticks; their history is in the files as sent.
    for (const std::string& code : kCharted) {
        SCOPED_TRACE(code);
        const auto minutes = sent.blocks.find({code, kMinuteType});
        ASSERT_NE(minutes, sent.blocks.end());
        const std::string& first = minutes->second;
        ASSERT_GE(first.size(), 52u * 2);
        // The block's head entry, then one 52-byte entry per minute.
        EXPECT_EQ(stored.ticks.at(code).front().time, At<uint32_t>(first, 52));
        EXPECT_EQ(stored.ticks.at(code).front().price, At<float>(first, 56));
        for (const auto& [file, type] : kBarTypes) {
            SCOPED_TRACE(file);
            const auto block = sent.blocks.find({code, type});
            ASSERT_NE(block, sent.blocks.end());
            const std::vector<SHisData> bars = BarsOf(block->second);
            ASSERT_FALSE(bars.empty());
            const std::vector<SHisData>& got = stored.history.at({code, file});
            EXPECT_TRUE(SameBars(got, bars)) << got.size() << " bars stored, " << bars.size() << " sent";
        }
    }
    // Nothing was asked for the others.
    EXPECT_TRUE(stored.history.at({"SH600002", "Day.Dat"}).empty());

    // A restart without the server reads everything back as it was.
    terminal.SetAutoConnect(false);
    const TerminalRun restart = terminal.Run(600, {{"MORAINE_TYPE_KEYS", "{until:window:window}{end}"}});
    ASSERT_EQ(restart.status, 0) << restart.output;
    EXPECT_EQ(ReadDump(m_dump).connections, 1);
    const StoreContents again = ReadStores(terminal.DataRoot());
    EXPECT_TRUE(again.messages.empty()) << again.messages.front();
    EXPECT_EQ(again.codes, stored.codes);
    EXPECT_EQ(again.names, stored.names);
    EXPECT_EQ(again.records, stored.records);
    ASSERT_EQ(again.ticks.size(), stored.ticks.size());
    for (const auto& [code, ticks] : stored.ticks) {
        ASSERT_EQ(again.ticks.at(code).size(), ticks.size()) << code;
        EXPECT_EQ(std::memcmp(again.ticks.at(code).data(), ticks.data(), ticks.size() * sizeof(STickData)), 0) << code;
    }
    for (const auto& [key, bars] : stored.history)
        EXPECT_TRUE(SameBars(again.history.at(key), bars)) << key.first << " " << key.second;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(terminal.File("Data")))
        EXPECT_NE(entry.path().extension(), ".bad") << entry.path();
}

} // namespace
