// The records that cross between the program and its driver, written field
// by field and read back as bytes at their offsets: the exact ones where a
// record holds no pointer, and, where it does, the pointer at its place with
// the native width and what follows moved on by the width it gained.

#include "feedlink/interface/DriverInterface.h"
#include "acquisition/OutsideDriverInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fills each record through its named members, copies it out as raw bytes with Bytes, and reads
// the fields back at literal offsets with U32, U16, F32 and Pointer. A moved, resized or padded
// field therefore fails even where the program and its driver would still agree with each other.
// Records holding a pointer use kGrowth, the bytes a pointer gains over four: 4 with 8-byte
// pointers, 0 with 4-byte ones. Offsets up to the pointer stay fixed and those behind it add
// kGrowth.
constexpr size_t kGrowth = sizeof(void*) - 4;

template <typename T>
std::vector<uint8_t> Bytes(const T& record)
{
    std::vector<uint8_t> b(sizeof record);
    std::memcpy(b.data(), &record, sizeof record);
    return b;
}

// Puts the value together low byte first. Each byte is widened before its shift, so a top byte of
// 0x80 or more cannot run into a sign bit, and at() throws on a record that is too short instead
// of reading past it.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
           uint32_t{b.at(at + 3)} << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
float F32(const std::vector<uint8_t>& b, size_t at)
{
    const uint32_t bits = U32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
// Reads as many bytes as the native pointer has. The widening to uintptr_t must come before the
// shift, which reaches 56 with 8-byte pointers.
uintptr_t Pointer(const std::vector<uint8_t>& b, size_t at)
{
    uintptr_t p = 0;
    for (size_t i = 0; i < sizeof p; ++i)
        p |= uintptr_t{b.at(at + i)} << (8 * i);
    return p;
}

int32_t NoCallback(uint32_t, void*) { return 0; }

TEST(DriverRecordLayoutTest, QuoteRecordAtItsOffsets)
{
    // The zero start matters: the checks of b[14] and b[26] rely on the bytes behind the copied
    // texts being 0.
    RCV_REPORT_STRUCTEx r{};
    r.size = 158;
    r.time = 0x11223344;
    // Stored low byte first, so 0x53 'S' lies at 6 and 0x48 'H' at 7.
    r.market = 0x4853;
    std::strcpy(r.code, "600000");
    std::memcpy(r.name, "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", 8);
    // Assigned member by member: the record is packed, so a pointer to a member may be misaligned.
    float v = 1.5f;
    // The comma operator fixes the order, so lastClose gets 1.5, open 2.5 and so on up to amount
    // with 7.5. Each float has its own value, and two swapped fields would show.
    r.lastClose = v++, r.open = v++, r.high = v++, r.low = v++, r.newPrice = v++, r.volume = v++, r.amount = v++;
    for (int i = 0; i < 3; ++i)
        r.buyPrice[i] = v++;
    for (int i = 0; i < 3; ++i)
        r.buyVolume[i] = v++;
    for (int i = 0; i < 3; ++i)
        r.sellPrice[i] = v++;
    for (int i = 0; i < 3; ++i)
        r.sellVolume[i] = v++;
    r.buyPrice4 = v++, r.buyVolume4 = v++, r.sellPrice4 = v++, r.sellVolume4 = v++;
    r.buyPrice5 = v++, r.buyVolume5 = v++, r.sellPrice5 = v++, r.sellVolume5 = v++;
    // 7 single floats, 4 arrays of 3 and 8 for levels four and five make 27; 50 + 27 * 4 = 158,
    // the end of the record.
    const size_t floatCount = 27;
    const auto b = Bytes(r);
    ASSERT_EQ(b.size(), 158u);
    EXPECT_EQ(U16(b, 0), 158);
    EXPECT_EQ(U32(b, 2), 0x11223344u);
    EXPECT_EQ(b[6], 'S');
    EXPECT_EQ(b[7], 'H');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[8])), "600000");
    EXPECT_EQ(b[14], 0);
    EXPECT_EQ(b[18], 0xC6);
    EXPECT_EQ(b[25], 0xD0);
    EXPECT_EQ(b[26], 0);
    // previous close at 50, then every float in order up to ask volume 5 at 154.
    for (size_t i = 0; i < floatCount; ++i)
        EXPECT_EQ(F32(b, 50 + 4 * i), 1.5f + static_cast<float>(i)) << "float " << i;
    // The eighth float, at 50 + 4 * 7 = 78. The unary plus makes a copy, because the test macro
    // would otherwise bind a reference to a packed member.
    EXPECT_EQ(F32(b, 78), +r.buyPrice[0]);
    EXPECT_EQ(F32(b, 126), +r.buyPrice4);
    EXPECT_EQ(F32(b, 154), +r.sellVolume5);
}

TEST(DriverRecordLayoutTest, RequestBlockAndEntriesAtTheirOffsets)
{
    // An 8-byte head and two entries of 20 bytes make the 48 checked below.
    std::vector<uint8_t> buffer(DriverRequestBlockSize(2));
    auto* block = reinterpret_cast<DriverRequestBlock*>(buffer.data());
    block->mode = 2;
    block->count = 2;
    // The second entry is filled, not the first, so that the distance between entries is checked
    // as well.
    std::memcpy(block->entries[1].code, "SZ000001", 8);
    block->entries[1].kind = 4;
    block->entries[1].value1 = 0xA1A2A3A4;
    block->entries[1].value2 = 0xB1B2B3B4;
    ASSERT_EQ(buffer.size(), 48u);
    EXPECT_EQ(U32(buffer, 0), 2u);
    EXPECT_EQ(U16(buffer, 4), 2);
    const size_t e = 8 + 20;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffer[e]), 8), "SZ000001");
    EXPECT_EQ(U16(buffer, e + 10), 4);
    EXPECT_EQ(U32(buffer, e + 12), 0xA1A2A3A4u);
    EXPECT_EQ(U32(buffer, e + 16), 0xB1B2B3B4u);
    EXPECT_EQ(kDriverRequestMaxEntries, 1535u);
}

TEST(DriverRecordLayoutTest, TickEntryAtItsOffsets)
{
    DriverTickEntry t{};
    t.time = 0x01020304;
    t.price = 2.5f;
    t.volume = 100.0f;
    t.amount = 250.0f;
    // The last byte of the book: 16 + 35 = 51, the last of the record's 52.
    t.orderBook[35] = 0x7F;
    const auto b = Bytes(t);
    ASSERT_EQ(b.size(), 52u);
    EXPECT_EQ(U32(b, 0), 0x01020304u);
    EXPECT_EQ(F32(b, 4), 2.5f);
    EXPECT_EQ(F32(b, 8), 100.0f);
    EXPECT_EQ(F32(b, 12), 250.0f);
    EXPECT_EQ(b[51], 0x7F);
}

TEST(DriverRecordLayoutTest, RecordsWithPointersKeepTheirFieldOrder)
{
    DriverDescriptor d{};
    d.size = sizeof d;
    d.hostKind = 2;
    d.hostVersion = 200120505;
    d.callback = NoCallback;
    d.reserved[67] = 0x5A;
    d.driverVersion = 100120326;
    auto b = Bytes(d);
    ASSERT_EQ(b.size(), 88 + kGrowth);
    EXPECT_EQ(U32(b, 0), 88 + kGrowth);
    EXPECT_EQ(U32(b, 4), 2u);
    EXPECT_EQ(U32(b, 8), 200120505u);
    // 12 is no multiple of 8, so padding put in to align an 8-byte pointer would fail here.
    EXPECT_EQ(Pointer(b, 12), reinterpret_cast<uintptr_t>(&NoCallback));
    // The reserved bytes start behind the pointer, at 20 when it has 8 bytes; the last of them is
    // at 87 and driverVersion follows at 88.
    EXPECT_EQ(b[16 + kGrowth + 67], 0x5A);
    EXPECT_EQ(U32(b, 84 + kGrowth), 100120326u);

    // Only the address is compared and nothing reads through it, so it needs no contents and
    // byteLength need not match its size.
    uint8_t payload[4];
    DriverDataBlock block{};
    std::strcpy(block.code, "SH600000");
    block.kind = 5;
    block.count = 7;
    block.typeCode = 10032;
    block.byteLength = 99;
    block.data = payload;
    b = Bytes(block);
    ASSERT_EQ(b.size(), 32 + kGrowth);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0])), "SH600000");
    EXPECT_EQ(b[11], 0);
    EXPECT_EQ(U32(b, 12), 5u);
    EXPECT_EQ(U32(b, 16), 7u);
    EXPECT_EQ(U32(b, 20), 10032u);
    EXPECT_EQ(U32(b, 24), 99u);
    EXPECT_EQ(Pointer(b, 28), reinterpret_cast<uintptr_t>(payload));

    RCV_DATA head{};
    head.dataType = 0x53;
    head.count = 12;
    // The last byte of the file head, at 8 + 271 = 279, directly before diskFlag at 280.
    head.fileHead[271] = 0x33;
    head.diskFlag = 0x44;
    head.records = payload;
    b = Bytes(head);
    ASSERT_EQ(b.size(), 288 + kGrowth);
    EXPECT_EQ(U32(b, 0), 0x53u);
    EXPECT_EQ(U32(b, 4), 12u);
    EXPECT_EQ(b[8 + 271], 0x33);
    EXPECT_EQ(U32(b, 280), 0x44u);
    EXPECT_EQ(Pointer(b, 284), reinterpret_cast<uintptr_t>(payload));

    char text[8] = "title";
    DriverNoticeBlock notice{};
    notice.kind = 1;
    notice.subKind = 2;
    notice.packed = 1;
    notice.textLength = 300;
    notice.text = text;
    b = Bytes(notice);
    ASSERT_EQ(b.size(), 24 + kGrowth);
    EXPECT_EQ(U16(b, 0), 1);
    EXPECT_EQ(U16(b, 2), 2);
    // The words at 4 and 8 are not set above and must come out as the zeros the record began with.
    EXPECT_EQ(U32(b, 4), 0u);
    EXPECT_EQ(U32(b, 8), 0u);
    EXPECT_EQ(U32(b, 12), 1u);
    EXPECT_EQ(U32(b, 16), 300u);
    EXPECT_EQ(Pointer(b, 20), reinterpret_cast<uintptr_t>(text));

    DriverWindowHandle window{};
    SCInitBlock sc{};
    sc.version = 1;
    sc.flags = 0x20;
    sc.tag = kSCInitTag;
    sc.window = &window;
    sc.message = WM_DRIVER_DATA;
    b = Bytes(sc);
    ASSERT_EQ(b.size(), 19 + kGrowth);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0x20);
    // Covers the five bytes from 2 to 6 in one check: the OR is 0 only if all of them are.
    EXPECT_EQ(U32(b, 2) | b[6], 0u);
    EXPECT_EQ(U32(b, 7), 0x12345678u);
    // An odd offset: the tag ends at 11 and the pointer follows with no padding. With 8 bytes it
    // ends at 19, where the message word begins, and the record is 23 long.
    EXPECT_EQ(Pointer(b, 11), reinterpret_cast<uintptr_t>(&window));
    EXPECT_EQ(U32(b, 15 + kGrowth), 0x7E9u);
}

} // namespace
