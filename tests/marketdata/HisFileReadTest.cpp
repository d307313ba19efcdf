// Reads of many runs together (through the thread's io_uring ring): the same
// bytes as positional reads wherever the file ends and whatever is held
// unwritten; a file that grows while it is open, bars rewritten through the
// descriptor or by another writer, a file cut behind the reader's back and
// blocks named past the file's end are read as the file holds them, alone and
// together (the bytes the file still holds, zeros past its end); bars stored
// out of order are read sorted, and a vector that held bars before takes
// exactly the code's.

#include "HisDataFixture.h"

#include "marketdata/HisFileLayout.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <sys/uio.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

unsigned char* U8(std::string& bytes, size_t at)
{
    return reinterpret_cast<unsigned char*>(bytes.data()) + at;
}

uint32_t Entry(uint32_t i) { return kHisHeaderSize + i * 94; }
uint64_t Block(uint32_t b) { return 385048 + uint64_t(b) * 1280 * 28; }

bool SameBars(const SHisData* a, const SHisData* b, size_t n)
{
    return n == 0 || std::memcmp(a, b, n * sizeof(SHisData)) == 0;
}

bool SameBars(const std::vector<SHisData>& a, const std::vector<SHisData>& b)
{
    return a.size() == b.size() && SameBars(a.data(), b.data(), a.size());
}

std::vector<std::vector<SHisData>> ReadMany(const CHisDataManager& m, const std::vector<std::string>& codes)
{
    std::vector<std::vector<SHisData>> out(codes.size());
    m.ReadAllRecordsOfMany(codes, [&](size_t i, const SHisData* bars, int n) { out[i].assign(bars, bars + n); });
    return out;
}

std::vector<SHisData> ReadAlone(const CHisDataManager& m, const std::string& code)
{
    std::vector<SHisData> bars;
    m.ReadAllRecords(code, bars);
    return bars;
}

} // namespace

// The bytes a block file reads in spans, together, against what the file and
// the held writes make of every range: in the first bytes kept in memory,
// inside the file, across its end, past it, over held writes past the end,
// and a span of several parts with a stretch between them.
TEST(HisBlockFileSpans, ReadTheBytesPositionalReadsGive)
{
    TempDir dir;
    const std::string path = dir.File("Day.Dat");
    std::string disk(100000, '\0');
    for (size_t i = 0; i < disk.size(); ++i)
        disk[i] = char(i * 131 % 251);
    WriteBytes(path, disk);
    const std::string held(300, 'H');
    const uint64_t heldAt = 150000;
    // The file as a reader sees it: the disk, zeros up to the held write, the held write.
    const std::string model = disk + std::string(heldAt - disk.size(), '\0') + held;
    struct Range {
        uint64_t at;
        size_t bytes;
    } const ranges[] = {{0, 24},       {4000, 5000},  {99990, 10},   {99000, 5000},
                        {100000, 100}, {200000, 64},  {99990, 60000}, {149990, 400}};
    CHisBlockFile file;
    ASSERT_TRUE(file.Open(path));
    file.KeepStartInMemory(1000);
    file.Begin();
    file.WriteAt(heldAt, held.data(), held.size());
    std::vector<std::string> alone, together;
    std::vector<iovec> parts;
    std::string between(3000, '?');
    for (const Range& r : ranges) {
        alone.emplace_back(r.bytes, '?');
        together.emplace_back(r.bytes, '?');
    }
    // The last span: bytes 20,000-21,000 and 24,000-25,000 with the stretch between into scratch.
    std::string first(1000, '?'), second(1000, '?');
    for (size_t i = 0; i < std::size(ranges); ++i)
        parts.push_back({together[i].data(), ranges[i].bytes});
    parts.push_back({first.data(), first.size()});
    parts.push_back({between.data(), between.size()});
    parts.push_back({second.data(), second.size()});
    std::vector<CHisBlockFile::SReadSpan> spans;
    for (size_t i = 0; i < std::size(ranges); ++i)
        spans.push_back({ranges[i].at, &parts[i], 1});
    spans.push_back({20000, &parts[std::size(ranges)], 3});
    file.ReadSpans(spans);
    for (size_t i = 0; i < std::size(ranges); ++i) {
        const Range& r = ranges[i];
        SCOPED_TRACE(r.at);
        const size_t inFile = r.at < model.size() ? std::min<size_t>(r.bytes, model.size() - r.at) : 0;
        ASSERT_EQ(file.ReadAt(r.at, alone[i].data(), r.bytes), inFile);
        EXPECT_EQ(alone[i].substr(0, inFile), model.substr(std::min<size_t>(r.at, model.size()), inFile));
        EXPECT_EQ(together[i].substr(0, inFile), alone[i].substr(0, inFile));
    }
    EXPECT_EQ(first, model.substr(20000, 1000));
    EXPECT_EQ(second, model.substr(24000, 1000));
    file.Abort();
}

class HisFileReadTest : public HisDataFixture {
protected:
    std::string DayPath() const { return m_market->GetDataFolder() + "Day.Dat"; }
};

// Codes written one after another while one manager stays open and reads:
// every code reads back what was written, alone and together, after every
// write.
TEST_F(HisFileReadTest, AFileGrowingWhileOpenIsReadWhole)
{
    auto m = OpenManager(1);
    std::vector<std::string> codes;
    std::vector<std::vector<SHisData>> written;
    for (int i = 0; i < 40; ++i) {
        codes.push_back(std::to_string(600100 + i));
        written.push_back(DayBars(1300 + i, marketgen::ChinaDay(2000, 1, 1) + uint32_t(i) * 86400));
        ASSERT_EQ(m->WriteRecords(Security(codes.back()), written.back().data(), int(written.back().size()),
                                  HISWRITE_REPLACE),
                  int(written.back().size()));
        const auto many = ReadMany(*m, codes);
        for (size_t k = 0; k < codes.size(); ++k) {
            ASSERT_TRUE(SameBars(ReadAlone(*m, codes[k]), written[k])) << "after " << i << ": " << codes[k];
            ASSERT_TRUE(SameBars(many[k], written[k])) << "after " << i << ": " << codes[k];
        }
    }
}

// Bars already read, then changed through the manager's
// own descriptor and by another writer of the file: the next read has the
// new bytes.
TEST_F(HisFileReadTest, WritesAfterAReadAreSeen)
{
    auto m = OpenManager(1);
    auto bars = DayBars(2000);
    ASSERT_EQ(m->WriteRecords(Security("600000"), bars.data(), 2000, HISWRITE_REPLACE), 2000);
    ASSERT_TRUE(SameBars(ReadAlone(*m, "600000"), bars));

    bars[1500].close = 77.5f;
    SHisData changed = bars[1500];
    ASSERT_EQ(m->WriteRecords(Security("600000"), &changed, 1, HISWRITE_UPDATE), 1);
    EXPECT_TRUE(SameBars(ReadAlone(*m, "600000"), bars));

    // Another descriptor writes bar 10's close (offset 16 of the record) in place.
    bars[10].close = -3.25f;
    const int fd = ::open(DayPath().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &bars[10].close, 4, off_t(Block(0) + 10 * 28 + 16)), 4);
    ::close(fd);
    EXPECT_TRUE(SameBars(ReadAlone(*m, "600000"), bars));
    EXPECT_TRUE(SameBars(ReadMany(*m, {"600000"})[0], bars));
}

// The file cut inside a block while a manager reads it (another program's
// doing): no read faults and the codes before the cut read as written;
// opened again, the cut code reads the bars the file holds whole and the
// codes past the cut read none, alone and together.
TEST_F(HisFileReadTest, AFileCutWhileOpenIsReadWithoutAFault)
{
    std::vector<std::string> codes;
    std::vector<std::vector<SHisData>> written;
    auto m = OpenManager(1);
    for (int i = 0; i < 5; ++i) {
        codes.push_back(std::to_string(600000 + i));
        written.push_back(DayBars(1000 + i));
        ASSERT_EQ(m->WriteRecords(Security(codes[size_t(i)]), written.back().data(), 1000 + i, HISWRITE_REPLACE),
                  1000 + i);
    }
    ReadMany(*m, codes);
    ASSERT_EQ(::truncate(DayPath().c_str(), off_t(Block(2) + 300 * 28 + 7)), 0);

    const auto many = ReadMany(*m, codes);
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        const auto alone = ReadAlone(*m, codes[i]);
        EXPECT_EQ(i < 2, SameBars(alone, written[i]));
        EXPECT_EQ(i < 2, SameBars(many[i], written[i]));
    }
    m.reset();

    m = OpenManager(1);
    const auto reopened = ReadMany(*m, codes);
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        const std::vector<SHisData> alone = ReadAlone(*m, codes[i]);
        EXPECT_TRUE(SameBars(reopened[i], alone));
        const size_t whole = i < 2 ? written[i].size() : i == 2 ? 300 : 0;
        ASSERT_EQ(alone.size(), whole);
        EXPECT_TRUE(SameBars(alone.data(), written[i].data(), whole));
    }
}

// The file cut behind the open manager's back at points across its blocks
// (inside a record, at a page boundary, at a block boundary, inside the last
// record of the first code, at the end of the tables), after every code was
// read once: each code reads, alone and together, exactly the bars of the
// bytes the file still holds followed by zeros up to the length the manager
// knows (positional reads' answer past the end), sorted by time.
TEST_F(HisFileReadTest, AFileCutWhileOpenReadsTheBytesItStillHolds)
{
    const uint64_t cuts[] = {Block(2) + 300 * 28 + 7, (Block(3) + 5000) / 4096 * 4096, Block(1), Block(0) + 999 * 28 + 3,
                             Block(0)};
    for (const uint64_t cut : cuts) {
        SCOPED_TRACE(cut);
        std::remove(DayPath().c_str());
        auto m = OpenManager(1);
        std::vector<std::string> codes;
        for (int i = 0; i < 5; ++i) {
            codes.push_back(std::to_string(600000 + i));
            std::vector<SHisData> bars = DayBars(1000 + i);
            ASSERT_EQ(m->WriteRecords(Security(codes.back()), bars.data(), 1000 + i, HISWRITE_REPLACE), 1000 + i);
            ReadAlone(*m, codes.back());
        }
        std::string bytes = ReadBytes(DayPath());
        ASSERT_EQ(::truncate(DayPath().c_str(), off_t(cut)), 0);
        std::fill(bytes.begin() + std::ptrdiff_t(cut), bytes.end(), '\0');

        const auto many = ReadMany(*m, codes);
        for (size_t i = 0; i < codes.size(); ++i) {
            SCOPED_TRACE(codes[i]);
            std::vector<SHisData> expected(1000 + i);
            std::memcpy(expected.data(), bytes.data() + Block(uint32_t(i)), expected.size() * sizeof(SHisData));
            std::stable_sort(expected.begin(), expected.end(),
                             [](const SHisData& a, const SHisData& b) { return int32_t(a.time) < int32_t(b.time); });
            const auto alone = ReadAlone(*m, codes[i]);
            EXPECT_TRUE(SameBars(alone, expected)) << alone.size() << " bars";
            EXPECT_TRUE(SameBars(many[i], expected)) << many[i].size() << " bars";
        }
    }
}

// Blocks below the allocation counter but past the file's end (the counter
// raised as a damaged file may have it): nothing is read from them, alone or
// together, and the blocks before them are.
TEST_F(HisFileReadTest, BlocksPastTheEndOfTheFileReadNothing)
{
    // 600001 fills its block: the block is read whole, with nothing unwritten in it.
    const std::vector<SHisData> written[] = {DayBars(1000), DayBars(1280), DayBars(1000)};
    {
        auto m = OpenManager(1);
        for (int i = 0; i < 3; ++i) {
            std::vector<SHisData> copy = written[i];
            ASSERT_EQ(m->WriteRecords(Security(std::to_string(600000 + i)), copy.data(), int(copy.size()),
                                      HISWRITE_REPLACE),
                      int(copy.size()));
        }
    }
    std::string bytes = ReadBytes(DayPath());
    ASSERT_LT(bytes.size(), Block(15));
    PutU32(U8(bytes, 20), 40);                // the counter
    PutU32(U8(bytes, Entry(1) + 10), 1290);   // 600001: block 1 whole, then ...
    PutU16(U8(bytes, Entry(1) + 14 + 2), 15); // ... block 15, past the end
    PutU16(U8(bytes, Entry(2) + 14), 20);     // 600002: its only block past the end
    WriteBytes(DayPath(), bytes);

    auto m = OpenManager(1);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{}); // no entry is damaged
    const std::vector<std::string> codes = {"600002", "600001", "600000"};
    const auto many = ReadMany(*m, codes);
    const std::vector<SHisData> expected[] = {{}, written[1], written[0]};
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        const auto alone = ReadAlone(*m, codes[i]);
        EXPECT_TRUE(SameBars(alone, expected[i])) << alone.size() << " bars";
        EXPECT_TRUE(SameBars(many[i], expected[i])) << many[i].size() << " bars";
    }
    EXPECT_EQ(ReadBytes(DayPath()), bytes); // reads never write
}

// Bars stored out of time order (the file patched behind the writer, which
// sorts what it is given): a time moved at the first pair, inside a run of
// four, at the last pair and in a short tail, and a time past 0x7FFFFFFF
// (an earlier one, as times compare): the read alone and the read together
// give the bars sorted, ties in file order.
TEST_F(HisFileReadTest, BarsStoredOutOfOrderAreReadSorted)
{
    struct Case {
        int bars;
        int at;        // the bar whose time is set
        uint32_t time; // 0: the time of the bar after it, plus a second
    } const cases[] = {{2, 0, 0}, {6, 4, 0},     {9, 0, 0},              {9, 4, 0},
                       {9, 7, 0}, {500, 250, 0}, {500, 499, 0x80000000u}, {8, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bars << " bars, bar " << c.at);
        std::vector<SHisData> stored = DayBars(c.bars);
        {
            auto m = OpenManager(1);
            std::vector<SHisData> copy = stored;
            ASSERT_EQ(m->WriteRecords(Security("600000"), copy.data(), c.bars, HISWRITE_REPLACE), c.bars);
        }
        stored[size_t(c.at)].time = c.time ? c.time : stored[size_t(c.at) + 1].time + 1;
        std::string bytes = ReadBytes(DayPath());
        PutU32(U8(bytes, Block(0) + uint64_t(c.at) * 28), stored[size_t(c.at)].time);
        WriteBytes(DayPath(), bytes);

        std::vector<SHisData> sorted = stored;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const SHisData& a, const SHisData& b) { return int32_t(a.time) < int32_t(b.time); });
        ASSERT_FALSE(SameBars(sorted, stored));
        auto m = OpenManager(1);
        EXPECT_TRUE(SameBars(ReadAlone(*m, "600000"), sorted));
        EXPECT_TRUE(SameBars(ReadMany(*m, {"600000"})[0], sorted));
    }
}

// A vector that already holds bars, more or fewer than the code has, takes
// exactly the code's bars, the newest n of them too.
TEST_F(HisFileReadTest, AVectorHoldingBarsTakesExactlyTheCodesBars)
{
    auto m = OpenManager(1);
    const std::vector<SHisData> written = DayBars(700);
    std::vector<SHisData> copy = written;
    ASSERT_EQ(m->WriteRecords(Security("600000"), copy.data(), 700, HISWRITE_REPLACE), 700);
    const std::vector<SHisData> newest(written.end() - 300, written.end());
    for (size_t held : {size_t(0), size_t(10), size_t(300), size_t(699), size_t(700), size_t(3000)}) {
        SCOPED_TRACE(held);
        std::vector<SHisData> bars(held, SHisData{7, 1, 2, 3, 4, 5, 6});
        EXPECT_EQ(m->ReadAllRecords("600000", bars), 700);
        EXPECT_TRUE(SameBars(bars, written));
        bars.assign(held, SHisData{7, 1, 2, 3, 4, 5, 6});
        EXPECT_EQ(m->ReadNewestRecords("600000", 300, bars), 300);
        EXPECT_TRUE(SameBars(bars, newest));
        bars.assign(held, SHisData{7, 1, 2, 3, 4, 5, 6});
        EXPECT_EQ(m->ReadAllRecords("600009", bars), 0); // no entry: nothing, and nothing left
        EXPECT_TRUE(bars.empty());
    }
}
