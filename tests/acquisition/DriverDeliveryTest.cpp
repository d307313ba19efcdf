// Copies of driver deliveries made off the host's thread: exact bytes, the
// pointers aimed into the copy, and sizes the driver claims checked against
// what one delivery can hold before anything is read.

#include "acquisition/DriverDelivery.h"
#include "acquisition/OutsideDriverInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Feeds hand-built driver blocks and window-message heads to the two CDriverDelivery factories and
// reads the results back through Data(). Several tests wipe or overwrite the source once the copy
// exists, so a pointer still aimed at the driver's memory shows up as a wrong value. A null result
// means the delivery was refused, while a non-null result with a null pointer inside means there
// was no payload to copy. Blocks are moved out of Data() with memcpy before their fields are read,
// because the driver's records are packed.
DriverDataBlock Block(uint32_t kind, uint32_t count, void* data, uint32_t byteLength = 0)
{
    DriverDataBlock b{};
    std::strcpy(b.code, "SH600000");
    b.kind = kind;
    b.count = count;
    b.typeCode = 10032;
    b.byteLength = byteLength;
    b.data = data;
    return b;
}

TEST(DriverDeliveryTest, DataBlocksAreCopiedWithTheirPayload)
{
    struct Case {
        uint32_t kind;
        uint32_t count;
        uint32_t byteLength;
        size_t bytes; // payload copied
    };
    // The kind decides how the payload is sized: three 1-minute bars of 28 bytes give 84 and 51
    // base values of 4 bytes give 204, while F10 and block data go by byteLength. News of length 0
    // and the kinds 12 and 99 are still delivered, only without payload.
    const Case cases[] = {
        {DRIVER_DATA_MIN1, 3, 0, 3 * 28},     {DRIVER_DATA_MIN5, 1, 0, 28},
        {DRIVER_DATA_DAY, 2, 0, 56},          {DRIVER_DATA_BASE, 51, 0, 51 * 4},
        {DRIVER_DATA_EXRIGHTS_SEC, 4, 0, 80}, {DRIVER_DATA_F10, 1, 300, 300},
        {DRIVER_DATA_BLOCK, 1, 7, 7},         {DRIVER_DATA_NEWS, 1, 0, 0},
        {12, 5, 0, 0},                        {99, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<uint8_t> source(400);
        // Byte n holds n + 1 modulo 256, so the last byte of a payload of s bytes equals s cut to
        // eight bits; for the 300 bytes of F10 that is 44.
        std::iota(source.begin(), source.end(), uint8_t{1});
        DriverDataBlock block = Block(c.kind, c.count, source.data(), c.byteLength);
        auto copy = CDriverDelivery::FromCallback(DRIVER_MSG_DATA, &block);
        ASSERT_NE(copy, nullptr);
        std::memset(source.data(), 0, source.size());
        std::memset(&block, 0, sizeof block);
        DriverDataBlock copied;
        std::memcpy(&copied, copy->Data(), sizeof copied);
        EXPECT_STREQ(copied.code, "SH600000");
        EXPECT_EQ(copied.kind, c.kind);
        EXPECT_EQ(copied.count, c.count);
        EXPECT_EQ(copied.typeCode, 10032u);
        if (c.bytes == 0) {
            // The source pointer was not null, so the copy must have cleared it; keeping it would
            // hand on an address outside the copy.
            EXPECT_EQ(+copied.data, nullptr);
            continue;
        }
        ASSERT_NE(+copied.data, nullptr); // '+': the records are packed, so no reference to a member
        const auto* bytes = static_cast<const uint8_t*>(copied.data);
        EXPECT_EQ(bytes[0], 1);
        EXPECT_EQ(bytes[c.bytes - 1], static_cast<uint8_t>(c.bytes));
    }
}

TEST(DriverDeliveryTest, QuoteBlockKeepsHeadAndRecordsTogether)
{
    // head.records stays null here: for this kind the records are found by their place right
    // behind the head, and the copy has to fill in the pointer itself.
    struct {
        RCV_DATA head;
        RCV_REPORT_STRUCTEx records[2];
    } batch{};
    batch.head.count = 2;
    batch.records[1].newPrice = 9.75f;
    std::strcpy(batch.records[1].code, "600004");
    DriverDataBlock block = Block(DRIVER_DATA_REPORT, 2, &batch);
    auto copy = CDriverDelivery::FromCallback(DRIVER_MSG_DATA, &block);
    ASSERT_NE(copy, nullptr);
    std::memset(&batch, 0, sizeof batch);
    DriverDataBlock copied;
    std::memcpy(&copied, copy->Data(), sizeof copied);
    const auto* head = static_cast<const RCV_DATA*>(copied.data);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->count, 2u);
    EXPECT_EQ(+head->records, head + 1);
    const auto* records = static_cast<const RCV_REPORT_STRUCTEx*>(head->records);
    EXPECT_STREQ(records[1].code, "600004");
    EXPECT_EQ(records[1].newPrice, 9.75f);
}

TEST(DriverDeliveryTest, SizesBeyondADeliveryOrUnknownAreRefused)
{
    // Far smaller than the sizes claimed below, so the refusal has to come from the numbers alone,
    // before the payload is touched.
    uint8_t small[16] = {};
    // Capacity / 28 + 1 is the smallest bar count whose bytes no longer fit. The huge counts guard
    // the multiplication: 0x80000000 times an even record size is 0 in 32 bits and would pass as
    // an empty payload.
    const DriverDataBlock refused[] = {
        Block(DRIVER_DATA_DAY, kDriverDeliveryCapacity / 28 + 1, small),
        Block(DRIVER_DATA_DAY, 0xFFFFFFFF, small),
        Block(DRIVER_DATA_REPORT, kDriverDeliveryCapacity / 158 + 1, small),
        Block(DRIVER_DATA_TICKS, 0x80000000, small),
        Block(DRIVER_DATA_F10, 1, small, kDriverDeliveryCapacity + 1),
        Block(DRIVER_DATA_FINANCE, 1, small), // carries no length
        Block(DRIVER_DATA_EXRIGHTS, 1, small),
    };
    for (const DriverDataBlock& b : refused) {
        SCOPED_TRACE(b.kind);
        EXPECT_EQ(CDriverDelivery::FromCallback(DRIVER_MSG_DATA, &b), nullptr);
    }
    DriverNoticeBlock notice{};
    notice.textLength = kDriverDeliveryCapacity + 1;
    notice.text = reinterpret_cast<char*>(small);
    EXPECT_EQ(CDriverDelivery::FromCallback(DRIVER_MSG_NOTICE, &notice), nullptr);
    RCV_DATA head{};
    // The window-message path has to keep the same limit as the callback path; records is null
    // here, so the count alone must lead to the refusal.
    head.count = kDriverDeliveryCapacity / 158 + 1;
    EXPECT_EQ(CDriverDelivery::FromWindowMessage(RCV_REPORT, &head), nullptr);
}

TEST(DriverDeliveryTest, LoginNameAndNoticeText)
{
    std::string longName(80, 'n');
    auto login = CDriverDelivery::FromCallback(DRIVER_MSG_LOGIN, longName.data());
    ASSERT_NE(login, nullptr);
    // A login name is cut to 49 characters, and the copy ends in a terminator although the source
    // had none at that place.
    EXPECT_EQ(std::string(static_cast<const char*>(login->Data())), std::string(49, 'n'));

    std::string text = "caption";
    // The zeros pad the caption to 100 bytes and the body follows, 109 bytes in all. A copy that
    // stopped at the first zero would lose the body, so textLength has to rule.
    text.resize(100, '\0');
    text += "body line";
    DriverNoticeBlock notice{};
    notice.kind = 0;
    notice.subKind = 3;
    notice.textLength = static_cast<uint32_t>(text.size());
    notice.text = text.data();
    auto copy = CDriverDelivery::FromCallback(DRIVER_MSG_NOTICE, &notice);
    ASSERT_NE(copy, nullptr);
    text.assign(text.size(), 'z');
    DriverNoticeBlock copied;
    std::memcpy(&copied, copy->Data(), sizeof copied);
    EXPECT_EQ(copied.subKind, 3);
    EXPECT_EQ(copied.textLength, 109u);
    ASSERT_NE(+copied.text, nullptr);
    EXPECT_STREQ(copied.text, "caption");
    EXPECT_STREQ(copied.text + 100, "body line");
    // This byte lies one past the 109 counted ones: the copy adds a terminator of its own, so the
    // body can be read as a C string.
    EXPECT_EQ(copied.text[109], '\0');

    // A message without data still makes a delivery, so callers must not take a null Data() for a
    // refusal.
    auto upgrade = CDriverDelivery::FromCallback(DRIVER_MSG_UPGRADE, nullptr);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->Message(), DRIVER_MSG_UPGRADE);
    EXPECT_EQ(upgrade->Data(), nullptr);
}

TEST(DriverDeliveryTest, WindowMessagesCopyWhatTheHostReads)
{
    // Quote records wherever the receiver keeps them.
    RCV_REPORT_STRUCTEx records[3]{};
    records[2].high = 8.5f;
    RCV_DATA head{};
    head.count = 3;
    // The records lie apart from the head, so the copy has to join them behind its own head and
    // aim records there.
    head.records = records;
    auto quotes = CDriverDelivery::FromWindowMessage(RCV_REPORT, &head);
    ASSERT_NE(quotes, nullptr);
    records[2].high = 0;
    const auto* copiedHead = static_cast<const RCV_DATA*>(quotes->Data());
    EXPECT_TRUE(quotes->IsWindowMessage());
    EXPECT_EQ(quotes->Message(), RCV_REPORT);
    EXPECT_EQ(+copiedHead->records, copiedHead + 1);
    EXPECT_EQ(+static_cast<const RCV_REPORT_STRUCTEx*>(copiedHead->records)[2].high, 8.5f);

    // Tick entries right behind the head.
    struct {
        RCV_DATA head;
        DriverTickEntry entries[2];
    } ticks{};
    ticks.head.dataType = kRcvFileDataTicks;
    ticks.head.count = 2;
    ticks.entries[1].price = 3.25f;
    auto tickCopy = CDriverDelivery::FromWindowMessage(RCV_FILEDATA, &ticks.head);
    ASSERT_NE(tickCopy, nullptr);
    const auto* tickHead = static_cast<const RCV_DATA*>(tickCopy->Data());
    EXPECT_EQ(static_cast<const DriverTickEntry*>(tickHead->records)[1].price, 3.25f);

    // History files: the head alone, and no records to follow.
    RCV_DATA files{};
    files.dataType = 2;
    // The count does not describe records in memory for this data type; sizing a copy by it would
    // read far past the lone head.
    files.count = 1000;
    auto fileCopy = CDriverDelivery::FromWindowMessage(RCV_FILEDATA, &files);
    ASSERT_NE(fileCopy, nullptr);
    EXPECT_EQ(+static_cast<const RCV_DATA*>(fileCopy->Data())->records, nullptr);
}

} // namespace
