// Packets dropped whole while the connection stays: counted, logged at most
// once a minute with the count since the last line, and a run of them in a
// row taken for a lost peer.

#include "feedlink/core/DroppedPackets.h"
#include "tests/feedlink/WirePackets.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::seconds;

class DroppedPacketsTest : public ::testing::Test {
protected:
    DroppedPacketsTest()
    {
        drops.SetClock([this] { return now; });
        drops.SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    bool Count(PacketResult r) { return drops.Count(r, quote.data(), quote.size()); }

    std::chrono::steady_clock::time_point now{seconds(1000)};
    std::vector<std::string> lines;
    DroppedPackets drops;
    std::vector<uint8_t> quote = [] {
        std::vector<uint8_t> p = wire::Packet(1019, 40);
        wire::Put16(p, 16, 11051);
        return p;
    }();
};

TEST_F(DroppedPacketsTest, FirstDropIsLoggedAtOnceTheRestAtMostOnceAMinute)
{
    EXPECT_FALSE(Count(PacketResult::dropped));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "feedlink: packet dropped (command 1019, type 11051, 40 bytes: its payload does not decode "
                        "into the room for it)");
    for (int i = 0; i < 5; ++i) {
        now += seconds(10);
        Count(PacketResult::handled);
        Count(i % 2 ? PacketResult::dropped : PacketResult::malformed);
    }
    EXPECT_EQ(lines.size(), 1u); // 50 s after the first line
    now += seconds(10);
    Count(PacketResult::malformed);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "feedlink: 6 packets dropped since the last line, the latest (command 1019, type 11051, "
                        "40 bytes: a length in it does not fit the packet)");
    EXPECT_EQ(drops.Total(), 7u);
}

TEST_F(DroppedPacketsTest, ARunOfDropsInARowTakesThePeerForLost)
{
    // Handled packets in between break the run, however many drops there are.
    for (unsigned i = 0; i < 3 * DroppedPackets::kLostAfterInARow; ++i) {
        EXPECT_FALSE(Count(PacketResult::dropped));
        EXPECT_FALSE(Count(PacketResult::handled));
    }
    for (unsigned i = 1; i < DroppedPackets::kLostAfterInARow; ++i)
        ASSERT_FALSE(Count(PacketResult::dropped)) << i;
    // A new connection starts a new run.
    drops.NewConnection();
    for (unsigned i = 1; i < DroppedPackets::kLostAfterInARow; ++i)
        ASSERT_FALSE(Count(PacketResult::dropped)) << i;
    EXPECT_TRUE(Count(PacketResult::malformed));
    EXPECT_EQ(lines.back(), "feedlink: 32 packets dropped in a row: the connection is made again");
    EXPECT_EQ(drops.InARow(), 0u);
}

} // namespace
