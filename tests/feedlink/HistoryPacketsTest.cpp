// Minutes and ticks, history bars and single-security values, fragmented
// information payloads and notices, as the host receives them.

#include "feedlink/core/HistoryPackets.h"
#include "feedlink/core/HostLink.h"
#include "feedlink/core/InfoReassembler.h"
#include "feedlink/core/SubscriptionSet.h"
#include "tests/feedlink/HostRecorder.h"
#include "tests/feedlink/WirePackets.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>

namespace {

// Runs packets through the decoder into a recording host. Whatever must outlast one packet, such
// as collected fragments and delivered marks, lives in the members here, because each call makes a
// new decoder.
class HistoryPacketsTest : public ::testing::Test {
protected:
    // The callback is a plain function that finds the recorder through a static pointer. The
    // recorder member is already constructed when this body runs, so the pointer is set.
    HistoryPacketsTest() { host.SetCallback(recorder.Descriptor().callback); }
    HistoryDecoder Decoder() { return {host, subscriptions, info, work.get(), kCapacity}; }

    PacketResult Ticks(std::vector<uint8_t> p) { return Decoder().DeliverTickBlock(p.data(), p.size()); }
    // The packet is a copy that dies when this returns. Blocks that point into it can be checked
    // afterwards only because the recorder copies them during the call.
    PacketResult History(std::vector<uint8_t> p) { return Decoder().OnHistoryPush(p.data(), p.size()); }
    PacketResult Notice(const std::vector<uint8_t>& p) { return Decoder().NoticeHandler(p.data(), p.size()); }

    // The payload packed and cut into `parts` fragments.
    std::vector<std::vector<uint8_t>> Fragments(uint16_t type, const std::string& code, const std::vector<uint8_t>& text,
                                                int parts, bool withCrc)
    {
        const std::vector<uint8_t> packed = PackPayload(text);
        // The checksum covers the packed bytes, not the text, and every fragment carries the same
        // checksum and the full packed size.
        const uint32_t crc = withCrc ? static_cast<uint32_t>(crc32(0, packed.data(), packed.size())) : 0;
        std::vector<std::vector<uint8_t>> out;
        for (int i = 0; i < parts; ++i) {
            // Multiplying before dividing makes the pieces meet without gaps and the last one end
            // at the full size: 10 bytes in 3 parts are cut at 0, 3, 6 and 10.
            const size_t a = packed.size() * i / parts, b = packed.size() * (i + 1) / parts;
            out.push_back(wire::InfoFragment(type, code, crc, static_cast<uint32_t>(packed.size()), packed.data() + a,
                                             b - a));
        }
        return out;
    }

    static constexpr size_t kCapacity = 5242880;
    HostRecorder recorder;
    HostLink host;
    SubscriptionSet subscriptions;
    InfoReassembler info;
    std::unique_ptr<uint8_t[]> work = std::make_unique<uint8_t[]>(kCapacity);
};

// Each entry is 16 bytes. Neighbouring bytes differ by 7 (modulo 256), so an entry copied from a
// shifted position does not compare equal.
std::vector<uint8_t> Entries(size_t n)
{
    std::vector<uint8_t> e(n * 16);
    for (size_t i = 0; i < e.size(); ++i)
        e[i] = static_cast<uint8_t>(i * 7 + 1);
    return e;
}

TEST_F(HistoryPacketsTest, MinutesAndTicksBecomeEntriesBehindAHeadEntry)
{
    const std::vector<uint8_t> entries = Entries(3);
    // Byte 29 of the code field is no part of the code.
    ASSERT_EQ(Ticks(wire::SecurityPacket(11111, "SH60000012", entries)), PacketResult::handled);
    ASSERT_EQ(recorder.blocks.size(), 1u);
    const RecordedBlock& b = recorder.blocks[0];
    EXPECT_EQ(b.kind, DRIVER_DATA_TICKS);
    // One more than the three entries sent, because the head entry is counted too; the data is
    // therefore 4 * 52 = 208 bytes.
    EXPECT_EQ(b.count, 4u);
    EXPECT_EQ(b.type, 11111u);
    // The block itself names no security here; the code travels in the head entry.
    EXPECT_EQ(b.code, "");
    ASSERT_EQ(b.data.size(), 4 * 52u);
    // The head entry is four bytes of FF, the nine code bytes from offset 4, and zeros up to byte
    // 52.
    std::vector<uint8_t> head(52, 0);
    wire::Put32(head, 0, 0xFFFFFFFF);
    std::memcpy(&head[4], "SH6000001", 9);
    EXPECT_EQ(std::vector<uint8_t>(b.data.begin(), b.data.begin() + 52), head);
    // Each 16-byte wire entry opens a 52-byte output entry whose other 36 bytes must be zero, not
    // remains of earlier work. Index 0 is the head, hence i + 1.
    for (size_t i = 0; i < 3; ++i) {
        const auto at = b.data.begin() + 52 * (i + 1);
        EXPECT_EQ(std::vector<uint8_t>(at, at + 16), std::vector<uint8_t>(entries.begin() + 16 * i, entries.begin() + 16 * (i + 1)));
        EXPECT_EQ(std::vector<uint8_t>(at + 16, at + 52), std::vector<uint8_t>(36, 0));
    }
    EXPECT_TRUE(subscriptions.IsDelivered("SH6000001", 11111));

    // 46 bytes give two entries; 40 bytes and an empty packet give none; a
    // data code other than 11 or 12 is not read.
    recorder.blocks.clear();
    EXPECT_EQ(Ticks(wire::SecurityPacket(11121, "SZ000001", Entries(1))), PacketResult::handled);
    EXPECT_EQ(Ticks(wire::SecurityPacket(11111, "SZ000001", std::vector<uint8_t>(10, 1))), PacketResult::handled);
    EXPECT_EQ(Ticks(wire::SecurityPacket(11111, "SZ000001", {})), PacketResult::handled);
    // All four packets count as handled, so the result does not tell whether anything was
    // delivered; the number of blocks below does.
    EXPECT_EQ(Ticks(wire::SecurityPacket(11131, "SZ000001", Entries(1))), PacketResult::handled);
    ASSERT_EQ(recorder.blocks.size(), 1u);
    EXPECT_EQ(recorder.blocks[0].count, 2u);
}

TEST_F(HistoryPacketsTest, TickPacketsTooLargeForTheOutputOrTooShortAreMalformed)
{
    // 101000 entries of 52 bytes need 5252000 bytes even without the head entry, more than the
    // 5242880 of the work buffer.
    EXPECT_EQ(Ticks(wire::SecurityPacket(11121, "SZ000001", Entries(101000))), PacketResult::malformed);
    std::vector<uint8_t> shortMinutes = wire::Packet(1018, 29);
    wire::Put16(shortMinutes, 16, 11111);
    EXPECT_EQ(Ticks(shortMinutes), PacketResult::malformed);
    EXPECT_TRUE(recorder.blocks.empty());
}

TEST_F(HistoryPacketsTest, BarsAndValuesPointIntoThePacket)
{
    struct Case {
        uint16_t type;
        uint32_t kind;
        size_t bytes;
        uint32_t count;
    };
    // Only whole records count: 28 * 2 + 5 = 61 bytes give 2 bars, and the 40 bytes of ex-rights
    // give 2 records of 20. A packet without records still produces a block, with count 0.
    const Case cases[] = {
        {10012, DRIVER_DATA_MIN1, 28 * 3, 3}, {10022, DRIVER_DATA_MIN5, 28 * 2 + 5, 2},
        {10032, DRIVER_DATA_DAY, 0, 0},       {10042, DRIVER_DATA_EXRIGHTS_SEC, 40, 2},
        {10052, DRIVER_DATA_BASE, 51 * 4, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        recorder.blocks.clear();
        std::vector<uint8_t> records(c.bytes);
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = static_cast<uint8_t>(i + c.type);
        ASSERT_EQ(History(wire::SecurityPacket(c.type, "SH600000", records)), PacketResult::handled);
        ASSERT_EQ(recorder.blocks.size(), 1u);
        const RecordedBlock& b = recorder.blocks[0];
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_EQ(b.count, c.count);
        EXPECT_EQ(b.code, "SH600000");
        EXPECT_EQ(b.type, c.type);
        EXPECT_EQ(b.length, 0u);
        // Compares as many bytes as the recorder kept for the block, so a tail that belongs to no
        // whole record is not required to arrive.
        EXPECT_EQ(b.data, std::vector<uint8_t>(records.begin(), records.begin() + b.data.size()));
        EXPECT_TRUE(subscriptions.IsDelivered("SH600000", c.type));
    }
    recorder.blocks.clear();
    // An unknown type is handled without a block, while a packet that is too short is malformed.
    EXPECT_EQ(History(wire::SecurityPacket(10062, "SH600000", {})), PacketResult::handled); // no such bars
    EXPECT_TRUE(recorder.blocks.empty());
    EXPECT_EQ(History(wire::Packet(1018, 29)), PacketResult::malformed);
}

TEST_F(HistoryPacketsTest, InformationArrivesOnceAfterItsLastFragment)
{
    std::vector<uint8_t> text;
    for (int i = 0; i < 3000; ++i)
        text.push_back(static_cast<uint8_t>('A' + i % 26));
    const auto parts = Fragments(50062, "SH600000", text, 3, true);
    // Every fragment meets a new decoder, so the pieces can only come together in `info`. Nothing
    // may reach the host before the third.
    EXPECT_EQ(Decoder().DeliverInfoPacket(parts[0].data(), parts[0].size()), PacketResult::handled);
    EXPECT_EQ(Decoder().DeliverInfoPacket(parts[1].data(), parts[1].size()), PacketResult::handled);
    EXPECT_TRUE(recorder.blocks.empty());
    EXPECT_EQ(Decoder().DeliverInfoPacket(parts[2].data(), parts[2].size()), PacketResult::handled);
    ASSERT_EQ(recorder.blocks.size(), 1u);
    const RecordedBlock& b = recorder.blocks[0];
    EXPECT_EQ(b.kind, DRIVER_DATA_F10);
    EXPECT_EQ(b.code, "SH600000");
    EXPECT_EQ(b.count, 1u);
    // The length is that of the unpacked text, not of the packed bytes that travelled.
    EXPECT_EQ(b.length, text.size());
    EXPECT_EQ(b.data, text);
    EXPECT_EQ(info.Collected(), 0u);
    EXPECT_TRUE(subscriptions.IsDelivered("SH600000", 50062));
}

TEST_F(HistoryPacketsTest, InformationKindsAndTheirFlags)
{
    struct Case {
        uint16_t type;
        uint32_t kind;
        bool withLength;
        bool delivered; // marked, or covered by a whole-market block
    };
    const Case cases[] = {
        {50042, DRIVER_DATA_EXRIGHTS, false, true}, {50052, DRIVER_DATA_FINANCE, false, true},
        {50072, DRIVER_DATA_BLOCK, true, false},     {50082, DRIVER_DATA_NEWSLIST, true, true},
        {50092, DRIVER_DATA_NEWS, true, true},       {50102, DRIVER_DATA_MINELIST, true, true},
        {50112, DRIVER_DATA_MINEDATA, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        recorder.blocks.clear();
        const auto parts = Fragments(c.type, "SZ000001", wire::Bytes("payload text"), 1, false); // CRC 0: not checked
        ASSERT_EQ(Decoder().DeliverInfoPacket(parts[0].data(), parts[0].size()), PacketResult::handled);
        ASSERT_EQ(recorder.blocks.size(), 1u);
        EXPECT_EQ(recorder.blocks[0].kind, c.kind);
        // "payload text" has 12 bytes. Ex-rights and finance blocks leave the length at 0.
        EXPECT_EQ(recorder.blocks[0].length, c.withLength ? 12u : 0u);
        EXPECT_EQ(subscriptions.IsDelivered("SZ000001", c.type), c.delivered);
    }
    EXPECT_TRUE(subscriptions.FinanceReceived());
    EXPECT_TRUE(subscriptions.ExRightsReceived());
    // After the whole-market blocks no base values or ex-rights are asked for,
    // whatever the security, and clearing keeps it so.
    subscriptions.ClearSubscriptions();
    EXPECT_TRUE(subscriptions.IsDelivered("SH600001", 10052));
    EXPECT_TRUE(subscriptions.IsDelivered("SH600001", 10042));
    EXPECT_FALSE(subscriptions.IsDelivered("SH600001", 10032));
}

TEST_F(HistoryPacketsTest, BadInformationIsDroppedOrMalformed)
{
    const std::vector<uint8_t> text(500, 'x');
    auto badCrc = Fragments(50062, "SH600000", text, 1, true);
    // Overwrites the checksum word at offset 38. The mismatch costs the payload (dropped), whereas
    // the wrong sizes below make the packet itself malformed; in each case the collected bytes
    // must go back to 0.
    wire::Put32(badCrc[0], 38, 12345);
    EXPECT_EQ(Decoder().DeliverInfoPacket(badCrc[0].data(), badCrc[0].size()), PacketResult::dropped);
    EXPECT_EQ(info.Collected(), 0u);

    // Announcing more than the reassembly takes, or sending more than announced.
    auto huge = Fragments(50062, "SH600000", text, 2, false);
    // The packed size is the word at offset 42; one byte above the limit is refused at the first
    // fragment.
    wire::Put32(huge[0], 42, InfoReassembler::kMaxPayload + 1);
    EXPECT_EQ(Decoder().DeliverInfoPacket(huge[0].data(), huge[0].size()), PacketResult::malformed);
    auto over = Fragments(50062, "SH600000", text, 1, false);
    // The fragment's data starts at byte 46, so this announces one byte less than it carries. The
    // 45 bytes passed further down stop one short of that start.
    wire::Put32(over[0], 42, static_cast<uint32_t>(over[0].size() - 46 - 1));
    EXPECT_EQ(Decoder().DeliverInfoPacket(over[0].data(), over[0].size()), PacketResult::malformed);
    EXPECT_EQ(Decoder().DeliverInfoPacket(over[0].data(), 45), PacketResult::malformed);
    EXPECT_EQ(info.Collected(), 0u);
    EXPECT_TRUE(recorder.blocks.empty());

    // Afterwards a good payload arrives whole.
    const auto good = Fragments(50092, "SH600000", text, 2, true);
    // Leftovers of the refused payloads would end up in front of this one and spoil it.
    Decoder().DeliverInfoPacket(good[0].data(), good[0].size());
    Decoder().DeliverInfoPacket(good[1].data(), good[1].size());
    ASSERT_EQ(recorder.blocks.size(), 1u);
    EXPECT_EQ(recorder.blocks[0].data, text);
}

TEST_F(HistoryPacketsTest, NoticesReachTheHostExceptThoseThatClearSubscriptions)
{
    // Set beforehand so that the clearing entry has a mark to remove.
    subscriptions.MarkDelivered("SH600000", 10032);
    std::vector<uint8_t> title(100, 0);
    std::memcpy(title.data(), "Title", 5);
    std::vector<uint8_t> plain = title;
    plain.insert(plain.end(), {'b', 'o', 'd', 'y'});
    std::vector<uint8_t> long_text = title;
    long_text.resize(5000, 'z');
    const std::vector<uint8_t> packed = PackPayload(long_text);
    // The middle entry, with 1 in first place, clears the subscriptions and is not passed to the
    // host; the entry behind it must still arrive. The last entry gives its packed size, yet the
    // host sees 5000 unpacked bytes, the 100-byte title field included.
    const std::vector<uint8_t> packet = wire::NoticePacket(
        {{0, 1, plain, 0, static_cast<uint32_t>(plain.size())},
         {1, 0, {}, 0, 0},
         {0, 2, packed, 1, static_cast<uint32_t>(packed.size())}},
        3);
    ASSERT_EQ(Notice(packet), PacketResult::handled);
    ASSERT_EQ(recorder.notices.size(), 2u);
    EXPECT_EQ(recorder.notices[0].subKind, 1);
    EXPECT_EQ(recorder.notices[0].packed, 0u);
    EXPECT_EQ(recorder.notices[0].text, plain);
    EXPECT_TRUE(recorder.notices[0].zeroAfter);
    EXPECT_EQ(recorder.notices[1].subKind, 2);
    EXPECT_EQ(recorder.notices[1].packed, 1u);
    EXPECT_EQ(recorder.notices[1].text, long_text);
    EXPECT_TRUE(recorder.notices[1].zeroAfter);
    EXPECT_FALSE(subscriptions.IsDelivered("SH600000", 10032));
}

TEST_F(HistoryPacketsTest, NoticeEntriesThatRunPastThePacketStopIt)
{
    const std::vector<uint8_t> body = wire::Bytes("hello");
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
        PacketResult result;
        size_t delivered;
    };
    // Entries are delivered as they are read, so one already sent stays sent when a later one is
    // missing: malformed with 1 delivered. A packed entry of size 0 ends the packet quietly, and
    // the good entry behind it is not read.
    const Case cases[] = {
        {"no entries", wire::NoticePacket({}, 0), PacketResult::handled, 0},
        {"head only, entries told", wire::NoticePacket({}, 5), PacketResult::handled, 0},
        {"size past the end", wire::NoticePacket({{0, 0, body, 0, 1000}}, 1), PacketResult::malformed, 0},
        {"more entries told than sent", wire::NoticePacket({{0, 0, body, 0, 5}}, 2), PacketResult::malformed, 1},
        {"packed of size 0 ends it", wire::NoticePacket({{0, 0, {}, 1, 0}, {0, 0, body, 0, 5}}, 2),
         PacketResult::handled, 0},
        {"packed that does not unpack", wire::NoticePacket({{0, 0, body, 1, 5}}, 1), PacketResult::dropped, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.notices.clear();
        EXPECT_EQ(Notice(c.packet), c.result);
        EXPECT_EQ(recorder.notices.size(), c.delivered);
    }
}

} // namespace
