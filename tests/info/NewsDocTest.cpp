// The news store from the driver's deliveries: index (.lst) and content
// (.dat) files written under safe names only, grouped, kept by count, and
// item texts read only inside their content file.
#include "acquisition/DataRequest.h"
#include "feedlink/interface/DriverInterface.h"
#include "info/NewsDataReceivers.h"
#include "info/NewsDoc.h"
#include "tests/info/InfoIndexBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A kind 15 or 16 delivery as the driver hands it over.
struct SPacket {
    // Zeroed, so the bytes of the code field after a short code are zero and end it.
    DriverDataBlock block{};
    std::string payload;
    // The block points into this object's own payload, so it is good only while the packet lives.
    // A temporary packet in a call lasts until that call has returned, which is long enough for
    // the receiver to write the file.
    SPacket(uint32_t kind, const std::string& code, std::string bytes) : payload(std::move(bytes))
    {
        // Copies at most the size of the field and adds no zero, so a code that fills the field
        // arrives unterminated. Embedded zero bytes are copied too.
        std::memcpy(block.code, code.data(), std::min(code.size(), sizeof block.code));
        block.kind = kind;
        block.byteLength = uint32_t(payload.size());
        block.data = payload.data();
    }
};

// Puts files on disk without going through the store, for tests where they must exist before
// CNewsDoc is constructed and scans the folder.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Folder() only names the News folder inside the temporary directory; it creates nothing. Tests
// that prepare files create it first, the others leave that to the store.
class NewsDocTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string Folder() const { return dir.Path() + "/News/"; }
    bool Exists(const std::string& name) const { return fs::exists(Folder() + name); }
};

TEST_F(NewsDocTest, DeliveredIndexAndContentBecomeFilesAndGroups)
{
    CNewsDoc news(Folder(), 5);
    int rebuilt = 0, arrived = 0;
    news.SetIndexesChanged([&] { ++rebuilt; });
    news.SetItemsArrived([&] { ++arrived; });
    CNewsDataReceivers receivers(&news);

    // The literals join without separators, 30 bytes in all: 15 from offset 0, 6 from 15 and 9
    // from 21, the ranges listed in the items below.
    const std::string text = "first item text" "second" "third one";
    const std::vector<SItem> items = {
        {0, 15, 1700000000, "\xB9\xAB\xB8\xE6", "\xB1\xEA\xCC\xE2 1"}, // 公告 / 标题 1
        {15, 6, 1700000100, "news", "two"},
        {21, 9, 1700000200, "\xB9\xAB\xB8\xE6", "three"},
    };
    // The index goes first: it creates the groups and records whose ranges point into the content,
    // and it alone raises the indexes-changed callback. The content that follows raises the
    // items-arrived callback.
    receivers.OnNewsIndexPacket(SPacket(DRIVER_DATA_NEWSLIST, "20260105", IndexBytes(items)).block);
    EXPECT_EQ(rebuilt, 1);
    ASSERT_TRUE(Exists("20260105.lst"));
    receivers.OnNewsItemsPacket(SPacket(DRIVER_DATA_NEWS, "20260105", text).block);
    EXPECT_EQ(arrived, 1);
    ASSERT_TRUE(Exists("20260105.dat"));

    ASSERT_EQ(news.Indexes().size(), 1u);
    const SNewsIndex& index = *news.Indexes()[0];
    EXPECT_EQ(index.name, "20260105");
    EXPECT_EQ(index.date, 20260105u);
    // Groups in the order their types first occur, records in file order.
    ASSERT_EQ(index.groups.size(), 2u);
    EXPECT_EQ(index.groups[0]->type, "\xB9\xAB\xB8\xE6");
    ASSERT_EQ(index.groups[0]->records.size(), 2u);
    // The third record of the file is the second of its group, because the "news" record between
    // them went to a group of its own.
    EXPECT_EQ(index.groups[0]->records[1].Title(), "three");
    EXPECT_EQ(index.groups[1]->type, "news");
    EXPECT_EQ(CNewsDoc::FindGroup(&index, "news"), index.groups[1].get());
    // Types are compared exactly, case included.
    EXPECT_EQ(CNewsDoc::FindGroup(&index, "NEWS"), nullptr);

    EXPECT_EQ(news.GetItemText(&index, &index.groups[0]->records[0]), "first item text");
    EXPECT_EQ(news.GetItemText(&index, &index.groups[0]->records[1]), "third one");
    EXPECT_EQ(index.groups[0]->records[0].Title(), "\xB1\xEA\xCC\xE2 1");
    EXPECT_EQ(news.GetItemText(&index, nullptr), "");
}

TEST_F(NewsDocTest, CodesThatAreNoEightDigitsNameNoFile)
{
    CNewsDoc news(Folder(), 5);
    // A whole, valid record, so the code alone decides whether a delivery is refused.
    const std::string payload = IndexBytes({{0, 1, 0, "t", "x"}});
    // The code becomes a file name, hence exactly eight digits are asked for: seven, nine, a
    // letter in the last place and an empty code all fail. "20260105/../" begins with eight digits
    // but goes on with something other than a zero byte, so it is not shortened to a valid name.
    const std::vector<std::string> refused = {
        "../x", "../../2026010", "2026010", "202601055", "2026010a", "", "/tmp/x", "20260105/../", "\x32\x30\x32\x36\x30\x31\x30\x35\x36\x37\x38\x39",
    };
    for (const std::string& code : refused) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(news.OnNewsIndexPacket(SPacket(DRIVER_DATA_NEWSLIST, code, payload).block));
        EXPECT_FALSE(news.OnNewsItemsPacket(SPacket(DRIVER_DATA_NEWS, code, payload).block));
    }
    // Nothing was written, neither in the folder nor beside it.
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"News"});
    // A code of eight digits and a zero byte is the name.
    EXPECT_TRUE(news.OnNewsIndexPacket(SPacket(DRIVER_DATA_NEWSLIST, std::string("20260105\0zz", 11), payload).block));
    EXPECT_TRUE(Exists("20260105.lst"));
}

TEST_F(NewsDocTest, DeliveryWithoutDataOrLargerThanTheDriverBufferIsRefused)
{
    CNewsDoc news(Folder(), 5);
    SPacket nodata(DRIVER_DATA_NEWSLIST, "20260105", "x");
    // The length still says 1, so the null pointer has to be noticed by itself.
    nodata.block.data = nullptr;
    EXPECT_FALSE(news.OnNewsIndexPacket(nodata.block));
    SPacket huge(DRIVER_DATA_NEWS, "20260105", "x");
    // The payload really holds one byte. The length must be refused before any data is read, or
    // the read would run far past the payload.
    huge.block.byteLength = kDriverDeliveryCapacity + 1;
    EXPECT_FALSE(news.OnNewsItemsPacket(huge.block));
    EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(NewsDocTest, IndexFilesLoadOnlyWithEightCharacterNamesAndWholeRecords)
{
    fs::create_directories(Folder());
    const std::string one = IndexBytes({{0, 1, 0, "a", "x"}});
    const std::string two = IndexBytes({{0, 1, 0, "a", "x"}, {0, 1, 0, "b", "y"}});
    WriteFile(Folder() + "2026010.lst", one);   // 7 characters
    WriteFile(Folder() + "202601011.lst", one); // 9 characters
    // 100 + 30 bytes make 130, one record and two bytes over. The file is rejected as a whole; its
    // first record is not salvaged.
    WriteFile(Folder() + "20260102.lst", one.substr(0, 100) + std::string(30, 'z')); // 130 bytes
    WriteFile(Folder() + "20260103.lst", "");
    WriteFile(Folder() + "20260104.lst", two); // 256 bytes
    fs::create_directories(Folder() + "20260106.lst"); // a folder is no index
    // A count of 0 sets no limit, so whatever is absent from the list was turned down by the load
    // and not removed by retention.
    CNewsDoc news(Folder(), 0);
    ASSERT_EQ(news.Indexes().size(), 1u);
    EXPECT_EQ(news.Indexes()[0]->name, "20260104");
    ASSERT_EQ(news.Indexes()[0]->groups.size(), 2u);
    // What did not load stays on disk.
    for (const char* name : {"2026010.lst", "202601011.lst", "20260102.lst", "20260103.lst"})
        EXPECT_TRUE(Exists(name)) << name;
}

// Retention runs while the store is constructed. Files count by name, newest first, and each index
// that drops out takes its .dat along. With keep 5, days 3 to 7 stay and days 1 and 2 go; 0 and -1
// both mean no limit.
TEST_F(NewsDocTest, RetentionKeepsTheNewestByNameAndDeletesTheRestWithTheirContent)
{
    struct SCase {
        int keep;
        size_t left;
    };
    for (const SCase c : {SCase{5, 5}, SCase{0, 7}, SCase{-1, 7}, SCase{1, 1}}) {
        SCOPED_TRACE(c.keep);
        // Each case gets a new folder, since the case before it has deleted files.
        TempDir own;
        const std::string folder = own.Path() + "/News/";
        fs::create_directories(folder);
        const std::string bytes = IndexBytes({{0, 1, 0, "a", "x"}});
        for (int day = 1; day <= 7; ++day) {
            const std::string name = "2026010" + std::to_string(day);
            WriteFile(folder + name + ".lst", bytes);
            WriteFile(folder + name + ".dat", "x");
        }
        // Seven characters and older by name than the rest: even with keep 1 it is neither counted
        // nor removed.
        WriteFile(folder + "2025123.lst", bytes); // never loaded, never deleted
        CNewsDoc news(folder, c.keep);
        ASSERT_EQ(news.Indexes().size(), c.left);
        EXPECT_EQ(news.Indexes().front()->name, "20260107");
        // With 5 left this is 7 - 5 + 1 = 3, so the oldest kept is 20260103.
        EXPECT_EQ(news.Indexes().back()->name, "2026010" + std::to_string(7 - c.left + 1));
        for (int day = 1; day <= 7; ++day) {
            const std::string name = "2026010" + std::to_string(day);
            // With 5 left, days above 2 are kept. Index and content have to share the same fate.
            const bool kept = day > int(7 - c.left);
            EXPECT_EQ(fs::exists(folder + name + ".lst"), kept) << name;
            EXPECT_EQ(fs::exists(folder + name + ".dat"), kept) << name;
        }
        EXPECT_TRUE(fs::exists(folder + "2025123.lst"));
    }
}

TEST_F(NewsDocTest, RecordRangesOutsideTheContentFileGiveNoText)
{
    CNewsDoc news(Folder(), 5);
    const std::string text(100, 'a');
    // The content has 100 bytes. 90 + 11 ends at 101, one too far, and offset 101 is outside even
    // with no length. 0xFFFFFFF0 + 0x20 wraps to 16 in 32 bits, which would pass as inside the
    // file, so the check must not add in 32 bits. An empty range at offset 100 also gives an empty
    // text.
    const std::vector<SItem> items = {
        {0, 100, 0, "t", "whole file"},
        {100, 0, 0, "t", "empty at the end"},
        {90, 11, 0, "t", "one past the end"},
        {101, 0, 0, "t", "offset past the end"},
        {0xFFFFFFF0u, 0x20, 0, "t", "wraps around"},
        {0, 0xFFFFFFFFu, 0, "t", "huge length"},
    };
    ASSERT_TRUE(news.OnNewsIndexPacket(SPacket(DRIVER_DATA_NEWSLIST, "20260105", IndexBytes(items)).block));
    ASSERT_TRUE(news.OnNewsItemsPacket(SPacket(DRIVER_DATA_NEWS, "20260105", text).block));
    // All items share the type "t", so one group holds them in file order and records[i] belongs
    // to items[i].
    const SNewsIndex& index = *news.Indexes()[0];
    const auto& records = index.groups[0]->records;
    ASSERT_EQ(records.size(), items.size());
    EXPECT_EQ(news.GetItemText(&index, &records[0]), text);
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(news.GetItemText(&index, &records[i]), "") << records[i].Title();
}

TEST_F(NewsDocTest, UnterminatedFieldsStopAtTheirEnd)
{
    // 17 and 78 bytes fill both fields to the last byte, leaving no zero. Reading stops one byte
    // short of each field's size, giving 16 and 77 characters, so a type never runs on into the
    // title behind it.
    SItem item{0, 0, 0, std::string(17, 'T'), std::string(78, 'N')};
    const std::string bytes = IndexBytes({item});
    const SInfoIndexRecord record = SInfoIndexRecord::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(record.Type(), std::string(16, 'T'));
    EXPECT_EQ(record.Title(), std::string(77, 'N'));
}

TEST_F(NewsDocTest, MissingContentFileIsAskedForOnce)
{
    CNewsDoc news(Folder(), 5);
    std::vector<SDataRequest> asked;
    news.SetRequester([&](SDataRequest& r) { asked.push_back(r); });
    ASSERT_TRUE(news.OnNewsIndexPacket(SPacket(DRIVER_DATA_NEWSLIST, "20260105", IndexBytes({{0, 3, 0, "t", "x"}})).block));
    // This reference is used again after the content arrives: a content delivery leaves the loaded
    // indexes in place, so only the file on disk makes the difference.
    const SNewsIndex& index = *news.Indexes()[0];
    EXPECT_EQ(news.GetItemText(&index, &index.groups[0]->records[0]), "");
    ASSERT_EQ(asked.size(), 1u);
    // The request names the day's whole content file by the index name, not the single item.
    EXPECT_EQ(asked[0].mode, uint32_t(DATAREQ_NEWS_ITEM));
    ASSERT_EQ(asked[0].entries.size(), 1u);
    EXPECT_EQ(asked[0].entries[0].code, "20260105");
    // Once the file arrives the text is there and nothing more is asked.
    ASSERT_TRUE(news.OnNewsItemsPacket(SPacket(DRIVER_DATA_NEWS, "20260105", "abc").block));
    EXPECT_EQ(news.GetItemText(&index, &index.groups[0]->records[0]), "abc");
    EXPECT_EQ(asked.size(), 1u);
}

} // namespace
