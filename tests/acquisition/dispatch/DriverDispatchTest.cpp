// The dispatch by message and data kind: bars into the history files, base
// values and ex-rights into the security, texts into the market's files
// (known codes of the admitted form only), notices, upgrades and news to
// their receivers, and the two roads of minute and tick blocks.

#include "DispatchFixture.h"

#include "acquisition/DriverDataReceivers.h"
#include "acquisition/OutsideDriverInterface.h"
#include "marketdata/HisDataManager.h"
#include "securities/SecurityTypes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace dispatchtest {
namespace {

// Records what the dispatch hands on. Both news calls write to one vector with a different prefix,
// so a single comparison checks the receiver, the code and the order of arrival.
struct SReceivers : IDriverDataReceivers {
    void ShowNotice(const std::string& caption, const std::string& message) override
    {
        notices.push_back({caption, message});
    }
    void ScheduleUpgradeQuestion() override { ++upgrades; }
    void OnNewsIndexPacket(const DriverDataBlock& block) override { news.push_back("list " + std::string(block.code)); }
    void OnNewsItemsPacket(const DriverDataBlock& block) override { news.push_back("item " + std::string(block.code)); }
    std::vector<std::pair<std::string, std::string>> notices;
    int upgrades = 0;
    std::vector<std::string> news;
};

class DriverDispatchTest : public DispatchTest {
protected:
    // The base set-up has to run first, since it builds the markets that History reads through
    // m_sh.
    void SetUp() override
    {
        DispatchTest::SetUp();
        m_dispatch.SetReceivers(&m_receivers);
    }
    // The market returns a general data manager; the cast reaches the history reader that the
    // tests use to look at stored bars.
    CHisDataManager& History(uint16_t kind)
    {
        auto* manager = dynamic_cast<CHisDataManager*>(m_sh->GetDataManager(kind));
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    // Binary mode keeps line ends and zero bytes as they were written. A file that can't be opened
    // reads as an empty string.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every file under the test's folder.
    std::vector<std::string> AllFiles() const
    {
        // Only paths are collected, so comparing two lists shows files that were created or
        // removed in between.
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            if (e.is_regular_file())
                out.push_back(e.path().string());
        return out;
    }
    SReceivers m_receivers;
};

// Makes a bar whose prices lie within one of the close and whose last value is 1000 times the
// close. Tests tell bars apart by time and close.
SHisData Bar(uint32_t time, float close)
{
    return SHisData{time, close, close + 1, close - 1, close, 1000, 1000 * close};
}

TEST_F(DriverDispatchTest, BarsAreMergedIntoTheHistoryFileOfTheirKind)
{
    CSecurities& s = Security("SH600000");
    const uint32_t day = kDay + 8 * 3600;
    struct Case {
        uint32_t kind;
        uint16_t dataKind;
        uint32_t step;
    };
    const Case cases[] = {
        {DRIVER_DATA_DAY, DATAKIND_DAY, 86400},
        {DRIVER_DATA_MIN5, DATAKIND_MIN5, 300},
        {DRIVER_DATA_MIN1, DATAKIND_MIN1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_workspace.reloads = 0;
        // Marked as loaded beforehand so that the check below can prove that storing bars clears
        // the flag. The reload counter is reset for the same reason, as all cases share one
        // workspace.
        s.SetDataLoaded(c.dataKind, true);
        // Out of order: the writer sorts its own copy, not the driver's buffer.
        CDelivery d = DataBlock(c.kind, "SH600000", std::vector<SHisData>{Bar(day + c.step, 11), Bar(day, 10)});
        Deliver(d);
        std::vector<SHisData> stored;
        ASSERT_EQ(History(c.dataKind).ReadAllRecords("600000", stored), 2);
        // The bar of day + step with close 11 was delivered first, yet the file has the bar of day
        // at index 0 and the 11 at index 1.
        EXPECT_EQ(stored[0].time, day);
        EXPECT_EQ(stored[1].close, 11);
        EXPECT_FALSE(s.IsDataLoaded(c.dataKind));
        EXPECT_EQ(m_workspace.reloads, 1);
        // Only the windows of that security and kind need to load again.
        EXPECT_EQ(m_workspace.reloaded, &s);
        EXPECT_EQ(m_workspace.reloadedKind, c.dataKind);
        SHisData first;
        // The first record in the delivery is still the later bar, which shows that sorting left
        // the buffer as it was.
        std::memcpy(&first, d.Bytes(), sizeof first);
        EXPECT_EQ(first.time, day + c.step);
    }
}

TEST_F(DriverDispatchTest, BarsThatCannotBeStoredReloadNothing)
{
    Security("SH600000");
    // Three reasons for refusal: a bar with time 0, a code that isn't in the list, and a count
    // beyond what the delivery buffer can hold.
    CDelivery refused = DataBlock(DRIVER_DATA_DAY, "SH600000", std::vector<SHisData>{Bar(0, 10)});
    CDelivery unknown = DataBlock(DRIVER_DATA_DAY, "SH600999", std::vector<SHisData>{Bar(kDay, 10)});
    CDelivery tooMany = DataBlock(DRIVER_DATA_DAY, "SH600000", std::vector<SHisData>{Bar(kDay, 10)});
    // The delivery really holds one bar, so the count must be refused before records are read by
    // it. The limit is the capacity divided by 28 bytes a bar, and this is one more.
    tooMany.block.count = kDriverDeliveryCapacity / 28 + 1;
    for (CDelivery* d : {&refused, &unknown, &tooMany})
        Deliver(*d);
    EXPECT_EQ(m_workspace.reloads, 0);
    std::vector<SHisData> stored;
    EXPECT_EQ(History(DATAKIND_DAY).ReadAllRecords("600000", stored), 0);
}

TEST_F(DriverDispatchTest, BaseValuesTakeExactlyTheirCount)
{
    CSecurities& s = Security("SH600000");
    // Each value is its index plus one, so a stored value tells which position it came from.
    std::vector<float> values(kBaseFieldCount);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i + 1);
    // One value too few refuses the whole block: nothing is stored in part, and no window reloads.
    CDelivery shortBlock = DataBlock(DRIVER_DATA_BASE, "SH600000", std::vector<float>(values.begin(), values.end() - 1));
    Deliver(shortBlock);
    EXPECT_EQ(s.Capital()[0], 0);
    EXPECT_EQ(m_workspace.reloads, 0);

    CDelivery d = DataBlock(DRIVER_DATA_BASE, "SH600000", values);
    Deliver(d);
    EXPECT_EQ(s.Capital()[0], 1);
    EXPECT_EQ(s.Capital()[kCapitalFieldCount - 1], float(kCapitalFieldCount));
    // Finance values start right after the capital values. The last one is 51, so the two field
    // counts together make 51.
    EXPECT_EQ(s.Finance()[0], float(kCapitalFieldCount + 1));
    EXPECT_EQ(s.Finance()[kFinanceFieldCount - 1], 51);
    EXPECT_TRUE(s.IsDataModified(DATAKIND_FINANCE));
    EXPECT_TRUE(s.IsDataModified(DATAKIND_CODEINFO)); // saved with the code table
    EXPECT_EQ(m_workspace.reloads, 1);
}

TEST_F(DriverDispatchTest, ExRightsReplaceTheListInDateOrder)
{
    CSecurities& s = Security("SH600000");
    // This older record must be gone afterwards: a delivery replaces the list and isn't merged
    // into it.
    s.GetExRightsList() = {SExRightsData{kDay - 400 * 86400, 0.1f, 0, 0, 0}};
    CDelivery d = DataBlock(DRIVER_DATA_EXRIGHTS_SEC, "SH600000",
                            std::vector<SExRightsData>{{kDay - 10 * 86400, 0, 0, 0, 0.2f}, {kDay - 99 * 86400, 0.3f, 0, 0, 0}});
    Deliver(d);
    ASSERT_EQ(s.GetExRightsList().size(), 2u);
    // Delivered as 10 days before and then 99 days before, the records are stored with the 99
    // first, so the dividend of 0.2 ends up at index 1.
    EXPECT_EQ(s.GetExRightsList()[0].time, kDay - 99 * 86400);
    EXPECT_EQ(s.GetExRightsList()[1].dividend, 0.2f);
    EXPECT_TRUE(s.IsDataModified(DATAKIND_EXRIGHTS));
    EXPECT_EQ(m_workspace.reloads, 1);
}

TEST_F(DriverDispatchTest, AnExRightsBlockOfManySecuritiesReachesEach)
{
    CSecurities& a = Security("SH600000");
    CSecurities& b = Security("SZ000001", "平安银行");
    std::vector<unsigned char> bytes = {0xFE, 0x01, 2, 0}; // 510, two entries
    // Appends one security's part behind the four-byte head, whose first two bytes are 0x01FE, low
    // byte first. A part is a code field of 12 bytes padded with zeros, a four-byte record count
    // (here 1) and the records themselves.
    auto entry = [&](const char* code, const SExRightsData& record) {
        char field[12] = {};
        std::strcpy(field, code);
        bytes.insert(bytes.end(), field, field + 12);
        const uint32_t one = 1;
        bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&one), reinterpret_cast<const unsigned char*>(&one) + 4);
        bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&record),
                     reinterpret_cast<const unsigned char*>(&record) + sizeof record);
    };
    entry("SH600000", {kDay - 86400, 0, 0, 0, 0.5f});
    entry("SZ000001", {kDay - 2 * 86400, 0, 0, 0, 0.7f});
    CDelivery d = DataBlock(DRIVER_DATA_EXRIGHTS, "", bytes);
    // DataBlock has set the count to the number of bytes. With it cleared and the block's code
    // empty, the securities and their records must be found from the bytes alone.
    d.block.count = 0;
    Deliver(d);
    ASSERT_EQ(a.GetExRightsList().size(), 1u);
    EXPECT_EQ(a.GetExRightsList()[0].dividend, 0.5f);
    ASSERT_EQ(b.GetExRightsList().size(), 1u);
    EXPECT_EQ(b.GetExRightsList()[0].dividend, 0.7f);
}

TEST_F(DriverDispatchTest, TextsAreSavedUnderTheCodeOfAKnownSecurity)
{
    Security("SH600000");
    const std::string text = "公司概况\r\n";
    const std::string gbk = Utf8ToGbk(text) + std::string(1, '\0') + "after the end";
    // The F10 text ends at its first zero byte; the binary info-mine files keep every byte.
    struct Case {
        uint32_t kind;
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {DRIVER_DATA_F10, "/Data/SH/F10/600000.TXT", Utf8ToGbk(text)},
        {DRIVER_DATA_MINELIST, "/Data/SH/Mine/600000.lst", gbk},
        {DRIVER_DATA_MINEDATA, "/Data/SH/Mine/600000.dat", gbk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The items are single bytes, so the item count and the byte length passed here are the
        // same number.
        CDelivery d = DataBlock(c.kind, "SH600000", std::vector<char>(gbk.begin(), gbk.end()), uint32_t(gbk.size()));
        Deliver(d);
        EXPECT_EQ(ReadFile(m_dir.Path() + c.file), c.expected);
    }
}

TEST_F(DriverDispatchTest, TextsOfUnknownOrHostileCodesNameNoFile)
{
    Security("SH600000");
    // Taken after the security is added, so that files written by that step don't count as a
    // difference. The known security also shows that codes are refused on their own account and
    // not because the list is empty.
    const std::vector<std::string> before = AllFiles();
    // An unknown market, an unknown number in a known market, dots and both kinds of slash, codes
    // too short to name a security, and a space inside the number.
    const char* const codes[] = {"XX600000", "SH600999", "SH../../x", "SH..", "SH60/000", "SH", "S", "SH.\\x", "SH6000 0"};
    for (const char* code : codes) {
        for (uint32_t kind : {DRIVER_DATA_F10, DRIVER_DATA_MINELIST, DRIVER_DATA_MINEDATA}) {
            SCOPED_TRACE(code);
            CDelivery d = DataBlock(kind, code, std::vector<char>{'t', 'e', 'x', 't'}, 4);
            Deliver(d);
        }
    }
    // Nine codes with three kinds each make 27 deliveries, and none of them may leave a new file
    // anywhere under the test's folder.
    EXPECT_EQ(AllFiles(), before);
}

TEST_F(DriverDispatchTest, NoticesOfKindZeroAreShownWithTheirCaption)
{
    // The text length leaves out the closing zero. The block only points at the local bytes, which
    // live until the callback returns; the recording receiver keeps its own strings.
    auto notice = [&](uint16_t kind, const std::string& text) {
        std::string bytes = text + std::string(1, '\0');
        DriverNoticeBlock n{};
        n.kind = kind;
        n.textLength = uint32_t(text.size());
        n.text = bytes.data();
        m_dispatch.OnDriverCallback(DRIVER_MSG_NOTICE, &n);
    };
    std::string caption = Utf8ToGbk("系统公告");
    // The caption takes a fixed 100 bytes at the start of the text. The four characters fill 8
    // bytes in GBK, the other 92 are zeros, and the message begins at byte 100.
    caption.resize(100, '\0');
    notice(0, caption + Utf8ToGbk("今日维护\r\n请稍候"));
    // At 6 bytes this text ends inside the caption field, so all of it becomes the caption and the
    // message is empty.
    notice(0, Utf8ToGbk("短消息"));
    notice(1, caption + "hidden");
    notice(2, caption + "hidden");
    // The expected strings are UTF-8 while the notices were sent in GBK, so the conversion is
    // checked too. The notices of kinds 1 and 2 must not appear.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"系统公告", "今日维护\r\n请稍候"},
        {"短消息", ""},
    };
    EXPECT_EQ(m_receivers.notices, expected);
}

TEST_F(DriverDispatchTest, UpgradesAndNewsGoToTheirReceivers)
{
    // An upgrade message carries no data, so a null pointer has to be accepted here. The login and
    // the unknown message number that follow must reach none of the recorders.
    m_dispatch.OnDriverCallback(DRIVER_MSG_UPGRADE, nullptr);
    char name[] = "someone";
    m_dispatch.OnDriverCallback(DRIVER_MSG_LOGIN, name);
    m_dispatch.OnDriverCallback(0x12345, nullptr);
    CDelivery list = DataBlock(DRIVER_DATA_NEWSLIST, "SH600000", std::vector<char>{'a'}, 1);
    CDelivery item = DataBlock(DRIVER_DATA_NEWS, "SZ000001", std::vector<char>{'b'}, 1);
    // Kinds 12 and 17 are delivered in the same form as the news blocks, so only their kind keeps
    // them from a receiver.
    CDelivery ignored12 = DataBlock(12, "SH600000", std::vector<char>{'c'}, 1);
    CDelivery ignored17 = DataBlock(17, "SH600000", std::vector<char>{'c'}, 1);
    for (CDelivery* d : {&list, &item, &ignored12, &ignored17})
        Deliver(*d);
    EXPECT_EQ(m_receivers.upgrades, 1);
    EXPECT_EQ(m_receivers.news, (std::vector<std::string>{"list SH600000", "item SZ000001"}));
    EXPECT_EQ(m_workspace.reloads, 0);
}

// A block with an entry of no volume before one of 100: the minute merge
// leaves the first out, the tick merge keeps it.
std::vector<SEntry> ZeroThenHundred()
{
    return {{At(9, 31, 0), 10.0f, 0}, {At(9, 32, 0), 10.1f, 100}};
}

TEST_F(DriverDispatchTest, TheTypeCodeChoosesTheMinuteOrTheTickMerge)
{
    struct Case {
        uint32_t typeCode;
        size_t ticks;
    };
    // One stored tick means the minute merge ran, two mean the tick merge: 1111 and 10111 take the
    // first road, 1121 and 0 the second.
    const Case cases[] = {{1111, 1}, {1121, 2}, {10111, 1}, {0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        CSecurities& s = Security("SH600000");
        DeliverQuotes({Report("SH", "600000", "浦发银行", At(9, 40), 10.0f, 1)});
        // Removes the tick that the quote has just added, along with those of the previous case,
        // since all cases share one security. The count below is then the block's own.
        m_sh->GetRealDataStore()->ClearTicks(s);
        CDelivery d = TickBlock("SH", "600000", ZeroThenHundred(), c.typeCode);
        Deliver(d);
        EXPECT_EQ(StoredTicks(s).size(), c.ticks);
    }
}

TEST_F(DriverDispatchTest, AnOutsideReceiversMessagesReachTheQuotesAndTheTickMerge)
{
    CSecurities& s = Security("SH600000");
    // Quotes whose records the receiver points at itself, elsewhere in its memory.
    std::vector<RCV_REPORT_STRUCTEx> records = {Report("SH", "600000", "浦发银行", At(9, 40), 10.0f, 1)};
    RCV_DATA head{};
    head.count = 1;
    head.records = records.data();
    m_dispatch.OnDriverWindowMessage(RCV_REPORT, &head);
    // The security takes over the quote's time, which shows that the records were read through the
    // head's pointer.
    EXPECT_EQ(s.GetLastUpdateTime(), At(9, 40));

    m_sh->GetRealDataStore()->ClearTicks(s);
    CDelivery history = TickBlock("SH", "600000", ZeroThenHundred(), 0);
    // TickBlock sets type 0x53. Only this field is changed, so the type alone decides that the
    // entries aren't stored.
    history.Head()->dataType = 2; // the stockdrv history files: not taken
    m_dispatch.OnDriverWindowMessage(RCV_FILEDATA, history.Head());
    EXPECT_TRUE(StoredTicks(s).empty());
    CDelivery ticks = TickBlock("SH", "600000", ZeroThenHundred(), 0);
    // The window message passes the bare head without the surrounding block, so there is no type
    // code to choose by. Both entries are kept, the one without volume included, as the tick merge
    // does.
    m_dispatch.OnDriverWindowMessage(RCV_FILEDATA, ticks.Head());
    EXPECT_EQ(StoredTicks(s).size(), 2u);
}

} // namespace
} // namespace dispatchtest
