// Bar files read back into the history files: an exported file comes back
// byte for byte; 飞狐交易师 and 大智慧 files made by hand land at the right
// times and kinds; counts that run past the end, a file of another kind and
// codes the list does not hold change nothing they should not.

#include "marketdata/BarFileExport.h"
#include "marketdata/BarFileImport.h"
#include "platform/core/File.h"
#include "tests/marketdata/StoredBarsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// In China time this is 08:00 of the day, the time the import tests expect on every stored day
// bar.
uint32_t June(int d)
{
    return marketgen::ChinaDay(2010, 6, d) + 28800;
}

// Only the close and the day need choosing; the close then identifies a bar when it is read back,
// as in the range test.
SHisData Day(int d, float close)
{
    return SHisData{June(d), close - 0.25f, close + 0.5f, close - 0.5f, close, 1000.0f + float(d), close * 1000.0f};
}

// Writes the low byte first whatever the host's byte order. The kind word -30 is 0xFFFFFFE2 and
// goes out as E2 FF FF FF.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Pads with zero bytes to 12 and cuts anything longer; a text of exactly 12 bytes would have no
// zero after it.
void PutField(std::string& out, const std::string& text)
{
    std::string f = text;
    f.resize(12, '\0');
    out += f;
}

// A bar as the other programs' files hold it: 28 bytes and 4 more.
void PutWideBar(std::string& out, const SHisData& b)
{
    // The 28 bytes are copied as they lie in memory, so this depends on SHisData having no padding
    // and on the host's byte order. The last 4 bytes stay zero.
    std::string raw(32, '\0');
    std::memcpy(raw.data(), &b, sizeof b);
    out += raw;
}

// Builds a 12-byte header (kind word, zero, section count), then for each section a 28-byte head
// with its own bar count and the bars at 32 bytes each.
std::string FoxFile(int32_t kindWord, const std::vector<std::pair<std::string, std::vector<SHisData>>>& sections)
{
    std::string out;
    PutU32(out, uint32_t(kindWord));
    PutU32(out, 0);
    PutU32(out, uint32_t(sections.size()));
    for (const auto& [code, bars] : sections) {
        PutField(out, code);
        PutField(out, "name");
        PutU32(out, uint32_t(bars.size()));
        for (const SHisData& b : bars)
            PutWideBar(out, b);
    }
    return out;
}

// Builds a 16-byte header and then nothing but 32-byte records. A section carries no bar count:
// its head is told from a bar only by 0xFFFFFFFF standing where a bar has its time.
std::string DadFile(const std::vector<std::pair<std::string, std::vector<SHisData>>>& sections)
{
    std::string out(16, '\0');
    // Sets only the lowest byte of the count, enough for the one or two sections used here.
    out[8] = char(sections.size());
    for (const auto& [code, bars] : sections) {
        std::string head;
        PutU32(head, 0xFFFFFFFFu);
        PutField(head, code);
        PutU32(head, 0);
        PutField(head, "name");
        head.resize(32, '\0');
        out += head;
        for (const SHisData& b : bars)
            PutWideBar(out, b);
    }
    return out;
}

class BarFileImportTest : public StoredBarsFixture {
protected:
    void SetUp() override
    {
        StoredBarsFixture::SetUp();
        m_a = m_list.AddSecurity("SH600000", "浦发银行");
        m_b = m_list.AddSecurity("SH600004", "白云机场");
    }
    // The reference is taken without a check, so the kind must be one whose manager is a
    // CHisDataManager; the tests use 1 (day), 2 (5-minute) and 3 (1-minute).
    CHisDataManager& Store(uint16_t kind) { return *dynamic_cast<CHisDataManager*>(m_market->GetDataManager(kind)); }
    // The code goes without its market prefix, "600000" rather than "SH600000", because the
    // manager already belongs to one market.
    std::vector<SHisData> Stored(uint16_t kind, const char* code)
    {
        std::vector<SHisData> bars;
        Store(kind).ReadAllRecords(code, bars);
        return bars;
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir.File(name);
        // EXPECT and not ASSERT, since googletest's ASSERT macros return without a value and
        // cannot stand in a function that returns a string.
        EXPECT_TRUE(WriteFileAtomically(path, bytes));
        return path;
    }
    // Leaves the range unset, so the whole file is taken unless a test sets one. Mode 2 is the
    // update mode, which overwrites a stored bar of the same time.
    static SBarImportRequest Request(BarFileFormat format, uint16_t kind, uint16_t mode = 1)
    {
        SBarImportRequest r;
        r.format = format;
        r.dataKind = kind;
        r.mode = mode;
        return r;
    }

    CSecurities* m_a = nullptr;
    CSecurities* m_b = nullptr;
};

} // namespace

TEST_F(BarFileImportTest, AnExportedDayFileComesBackByteForByte)
{
    StoreDays(*m_a, {Day(1, 10), Day(2, 10.5f), Day(3, 11), Day(4, 11.25f)});
    StoreDays(*m_b, {Day(3, 20), Day(4, 21)});
    const std::string first = m_dir.File("first.DAY");
    ASSERT_EQ(WriteBarFile(first, {}, {m_a, m_b}, {}), 6);
    // Other bars stand in the store now; the import's update mode puts the file's back.
    StoreDays(*m_a, {Day(2, 99)});
    StoreDays(*m_b, {Day(4, 98)});
    // Day 2 of SH600000 stands at 99 and must return to 10.5, and day 4 of SH600004 must go from
    // 98 to 21. Any bar left over or not replaced would show in the byte comparison below.
    const SBarImportResult r = ImportBarFile(m_list, first, Request(BarFileFormat::own, 1, 2));
    EXPECT_EQ(r.read, BarFileRead::ok);
    EXPECT_EQ(r.written, 6u);
    EXPECT_EQ(r.sections, 2u);
    const std::string second = m_dir.File("second.DAY");
    ASSERT_EQ(WriteBarFile(second, {}, {m_a, m_b}, {}), 6);
    std::string a, b;
    ASSERT_TRUE(ReadWholeFile(first, a));
    ASSERT_TRUE(ReadWholeFile(second, b));
    EXPECT_EQ(a, b);
}

TEST_F(BarFileImportTest, AFileOfAnotherKindOrWithoutSectionsWritesNothing)
{
    const std::string day = BarFileHeader(1, 1) + BarFileSection("SH600000", "浦发银行", {Day(1, 10)});
    // Each case fails on the header alone. In "no sections" a complete section follows a count of
    // 0, and it must not be read; the last case gives another format's kind word to the own
    // reader.
    const struct {
        const char* what;
        std::string bytes;
        uint16_t kind;
        BarFileRead read;
    } cases[] = {
        {"day file read as 5-minute", day, 2, BarFileRead::badFile},
        {"shorter than its header", day.substr(0, 23), 1, BarFileRead::badFile},
        {"no sections", BarFileHeader(1, 0) + BarFileSection("SH600000", "x", {Day(1, 10)}), 1, BarFileRead::empty},
        {"QDA kind word", FoxFile(-30, {{"SH600000", {Day(1, 10)}}}), 1, BarFileRead::badFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SBarImportResult r = ImportBarFile(m_list, Write("kind.DAY", c.bytes), Request(BarFileFormat::own, c.kind));
        // The file was opened in each case, so the refusal has to come from read; opened is false
        // only for the missing file below.
        EXPECT_TRUE(r.opened);
        EXPECT_EQ(r.read, c.read);
        EXPECT_EQ(r.written, 0u);
        EXPECT_TRUE(Stored(c.kind, "600000").empty());
    }
    EXPECT_FALSE(ImportBarFile(m_list, m_dir.File("missing.DAY"), Request(BarFileFormat::own, 1)).opened);
}

TEST_F(BarFileImportTest, ACountPastTheEndDropsThatSectionAndKeepsTheOnesBefore)
{
    std::string bytes = BarFileHeader(1, 2) + BarFileSection("SH600000", "浦发银行", {Day(1, 10), Day(2, 11)});
    std::string second = BarFileSection("SH600004", "白云机场", {Day(1, 20), Day(2, 21)});
    // The first section is whole in every case. The second has a 28-byte head and two 28-byte
    // bars; it is cut by one byte, given a count of 0xFFFFFFFF at offset 24, or ended at byte 20
    // of its head.
    const struct {
        const char* what;
        std::string tail;
    } cases[] = {
        {"one byte short", second.substr(0, second.size() - 1)},
        {"a huge count", second.substr(0, 24) + std::string("\xFF\xFF\xFF\xFF", 4) + second.substr(28)},
        {"inside the head", second.substr(0, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Day 7 is in neither section, so it shows whether bars that already stood there survive
        // the import.
        StoreDays(*m_a, {Day(7, 1)});
        StoreDays(*m_b, {Day(7, 2)});
        const SBarImportResult r =
            ImportBarFile(m_list, Write("cut.DAY", bytes + c.tail), Request(BarFileFormat::own, 1));
        EXPECT_EQ(r.read, BarFileRead::truncated);
        EXPECT_EQ(r.written, 2u);
        // Days 1 and 2 from the file beside day 7. SH600004 keeps day 7 alone, although the first
        // bar of its section is complete in the one-byte case.
        EXPECT_EQ(Stored(1, "600000").size(), 3u);
        EXPECT_EQ(Stored(1, "600004").size(), 1u) << "the cut section is not written";
    }
}

TEST_F(BarFileImportTest, CodesTheListDoesNotHoldAreCountedAndNotCreated)
{
    // The known code comes last, so its bar is written only if the reader steps over both unknown
    // sections by their full length.
    const std::string bytes = BarFileHeader(1, 3) + BarFileSection("SH688999", "新股", {Day(1, 10)}) +
                              BarFileSection("XX600000", "无市场", {Day(1, 10)}) +
                              BarFileSection("SH600000", "浦发银行", {Day(1, 10)});
    const size_t before = m_list.GetSecurityCount();
    const SBarImportResult r = ImportBarFile(m_list, Write("unknown.DAY", bytes), Request(BarFileFormat::own, 1));
    EXPECT_EQ(r.unknown, 2u);
    EXPECT_EQ(r.written, 1u);
    EXPECT_EQ(m_list.GetSecurityCount(), before);
    EXPECT_EQ(m_list.FindSecurity("SH688999"), nullptr);
}

TEST_F(BarFileImportTest, ARangeOfOneDayKeepsThatDaysBarsInEveryFormat)
{
    const uint32_t fileDay3 = marketgen::ChinaDay(2010, 6, 3) + 28800; // 2010-06-03 00:00 counted as UTC
    // The three files hold days 2, 3 and 4 with closes 1, 2 and 3, so one set of checks serves
    // them all. The DAD bars run backwards in time.
    const struct {
        const char* what;
        BarFileFormat format;
        std::string bytes;
    } cases[] = {
        {"own", BarFileFormat::own, BarFileHeader(1, 1) + BarFileSection("SH600000", "x", {Day(2, 1), Day(3, 2), Day(4, 3)})},
        {"QDA", BarFileFormat::fox,
         FoxFile(-30, {{"SH600000", {{fileDay3 - 86400, 1, 1, 1, 1, 1, 1}, {fileDay3, 2, 2, 2, 2, 2, 2}, {fileDay3 + 86400, 3, 3, 3, 3, 3, 3}}}})},
        {"DAD", BarFileFormat::dad, DadFile({{"SH600000", {Day(4, 3), Day(3, 2), Day(2, 1)}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreDays(*m_a, {Day(9, 9)});
        SBarImportRequest request = Request(c.format, 1);
        request.range = true;
        request.rangeStart = marketgen::ChinaDay(2010, 6, 3);
        // The range is in China time, so fox times must be shifted by eight hours before they are
        // compared. Day 4 then falls on 00:00 China time, one second past this end; day 3 falls
        // exactly on the start.
        request.rangeEnd = request.rangeStart + 86399;
        const SBarImportResult r = ImportBarFile(m_list, Write("range", c.bytes), request);
        EXPECT_EQ(r.written, 1u);
        const std::vector<SHisData> stored = Stored(1, "600000");
        // The bar of day 3 and the day 9 bar stored beforehand, in order of time.
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[0].time, June(3));
        EXPECT_EQ(stored[0].close, 2.0f);
    }
}

TEST_F(BarFileImportTest, FoxTimesAreChinaTimeCountedAsUtc)
{
    // 2008-01-02 00:00 and 09:31 in China, as the file counts them.
    const uint32_t fileMidnight = 1199232000u;
    // Eight hours before fileMidnight as a real instant: 1199203200 against 1199232000.
    const uint32_t chinaMidnight = marketgen::ChinaDay(2008, 1, 2);
    // Minute bars lose 28800 seconds on import: 09:35 in the file is stored as 09:35 China time.
    // Day bars lose their time of day and get 08:00, so midnight and 15:00 give the same stored
    // time.
    const struct {
        const char* what;
        int32_t kindWord;
        uint16_t kind;
        uint32_t inFile, stored;
    } cases[] = {
        {"day bar at midnight", -30, 1, fileMidnight, chinaMidnight + 28800},
        {"day bar late in the day", -30, 1, fileMidnight + 15 * 3600, chinaMidnight + 28800},
        {"5-minute bar", -31, 2, fileMidnight + 9 * 3600 + 35 * 60, chinaMidnight + 9 * 3600 + 35 * 60},
        {"1-minute bar", -33, 3, fileMidnight + 9 * 3600 + 31 * 60, chinaMidnight + 9 * 3600 + 31 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = FoxFile(c.kindWord, {{"SH600000", {{c.inFile, 1, 2, 0.5f, 1.5f, 10, 15}}}});
        const SBarImportResult r =
            ImportBarFile(m_list, Write("fox.QDA", bytes), Request(BarFileFormat::fox, c.kind, 2));
        EXPECT_EQ(r.read, BarFileRead::ok);
        const std::vector<SHisData> stored = Stored(c.kind, "600000");
        // Both day cases write the same time into the same store, so the second must replace the
        // first one's bar and not add another.
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].time, c.stored);
        // The amount is the last of the seven fields, so a wrong offset within the 32-byte record
        // would show here.
        EXPECT_EQ(stored[0].amount, 15.0f);
    }
}

TEST_F(BarFileImportTest, ADadFileWithTwoBarsOnOneDayGoesToTheFiveMinuteFileAndItsCacheReloads)
{
    // 09:35 China time. SH600004 has one bar the day before, which alone could pass for day data;
    // SH600000 has 09:35 and 09:40 on one day, which settles that the file is 5-minute data.
    const uint32_t t = marketgen::ChinaDay(2010, 6, 3) + 9 * 3600 + 35 * 60;
    const std::string bytes = DadFile({{"SH600004", {{t - 86400, 1, 1, 1, 1, 1, 1}}},
                                       {"SH600000", {{t, 1, 1, 1, 1, 1, 1}, {t + 300, 2, 2, 2, 2, 2, 2}}}});
    // Marks the 5-minute data as already loaded, so that the last check can see the import clear
    // the mark; otherwise the program would go on showing the old bars.
    m_a->SetDataLoaded(DATAKIND_MIN5, true);
    // Day data is asked for, yet the bars must go to kind 2: for this format the content decides,
    // not the request.
    const SBarImportResult r = ImportBarFile(m_list, Write("x.DAD", bytes), Request(BarFileFormat::dad, 1));
    EXPECT_EQ(r.read, BarFileRead::ok);
    EXPECT_EQ(r.written, 3u);
    EXPECT_EQ(Stored(2, "600000").size(), 2u);
    EXPECT_EQ(Stored(2, "600004").size(), 1u) << "a security before the deciding one is 5-minute data too";
    EXPECT_TRUE(Stored(1, "600000").empty());
    EXPECT_FALSE(m_a->IsDataLoaded(DATAKIND_MIN5));
}

TEST_F(BarFileImportTest, ADadFileEndsAtAnEmptyCodeOrAnIncompleteRecord)
{
    std::string bytes = DadFile({{"SH600000", {Day(1, 1), Day(2, 2)}}});
    // The substr(16) calls drop a file header: once to append a bare section with an empty code,
    // once to put an all-zero header, and so a count of 0, before good records. Trailing rubbish
    // ends the reading with ok, while a zero count refuses the file.
    const struct {
        const char* what;
        std::string bytes;
        unsigned written;
        BarFileRead read;
    } cases[] = {
        {"half a record at the end", bytes + std::string(20, '\x01'), 2, BarFileRead::ok},
        {"an empty code", bytes + DadFile({{"", {Day(3, 3)}}}).substr(16), 2, BarFileRead::ok},
        {"count zero", std::string(16, '\0') + bytes.substr(16), 0, BarFileRead::badFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreDays(*m_a, {Day(9, 9)});
        const SBarImportResult r = ImportBarFile(m_list, Write("end.DAD", c.bytes), Request(BarFileFormat::dad, 1));
        EXPECT_EQ(r.read, c.read);
        EXPECT_EQ(r.written, c.written);
    }
}
