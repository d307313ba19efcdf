// The block-indexed history file: creation, block placement, index limits,
// refused files, crash safety, and an independent reader.

#include "HisDataFixture.h"

#include "marketdata/HisEntryIO.h"
#include "platform/text/Format.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace {

// Reads the entry afresh through the manager's own file object, at the byte position FindEntry
// gives. The result is a copy that does not follow later writes, so it must be taken again after a
// write before counts or blocks are checked.
SEntryTable TableOf(CHisDataManager& m, const std::string& code)
{
    SEntryTable t;
    t.Read(m.File(), m.GetHeader(), m.FindEntry(code));
    return t;
}

} // namespace

class HisDataFileTest : public HisDataFixture {};

// The size is 24 bytes of header plus 4096 entries of 94 bytes: 24 + 385,024 = 385,048, which is
// also where the data starts. An entry is 10 bytes of code, 4 of count and 40 two-byte block
// slots: 10 + 4 + 80 = 94.
TEST_F(HisDataFileTest, NewDayFileHoldsHeaderAndEmptyEntriesOnly)
{
    auto m = OpenManager(1);
    const std::string path = m->GetFilePath();
    EXPECT_EQ(path, m_market->GetDataFolder() + "Day.Dat");
    EXPECT_EQ(std::filesystem::file_size(path), 385048u);
    const SHisFileHeader& h = m->GetHeader();
    EXPECT_EQ(h.fileType, -1);
    EXPECT_EQ(h.version, 0x0101);
    EXPECT_EQ(h.slotsPerEntry, 40);
    EXPECT_EQ(h.recordsPerBlock, 1280);
    EXPECT_EQ(h.entryCount, 4096);
    EXPECT_EQ(h.entrySize, 94);
    EXPECT_EQ(h.recordSize, 28);
    EXPECT_EQ(h.dataOffset, 385048u);
    EXPECT_EQ(h.blocksAllocated, 0u);
    const std::string bytes = ReadBytes(path);
    // The first and the last entry, so a table filled one entry short would show: the last starts
    // at 24 + 4095 * 94 = 384,954 and ends at 385,048.
    for (int e : {0, 4095}) {
        const auto* entry = reinterpret_cast<const unsigned char*>(bytes.data()) + 24 + e * 94;
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(entry[i], 0);
        // An unused slot is 0xFFFF and not 0, because 0 is a real block number, the first one
        // handed out.
        for (int s = 0; s < 40; ++s)
            EXPECT_EQ(GetU16(entry + 14 + 2 * s), 0xFFFF);
    }
    // The kind is stored negated, and the record size depends on it: 80 bytes here against 28 for
    // kind 1.
    auto ext = OpenManager(10);
    EXPECT_EQ(ext->GetHeader().recordSize, 80);
    EXPECT_EQ(ext->GetHeader().fileType, -10);
}

// 1281 bars are one more than a block takes, so the last one opens a second block. Block numbers
// are shared by the codes of a file, which is why the next code gets block 2 and not 0.
TEST_F(HisDataFileTest, RecordsFillBlocksInOrderAndTheNextCodeGetsItsOwnBlock)
{
    auto m = OpenManager(1);
    auto bars = DayBars(1281);
    ASSERT_EQ(m->WriteRecords(Security("600000"), bars.data(), 1281, HISWRITE_REPLACE), 1281);
    SEntryTable t = TableOf(*m, "600000");
    EXPECT_EQ(t.count, 1281u);
    EXPECT_EQ(t.blocks[0], 0);
    EXPECT_EQ(t.blocks[1], 1);
    EXPECT_EQ(t.blocks[2], kNoBlock);
    EXPECT_EQ(m->GetHeader().blocksAllocated, 2u);

    auto one = DayBars(1);
    ASSERT_EQ(m->WriteRecords(Security("600004"), one.data(), 1, HISWRITE_REPLACE), 1);
    EXPECT_EQ(TableOf(*m, "600004").blocks[0], 2);
    EXPECT_EQ(m->GetHeader().blocksAllocated, 3u);
    // Block b starts at data offset + b * 35,840: record 1280 is the first of block 1.
    const std::string bytes = ReadBytes(m->GetFilePath());
    uint32_t t1280;
    std::memcpy(&t1280, bytes.data() + 385048 + 35840, 4);
    EXPECT_EQ(t1280, bars[1280].time);

    std::vector<SHisData> back;
    ASSERT_EQ(m->ReadAllRecords("600000", back), 1281);
    EXPECT_EQ(back.front().time, bars.front().time);
    EXPECT_EQ(back.back().close, 1280.0f);
}

// 3000 and 3500 bars both need three blocks (more than 2560, at most 3840), so growing again must
// get by with the blocks kept while the entry held 10. The count, not the assigned slots, says how
// many bars are valid.
TEST_F(HisDataFileTest, ShortenedEntryKeepsItsBlocksAndReusesThemWhenGrowing)
{
    auto m = OpenManager(1);
    auto bars = DayBars(3000);
    CSecurities& s = Security("600000");
    ASSERT_EQ(m->WriteRecords(s, bars.data(), 3000, HISWRITE_REPLACE), 3000);
    ASSERT_EQ(m->GetHeader().blocksAllocated, 3u);
    auto few = DayBars(10);
    ASSERT_EQ(m->WriteRecords(s, few.data(), 10, HISWRITE_REPLACE), 10);
    SEntryTable t = TableOf(*m, "600000");
    EXPECT_EQ(t.count, 10u);
    EXPECT_EQ(t.blocks[2], 2); // still assigned
    bars = DayBars(3500);
    ASSERT_EQ(m->WriteRecords(s, bars.data(), 3500, HISWRITE_REPLACE), 3500);
    t = TableOf(*m, "600000");
    EXPECT_EQ(m->GetHeader().blocksAllocated, 3u); // blocks 0..2 reused, no new one
    EXPECT_EQ(t.blocks[2], 2);
}

// Ten characters fill the code field completely, so a reader must stop at ten bytes and not look
// for a terminator.
TEST_F(HisDataFileTest, TenCharacterCodeIsStoredWithoutTerminatorAndFoundAgain)
{
    const std::string code = "ABCDEFGHIJ";
    {
        auto m = OpenManager(1);
        // The result is the entry's byte position in the file, so the first one is 24, right after
        // the header. Position 0 lies in the header, which leaves 0 free to mean failure.
        uint32_t at = m->AddIndexEntry(code);
        ASSERT_EQ(at, 24u);
        const std::string bytes = ReadBytes(m->GetFilePath());
        EXPECT_EQ(bytes.substr(24, 10), code);
        EXPECT_EQ(bytes[34], '\0'); // the record count follows directly
    }
    // The first manager is gone by now, so the code has to be found from the file's bytes alone.
    auto m = OpenManager(1);
    EXPECT_EQ(m->FindEntry(code), 24u);
    EXPECT_EQ(m->GetIndexedCount(), 1);
}

// For kind 1 the type must be -1, and 0x0101 is the version a new file gets: one higher is refused
// with a message, one lower opens silently.
TEST_F(HisDataFileTest, OtherKindsAndNewerVersionsAreRefused)
{
    struct Case {
        int16_t type;
        uint16_t version;
        bool opens;
        const char* message;
    } cases[] = {
        {-2, 0x0101, false, "[文件类型错误！]"},
        {-1, 0x0102, false, "[软件无法读取高版本文件,请升级软件！]"},
        {-1, 0x0100, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string path;
        {
            auto m = OpenManager(1);
            path = m->GetFilePath();
        }
        std::string bytes = ReadBytes(path);
        PutU16(reinterpret_cast<unsigned char*>(bytes.data()), uint16_t(c.type));
        PutU16(reinterpret_cast<unsigned char*>(bytes.data()) + 2, c.version);
        WriteBytes(path, bytes);
        m_boxes.Clear();
        // Built by hand because OpenManager expects Open to succeed and would fail the test on a
        // refused file.
        CHisDataManager m;
        m.Init(1, m_market);
        EXPECT_EQ(m.Open(), c.opens);
        if (c.message) {
            ASSERT_EQ(m_boxes.Texts().size(), 1u);
            EXPECT_EQ(m_boxes.Texts()[0], path + c.message);
        } else {
            EXPECT_TRUE(m_boxes.Texts().empty());
        }
        m.Close();
        // Removed so that the next round's OpenManager creates a new file instead of meeting the
        // patched header.
        std::filesystem::remove(path);
    }
}

// A negative start counts back from the end: -1 of 1500 bars is index 1499. The newest six start
// at 1500 - 6 = 1494 and come oldest first.
TEST_F(HisDataFileTest, NegativeStartReadsTheNewestRecords)
{
    auto m = OpenManager(1);
    auto bars = DayBars(1500);
    ASSERT_EQ(m->WriteRecords(Security("600000"), bars.data(), 1500, HISWRITE_REPLACE), 1500);
    SHisData last{};
    EXPECT_EQ(m->ReadRecords("600000", &last, 1, -1), 1);
    EXPECT_EQ(last.time, bars.back().time);
    std::vector<SHisData> six;
    EXPECT_EQ(m->ReadNewestRecords("600000", 6, six), 6);
    EXPECT_EQ(six.front().time, bars[1494].time);
}

// A time of zero reads back as 86400, one day after the epoch, and not as the lost day 10. The
// record is kept, so the count stays 2.
TEST_F(HisDataFileTest, ExtendedRecordWithTimeZeroIsRepairedAndNamed)
{
    auto m = OpenManager(10);
    CSecurities& s = Security("600000");
    SExtDataRecord r[2];
    r[0].time = 86400 * 10;
    r[1].time = 86400 * 11;
    ASSERT_EQ(m->WriteRecords(s, r, 2, HISWRITE_REPLACE, 0, 1, CYCLE_DAY), 2);
    // Damage the first record's time in place.
    uint32_t zero = 0;
    CHisBlockFile& f = m->File();
    SEntryTable t = TableOf(*m, "600000");
    f.WriteAt(m->GetHeader().BlockOffset(t.blocks[0]), &zero, 4);
    std::vector<SExtDataRecord> back;
    m_boxes.Clear();
    ASSERT_EQ(m->ReadExtRecords(s, back, true), 2);
    EXPECT_EQ(back[0].time, 86400u);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "[" + s.GetName() + "]扩展数据时间错误");
}

// The codes "000000" to "004095" take the 4096 entries, so 600000 has none and cannot get one.
// Both writes return 0, but only one message box appears.
TEST_F(HisDataFileTest, FullIndexIsReportedToCallerAndUserOnce)
{
    auto m = OpenManager(1);
    m->BeginBatch();
    for (int i = 0; i < 4096; ++i)
        ASSERT_NE(m->AddIndexEntry(Format("%06d", i)), 0u);
    m->EndBatch();
    auto bars = DayBars(1);
    m_boxes.Clear();
    CSecurities& s = Security("600000");
    EXPECT_EQ(m->WriteRecords(s, bars.data(), 1, HISWRITE_UPDATE), 0);
    EXPECT_EQ(m->GetLastFailure(), HisWriteFailure::indexFull);
    EXPECT_EQ(m->WriteRecords(s, bars.data(), 1, HISWRITE_UPDATE), 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find("4096"), std::string::npos);
}

// Slots are 16 bits wide and 0xFFFF marks an unused one, so 65,534 is the highest usable block
// number. A counter of 65,535, at byte 20 of the header, leaves none to hand out.
TEST_F(HisDataFileTest, ExhaustedBlockNumbersWriteNothingAndAreReported)
{
    std::string path;
    {
        auto m = OpenManager(1);
        path = m->GetFilePath();
    }
    std::string bytes = ReadBytes(path);
    PutU32(reinterpret_cast<unsigned char*>(bytes.data()) + 20, 0xFFFF);
    WriteBytes(path, bytes);
    auto m = OpenManager(1);
    auto bars = DayBars(5);
    m_boxes.Clear();
    EXPECT_EQ(m->WriteRecords(Security("600000"), bars.data(), 5, HISWRITE_REPLACE), 0);
    EXPECT_EQ(m->GetLastFailure(), HisWriteFailure::blocksFull);
    EXPECT_EQ(m->ReadRecords("600000", nullptr, 0, 0), 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find("65535"), std::string::npos);
}

// A write that fails half-way (the file may not grow) leaves the file exactly
// as it was, and the manager keeps serving the old records.
TEST_F(HisDataFileTest, FailedWriteLeavesTheFileAsItWas)
{
    auto m = OpenManager(1);
    CSecurities& s = Security("600000");
    auto bars = DayBars(100);
    ASSERT_EQ(m->WriteRecords(s, bars.data(), 100, HISWRITE_REPLACE), 100);
    const std::string before = ReadBytes(m->GetFilePath());

    // Rewrite the stored bars in place and grow past what the file may hold.
    auto more = DayBars(5000, bars[50].time);
    // The new bars start at bar 50, so stored bars 50 to 99 would change: bar 60 would go from 60
    // to 10 + 1000 = 1010. The merged 50 + 5000 = 5050 bars need four blocks, so the write has to
    // overwrite and grow.
    for (auto& b : more)
        b.close += 1000;
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ ends the process by default. Ignored, a write past the limit returns an error the
    // manager can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    // Only the soft limit is lowered, so it can be raised again afterwards.
    lim.rlim_cur = before.size() + 4096;
    setrlimit(RLIMIT_FSIZE, &lim);
    m_boxes.Clear();
    const int r = m->WriteRecords(s, more.data(), int(more.size()), HISWRITE_UPDATE);
    // Restored before the checks, because a failing ASSERT leaves the test at once and later tests
    // would inherit the limit and the handler.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r, 0);
    EXPECT_EQ(m->GetLastFailure(), HisWriteFailure::fileError);
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(ReadBytes(m->GetFilePath()), before);
    EXPECT_FALSE(std::filesystem::exists(m->GetFilePath() + ".jnl"));
    std::vector<SHisData> back;
    ASSERT_EQ(m->ReadAllRecords("600000", back), 100);
    EXPECT_EQ(back[60].close, 60.0f);
    // The header in memory must be rolled back as well, to one block and not four.
    EXPECT_EQ(m->GetHeader().blocksAllocated, 1u);
}

// A journal left by a crash is applied at open: the old bytes come back.
// A torn journal (the crash came before the file was touched) is dropped.
TEST_F(HisDataFileTest, JournalLeftByACrashIsAppliedAtOpen)
{
    std::string path;
    {
        auto m = OpenManager(1);
        path = m->GetFilePath();
    }
    const std::string clean = ReadBytes(path);
    // What a commit writes before it touches the file: the old bytes of a
    // run (the header) and the old length.
    auto journal = [&](bool complete) {
        std::string j = "MJNL";
        // Numbers are appended lowest byte first; the cast keeps the low 8 bits of each shift.
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) j += char(v >> (8 * i)); };
        auto u64 = [&](uint64_t v) { for (int i = 0; i < 8; ++i) j += char(v >> (8 * i)); };
        u32(1);
        u64(clean.size());
        u32(1);
        // The run is given as position 0 and length 24, followed by its old bytes.
        u64(0);
        u32(24);
        j += clean.substr(0, 24);
        // The hash covers what has been appended so far, from the opening mark to the end of the
        // run, so it must be computed before it is appended itself. Its 64-bit wrap-around is
        // intended.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : j) {
            h ^= c;
            h *= 1099511628211ull;
        }
        u64(h);
        j += "MEND";
        // Six bytes take away the four-byte end mark and the last two bytes of the hash.
        if (!complete)
            j.resize(j.size() - 6);
        return j;
    };
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        // The crashed commit had already overwritten the header and grown the file.
        std::string damaged = clean;
        // Byte 10 holds the count of entries in use. With 7 in place of 0 and one block's worth of
        // bytes added, recovery must both put old bytes back and cut the file to its old length.
        PutU16(reinterpret_cast<unsigned char*>(damaged.data()) + 10, 7);
        damaged += std::string(35840, 'x');
        WriteBytes(path, damaged);
        WriteBytes(path + ".jnl", journal(complete));
        CHisDataManager m;
        m.Init(1, m_market);
        ASSERT_TRUE(m.Open());
        EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
        if (complete) {
            EXPECT_EQ(ReadBytes(path), clean);
            EXPECT_EQ(m.GetHeader().entriesInUse, 0);
        } else {
            EXPECT_EQ(ReadBytes(path), damaged); // a torn journal never touched the file
        }
        m.Close();
        WriteBytes(path, clean);
    }
}

// 600000 takes blocks 0 and 1, 600004 block 2. The seven bars share the times of a[100] to a[106],
// so the merge replaces bars and adds none: 1300 bars and three blocks remain.
TEST_F(HisDataFileTest, IndependentReaderAgreesWithWhatWasWritten)
{
    if (std::system("python3 --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed: the independent reader is skipped";
    auto m = OpenManager(1);
    auto a = DayBars(1300);
    auto b = DayBars(7, a[100].time);
    for (auto& x : b)
        x.close = -1.5f;
    ASSERT_EQ(m->WriteRecords(Security("600000"), a.data(), 1300, HISWRITE_REPLACE), 1300);
    ASSERT_EQ(m->WriteRecords(Security("600004"), b.data(), 7, HISWRITE_REPLACE), 7);
    ASSERT_EQ(m->WriteRecords(Security("600000"), b.data(), 7, HISWRITE_UPDATE), 7); // merged into the middle

    const std::string cmd = std::string("python3 ") + MORAINE_SOURCE_DIR + "/tests/marketdata/his_file_reader.py '" +
                            m->GetFilePath() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[65536];
    size_t got;
    // The output is drained before pclose, since a script still writing to a closed pipe could
    // fail and spoil the exit status.
    while ((got = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, got);
    ASSERT_EQ(pclose(p), 0);

    // 257 is 0x0101, 2 the entries in use and 3 the blocks allocated; the file size comes last.
    std::string expected = Format("header -1 257 40 1280 4096 2 94 28 385048 3 %d\n",
                                  int(std::filesystem::file_size(m->GetFilePath())));
    for (const char* code : {"600000", "600004"}) {
        std::vector<SHisData> bars;
        m->ReadAllRecords(code, bars);
        SEntryTable t = TableOf(*m, code);
        std::string blocks;
        for (uint16_t blk : t.blocks)
            if (blk != kNoBlock)
                blocks += (blocks.empty() ? "" : ",") + std::to_string(blk);
        std::string line = Format("%s %d %s |", code, int(bars.size()), blocks.c_str());
        for (const auto& bar : bars)
            line += Format(" %u:%g", bar.time, double(bar.close));
        expected += line + "\n";
    }
    EXPECT_EQ(out, expected);
}
