// Quote packets applied to the store and handed to the host: complete and
// XOR-delta packets, the conversion to the host's records, the replay of one
// market, and packets dropped whole: payloads whose size word is impossible,
// and packets or replays larger than one block.

#include "feedlink/core/HostLink.h"
#include "feedlink/core/PacketHead.h"
#include "feedlink/core/QuoteDecoding.h"
#include "tests/feedlink/HostRecorder.h"
#include "tests/feedlink/WirePackets.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using wire::QuotePacket;
using wire::Record;

constexpr uint16_t kShSzQuotes = 11051;
constexpr uint16_t kFuturesQuotes = 12051;

class QuoteDecodingTest : public ::testing::Test {
protected:
    QuoteDecodingTest() { host.SetCallback(recorder.Descriptor().callback); }

    PacketResult Store(std::vector<uint8_t> packet) { return Decoder().StoreQuotePacket(packet.data(), packet.size()); }
    QuoteDecoder Decoder() { return {store, host, work.get(), kCapacity, changed}; }

    // The latest report the host holds of a security. Its members are packed:
    // the checks read them by value (+field), never by reference.
    RCV_REPORT_STRUCTEx Latest(const std::string& key)
    {
        RCV_REPORT_STRUCTEx r{};
        const auto it = recorder.latest.find(key);
        EXPECT_NE(it, recorder.latest.end()) << key;
        if (it != recorder.latest.end())
            std::memcpy(&r, it->second.data(), sizeof r);
        return r;
    }

    static constexpr size_t kCapacity = 5242880;
    HostRecorder recorder;
    HostLink host;
    QuoteStore store;
    std::unique_ptr<uint8_t[]> work = std::make_unique<uint8_t[]>(kCapacity);
    std::vector<uint16_t> changed;
};

TEST_F(QuoteDecodingTest, CompletePacketIsConvertedFieldByField)
{
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 0, {Record(0, "SH", "600000", 100, 1234),
                                                 Record(1, "SZ", "000001", 1000, 98765)})),
              PacketResult::handled);
    ASSERT_EQ(recorder.blocks.size(), 1u);
    const RecordedBlock& b = recorder.blocks[0];
    EXPECT_EQ(b.kind, DRIVER_DATA_REPORT);
    EXPECT_EQ(b.count, 2u);
    EXPECT_EQ(b.type, kShSzQuotes);
    EXPECT_EQ(b.code, "");

    const RCV_REPORT_STRUCTEx sz = Latest("SZ000001");
    EXPECT_EQ(+sz.size, 158);
    EXPECT_EQ(+sz.time, 1700000001u);
    EXPECT_STREQ(sz.code, "000001");
    EXPECT_STREQ(sz.name, "NAME");
    EXPECT_FLOAT_EQ(+sz.newPrice, 98.765f);
    EXPECT_FLOAT_EQ(+sz.lastClose, 98.755f);
    EXPECT_FLOAT_EQ(+sz.high, 98.785f);
    EXPECT_FLOAT_EQ(+sz.volume, 1007.0f);
    EXPECT_FLOAT_EQ(+sz.amount, 12345.5f);
    EXPECT_FLOAT_EQ(+sz.buyPrice[2], 98.762f);
    EXPECT_FLOAT_EQ(+sz.sellPrice5, 98.770f);
    EXPECT_FLOAT_EQ(+sz.sellVolume4, 204.0f);
    EXPECT_FLOAT_EQ(+Latest("SH600000").newPrice, 12.34f);
}

TEST_F(QuoteDecodingTest, DeltasChangeFieldsByTheirXor)
{
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 0, {Record(0, "SH", "600000", 100, 1000)})), PacketResult::handled);
    QuoteWireRecord delta{};
    delta.slot = 0;
    delta.newPrice = 1000 ^ 1050;
    // A delta beyond the stored records creates its slot with the delta's own values.
    QuoteWireRecord fresh = Record(5, "SZ", "000005", 100, 777);
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 1, {delta, fresh, delta})), PacketResult::handled);
    ASSERT_EQ(recorder.blocks.size(), 2u);
    // The same slot twice is delivered twice; the second XOR takes it back.
    EXPECT_EQ(recorder.blocks[1].count, 3u);
    EXPECT_FLOAT_EQ(+Latest("SH600000").newPrice, 10.0f);
    EXPECT_FLOAT_EQ(+Latest("SZ000005").newPrice, 7.77f);
    ASSERT_EQ(store.RecordCount(1000), 6u);
    EXPECT_EQ(+store.Group(1000)->at(5).slot, 5);

    // A delta whose words are all zero but the slot changes nothing and is still delivered.
    QuoteWireRecord none{};
    none.slot = 5;
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 1, {none})), PacketResult::handled);
    ASSERT_EQ(recorder.blocks.size(), 3u);
    EXPECT_EQ(recorder.blocks[2].count, 1u);
    EXPECT_FLOAT_EQ(+Latest("SZ000005").newPrice, 7.77f);
}

TEST_F(QuoteDecodingTest, CompletePacketReplacesItsGroupOnly)
{
    Store(QuotePacket(kShSzQuotes, 0, {Record(0, "SH", "600000", 100, 1000), Record(9, "SH", "600009", 100, 1000)}));
    Store(QuotePacket(kFuturesQuotes, 0, {Record(0, "SQ", "CU2401", 10, 1000)}));
    Store(QuotePacket(kShSzQuotes, 0, {Record(3, "SH", "600003", 100, 1000)}));
    EXPECT_EQ(store.RecordCount(1000), 4u); // shrunk to the highest slot + 1
    EXPECT_EQ(store.RecordCount(2000), 1u);
    EXPECT_EQ(store.GroupCount(), 2u);
    EXPECT_EQ(store.NextGroup(0), 1000u);
    EXPECT_EQ(store.NextGroup(1000), 2000u);
    EXPECT_EQ(store.NextGroup(2000), 0u);
    QuoteListEntry e;
    ASSERT_TRUE(store.RecordAt(4, e));
    EXPECT_EQ(e.group, 2000u);
    EXPECT_EQ(std::string(e.code, 8), "SQCU2401");
    EXPECT_FALSE(store.RecordAt(5, e));
}

TEST_F(QuoteDecodingTest, PacketsThatChangeNothingDeliverNothing)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
        PacketResult result;
    };
    std::vector<uint8_t> corrupt = wire::QuotePacket(kShSzQuotes, 0, {Record(0, "SH", "600000", 100, 1)});
    for (size_t i = 40; i < corrupt.size(); ++i)
        corrupt[i] ^= 0x5A;
    const Case cases[] = {
        {"record mode 2", QuotePacket(kShSzQuotes, 2, {Record(0, "SH", "600000", 100, 1)}), PacketResult::handled},
        {"data code 6", QuotePacket(11061, 0, {Record(0, "SH", "600000", 100, 1)}), PacketResult::handled},
        {"no payload", QuotePacket(kShSzQuotes, 0, std::vector<uint8_t>{}), PacketResult::handled},
        {"only zero records", QuotePacket(kShSzQuotes, 1, {QuoteWireRecord{}}), PacketResult::handled},
        {"length not a multiple of 132", QuotePacket(kShSzQuotes, 0, PackPayload(std::vector<uint8_t>(131, 1))),
         PacketResult::dropped},
        {"empty unpacked payload", QuotePacket(kShSzQuotes, 0, PackPayload({})), PacketResult::dropped},
        {"corrupt stream", corrupt, PacketResult::dropped},
        {"divisor 0", QuotePacket(kShSzQuotes, 0, {Record(0, "SH", "600000", 0, 1)}), PacketResult::handled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Store(c.packet), c.result);
        EXPECT_TRUE(recorder.blocks.empty());
    }
}

TEST_F(QuoteDecodingTest, PayloadsWithAnImpossibleSizeWordAreDroppedAndChangeNothing)
{
    const std::vector<QuoteWireRecord> two = {Record(0, "SH", "600000", 100, 5), Record(1, "SZ", "000001", 100, 6)};
    std::vector<uint8_t> tooLarge = PackPayload(wire::RecordBytes(two));
    wire::Put32(tooLarge, 0, kCapacity + 1 + 9);
    std::vector<uint8_t> belowHead = tooLarge;
    wire::Put32(belowHead, 0, 8);
    // One record claimed where the stream carries two: cut at the claim, the
    // packet would replace the group with its first record alone.
    std::vector<uint8_t> lessThanCarried = tooLarge;
    wire::Put32(lessThanCarried, 0, 9 + sizeof(QuoteWireRecord));
    std::vector<uint8_t> moreThanCarried = tooLarge;
    wire::Put32(moreThanCarried, 0, 9 + 3 * sizeof(QuoteWireRecord));
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
    };
    const Case cases[] = {
        {"more than the room", QuotePacket(kShSzQuotes, 0, tooLarge)},
        {"below the wrapper's head", QuotePacket(kShSzQuotes, 0, belowHead)},
        {"less than the stream carries", QuotePacket(kShSzQuotes, 0, lessThanCarried)},
        {"more than the stream carries", QuotePacket(kShSzQuotes, 0, moreThanCarried)},
        {"payload shorter than its head", QuotePacket(kShSzQuotes, 0, std::vector<uint8_t>{1, 2, 3})},
        {"packet shorter than its head", wire::Packet(1019, 27)},
    };
    Store(QuotePacket(kShSzQuotes, 0, {Record(0, "SH", "600000", 100, 1)}));
    const std::vector<QuoteWireRecord> before = *store.Group(1000);
    recorder.blocks.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsDropped(Store(c.packet)));
        EXPECT_TRUE(recorder.blocks.empty());
        ASSERT_EQ(store.RecordCount(1000), before.size());
        EXPECT_EQ(std::memcmp(store.Group(1000)->data(), before.data(), sizeof(QuoteWireRecord)), 0);
    }
    // The size word read right, the same payload is taken.
    EXPECT_EQ(Store(QuotePacket(kShSzQuotes, 0, two)), PacketResult::handled);
    EXPECT_EQ(store.RecordCount(1000), 2u);
}

// A packet of `count` records of the SZ market, slots from 0.
std::vector<QuoteWireRecord> Records(size_t count, uint32_t price)
{
    std::vector<QuoteWireRecord> records;
    for (size_t i = 0; i < count; ++i)
        records.push_back(Record(static_cast<uint16_t>(i), "SZ", "000001", 100, price + static_cast<uint32_t>(i)));
    return records;
}

TEST_F(QuoteDecodingTest, PacketLargerThanOneBlockIsRefusedWhole)
{
    // Exactly what one block holds is taken and handed over as one block.
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 0, Records(kReportsPerBlock, 1000))), PacketResult::handled);
    ASSERT_EQ(recorder.blocks.size(), 1u);
    EXPECT_EQ(recorder.blocks[0].count, kReportsPerBlock);
    const std::vector<QuoteWireRecord> before = *store.Group(1000);

    // One record more, complete or as deltas: nothing changes and nothing is
    // handed over, so the deltas made against the store as it was still fit.
    QuoteWireRecord step{};
    step.newPrice = 1000 ^ 2000;
    for (uint16_t mode : {uint16_t{0}, uint16_t{1}}) {
        SCOPED_TRACE(mode);
        std::vector<QuoteWireRecord> over = mode == 0 ? Records(kReportsPerBlock + 1, 5000)
                                                      : std::vector<QuoteWireRecord>(kReportsPerBlock + 1, step);
        EXPECT_EQ(Store(QuotePacket(kShSzQuotes, mode, over)), PacketResult::dropped);
        EXPECT_EQ(recorder.blocks.size(), 1u);
        ASSERT_EQ(store.RecordCount(1000), before.size());
        EXPECT_EQ(std::memcmp(store.Group(1000)->data(), before.data(), before.size() * sizeof(QuoteWireRecord)), 0);
    }
    step.slot = 0;
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 1, {step})), PacketResult::handled);
    EXPECT_FLOAT_EQ(+Latest("SZ000001").newPrice, 20.0f);
}

TEST_F(QuoteDecodingTest, ReplayGivesEachSecurityOfOneMarketOnce)
{
    Store(QuotePacket(kShSzQuotes, 0, {Record(0, "SH", "600000", 100, 1), Record(1, "SZ", "000001", 100, 2),
                                       Record(2, "SZ", "000002", 100, 3), Record(4, "SH", "600004", 100, 4)}));
    recorder.blocks.clear();
    recorder.latest.clear();
    Decoder().ReplayQuotes(MarketWord('S', 'Z'));
    ASSERT_EQ(recorder.blocks.size(), 1u);
    EXPECT_EQ(recorder.blocks[0].count, 2u);
    EXPECT_EQ(recorder.blocks[0].type, 0u);
    EXPECT_EQ(recorder.latest.size(), 2u);
    EXPECT_EQ(recorder.latest.count("SZ000001"), 1u);
    EXPECT_EQ(recorder.latest.count("SZ000002"), 1u);
    // A market with nothing stored, and a market of no group, give nothing.
    Decoder().ReplayQuotes(MarketWord('S', 'Q'));
    Decoder().ReplayQuotes(MarketWord('X', 'X'));
    EXPECT_EQ(recorder.blocks.size(), 1u);
}

TEST_F(QuoteDecodingTest, ReplayLargerThanOneBlockIsRefusedWhole)
{
    // Two packets that each fit grow the group past what one block holds.
    std::vector<QuoteWireRecord> records = Records(65536, 1000);
    const std::vector<QuoteWireRecord> first(records.begin(), records.begin() + 32768);
    const std::vector<QuoteWireRecord> second(records.begin() + 32768, records.end());
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 0, first)), PacketResult::handled);
    ASSERT_EQ(Store(QuotePacket(kShSzQuotes, 1, second)), PacketResult::handled);
    recorder.blocks.clear();
    EXPECT_FALSE(Decoder().ReplayQuotes(MarketWord('S', 'Z')));
    EXPECT_TRUE(recorder.blocks.empty());
    // A market with nothing stored is no refusal.
    EXPECT_TRUE(Decoder().ReplayQuotes(MarketWord('S', 'H')));
}

} // namespace
