// The history files against damaged bytes: a header that cannot describe its
// file is set aside and a fresh file made, damaged entries are left as they
// are and refused, a new code never inherits an unused slot, any exception
// aborts the open operation, and a rewrite is judged by its own result.

#include "HisDataFixture.h"
#include "SetAsideCopies.h"

#include "marketdata/HisEntryIO.h"
#include "platform/text/Format.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>

namespace {

// Damages chosen bytes of a history file on disk and checks how the manager opens, reads and
// writes it afterwards. Most tests first let a manager write a sound file, patch the header or an
// entry at a fixed offset, write the bytes back and open them with a new manager. They then
// compare returned counts, the reported failure, the message boxes and often the whole file byte
// for byte. The last two tests provoke failures during an operation instead, with a throwing
// message box and a file size limit.
unsigned char* U8(std::string& bytes, size_t at)
{
    return reinterpret_cast<unsigned char*>(bytes.data()) + at;
}

// The header takes 24 bytes and each entry 94: the code in the first 10, the bar count in the 4
// bytes at +10, and from +14 on 40 block numbers of 2 bytes. The tests below patch at kEntry0 +
// 10, + 14 and + 16, so these constants must follow any change of the layout.
constexpr uint32_t kEntry0 = 24;
constexpr uint32_t kEntry1 = 24 + 94;

} // namespace

class HisDataDamageTest : public HisDataFixture {
protected:
    std::string DayPath() const { return m_market->GetDataFolder() + "Day.Dat"; }
    // A day file holding 600000 with 1300 bars (blocks 0 and 1) and 600004 with 10 (block 2).
    std::string WriteTwoCodes()
    {
        // A block holds 1280 bars, so 1300 bars fill block 0 and put 20 into block 1, and the next
        // code gets block 2. The file is read while this manager is still open, so the result
        // relies on both writes having reached the disk.
        auto m = OpenManager(1);
        auto a = DayBars(1300);
        auto b = DayBars(10);
        EXPECT_EQ(m->WriteRecords(Security("600000"), a.data(), 1300, HISWRITE_REPLACE), 1300);
        EXPECT_EQ(m->WriteRecords(Security("600004"), b.data(), 10, HISWRITE_REPLACE), 10);
        EXPECT_EQ(m->GetHeader().blocksAllocated, 3u);
        return ReadBytes(DayPath());
    }
    // Opens the day file holding these bytes: it opens, and the user is told once.
    void OpenDamaged(CHisDataManager& m, const std::string& bytes)
    {
        // The damaged bytes must be in place before Init and Open, and old messages are cleared so
        // that the count of one belongs to this opening. A failed ASSERT only leaves this helper,
        // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        WriteBytes(DayPath(), bytes);
        m_boxes.Clear();
        m.Init(1, m_market);
        ASSERT_TRUE(m.Open());
        ASSERT_EQ(m_boxes.Texts().size(), 1u);
        EXPECT_EQ(m_boxes.Texts()[0], "读取" + DayPath() + "文件失败");
    }
};

TEST_F(HisDataDamageTest, HeaderThatCannotDescribeTheFileIsSetAsideOnce)
{
    const std::string sound = WriteTwoCodes();
    // The patched header fields are the file type at 0, the entries in use at 10, the data offset
    // at 16 and the block counter at 20. Each case breaks just one of them; 4097 is one more than
    // the 4096 entries of the table.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"shorter than a header", [](std::string& b) { b.assign(10, '\x01'); }},
        {"unknown file type", [](std::string& b) { PutU16(U8(b, 0), 0x4142); }},
        {"data offset past the end", [](std::string& b) { PutU32(U8(b, 16), 0x40000000); }},
        {"block counter past the format", [](std::string& b) { PutU32(U8(b, 20), 0x10000); }},
        {"more entries in use than the table holds", [](std::string& b) { PutU16(U8(b, 10), 4097); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = sound;
        c.damage(damaged);
        CHisDataManager m;
        ASSERT_NO_FATAL_FAILURE(OpenDamaged(m, damaged));
        const std::vector<std::string> copies = SetAsideCopies(DayPath());
        ASSERT_EQ(copies.size(), 1u);
        // The copy must hold the damaged bytes unchanged, so whatever could still be recovered
        // from them is not lost.
        EXPECT_EQ(ReadBytes(copies[0]), damaged);
        // A fresh file is the header and the empty table: 24 + 4096 * 94 = 385048 bytes, with no
        // data block yet.
        EXPECT_EQ(std::filesystem::file_size(DayPath()), 385048u);
        EXPECT_EQ(m.GetIndexedCount(), 0);
        auto bars = DayBars(3);
        EXPECT_EQ(m.WriteRecords(Security("600000"), bars.data(), 3, HISWRITE_REPLACE), 3);
        m.Close();
        // Without this the next case would find two copies and its check for exactly one would
        // fail.
        RemoveSetAsideCopies(DayPath());
    }
}

TEST_F(HisDataDamageTest, DamagedEntriesReadNothingTakeNoWritesAndAreLeftAsTheyAre)
{
    const std::string sound = WriteTwoCodes();
    // Here the header stays sound and one entry is broken. 0x80000000 is negative when read as
    // signed, and 51201 is one more than 40 blocks of 1280 bars. With a counter of 3 the valid
    // block numbers are 0 to 2, so 3 is the first bad one. A block claimed by both codes damages
    // both, since neither claim can be preferred.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool aDamaged, bDamaged;
    } cases[] = {
        {"count 0x10000000", [](std::string& b) { PutU32(U8(b, kEntry0 + 10), 0x10000000); }, true, false},
        {"count 0x7FFFFFFF", [](std::string& b) { PutU32(U8(b, kEntry0 + 10), 0x7FFFFFFF); }, true, false},
        {"count 0x80000000", [](std::string& b) { PutU32(U8(b, kEntry0 + 10), 0x80000000); }, true, false},
        {"count one past an entry's room", [](std::string& b) { PutU32(U8(b, kEntry1 + 10), 51201); }, false, true},
        {"block past the counter", [](std::string& b) { PutU16(U8(b, kEntry1 + 14), 3); }, false, true},
        {"block in the reserved range", [](std::string& b) { PutU16(U8(b, kEntry0 + 16), 0x4000); }, true, false},
        {"block used by two entries", [](std::string& b) { PutU16(U8(b, kEntry1 + 14), 1); }, true, true},
        {"block used twice by one entry", [](std::string& b) { PutU16(U8(b, kEntry0 + 16), 0); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = sound;
        c.damage(damaged);
        CHisDataManager m;
        ASSERT_NO_FATAL_FAILURE(OpenDamaged(m, damaged));
        // Damage to an entry, unlike damage to the header, must not cost the other codes their
        // data: the file stays in place and the sound code still reads its full count.
        EXPECT_TRUE(SetAsideCopies(DayPath()).empty());
        for (const auto& [code, isDamaged, count] :
             {std::tuple{"600000", c.aDamaged, 1300}, std::tuple{"600004", c.bDamaged, 10}}) {
            SCOPED_TRACE(code);
            EXPECT_EQ(m.IsDamagedEntry(m.FindEntry(code)), isDamaged);
            std::vector<SHisData> back;
            EXPECT_EQ(m.ReadAllRecords(code, back), isDamaged ? 0 : count);
            EXPECT_EQ(back.size(), size_t(isDamaged ? 0 : count));
            std::vector<SHisData> newest;
            EXPECT_EQ(m.ReadNewestRecords(code, 6, newest), isDamaged ? 0 : 6);
        }
        // These bars start a day after the last stored one, so they would be a plain append if the
        // entry were sound.
        auto more = DayBars(2, DayBars(1300).back().time + 86400);
        CSecurities& a = Security("600000");
        CSecurities& b = Security("600004");
        // When both entries are damaged, only 600000 is tried for writing.
        CSecurities& damagedOne = c.aDamaged ? a : b;
        for (uint16_t mode : {HISWRITE_REPLACE, HISWRITE_SUPPLEMENT, HISWRITE_UPDATE, HISWRITE_REPLACE_FROM_DAY}) {
            EXPECT_EQ(m.WriteRecords(damagedOne, more.data(), 2, mode), 0);
            EXPECT_EQ(m.GetLastFailure(), HisWriteFailure::damaged);
        }
        EXPECT_EQ(m.RewriteFrom(damagedOne, more.data(), 2, 0), 0);
        EXPECT_EQ(m.TruncateAndWrite(damagedOne, nullptr, 0, 0), 0);
        EXPECT_EQ(m.GetLastFailure(), HisWriteFailure::damaged);
        // After all six refused calls the file still equals the damaged input, so neither opening
        // nor writing has repaired or touched anything.
        EXPECT_EQ(ReadBytes(DayPath()), damaged);
        m.Close();
    }
}

TEST_F(HisDataDamageTest, ExtendedReadOfADamagedEntryIsEmpty)
{
    std::string path;
    {
        // The inner scope closes this manager before its file is patched.
        auto m = OpenManager(10);
        SExtDataRecord r[2];
        r[0].time = 86400 * 10;
        r[1].time = 86400 * 11;
        ASSERT_EQ(m->WriteRecords(Security("600000"), r, 2, HISWRITE_REPLACE, 0, 1, CYCLE_DAY), 2);
        path = m->GetFilePath();
    }
    std::string bytes = ReadBytes(path);
    PutU32(U8(bytes, kEntry0 + 10), 0x80000000);
    WriteBytes(path, bytes);
    auto m = OpenManager(10);
    std::vector<SExtDataRecord> back;
    EXPECT_EQ(m->ReadExtRecords(Security("600000"), back, true), 0);
    EXPECT_TRUE(back.empty());
    // The extended read must not write either, even though it finds a broken entry.
    EXPECT_EQ(ReadBytes(path), bytes);
}

// Entries past the in-use count are not part of the index; whatever they
// hold, a new code starts empty.
TEST_F(HisDataDamageTest, NewCodeStartsWithAnEmptyEntryWhateverTheSlotHeld)
{
    {
        // Opening and closing once leaves a file with an empty table.
        auto m = OpenManager(1);
    }
    std::string bytes = ReadBytes(DayPath());
    // Leftovers are planted in the first slot: a count of 1000, blocks 7 and 8 and a stray byte
    // among the later block numbers. The header still says that no entry is in use, so the file
    // opens as sound.
    PutU32(U8(bytes, kEntry0 + 10), 1000);
    PutU16(U8(bytes, kEntry0 + 14), 7);
    PutU16(U8(bytes, kEntry0 + 16), 8);
    bytes[kEntry0 + 90] = 'x';
    WriteBytes(DayPath(), bytes);
    auto m = OpenManager(1);
    ASSERT_EQ(m->AddIndexEntry("600000"), kEntry0);
    EXPECT_EQ(m->ReadRecords("600000", nullptr, 0, 0), 0);
    const std::string after = ReadBytes(DayPath());
    // The code is padded to 10 bytes and followed by a zero count, which gives the 8 zero bytes,
    // and all 40 block numbers are set to 0xFFFF.
    EXPECT_EQ(after.substr(kEntry0, 94), std::string("600000", 6) + std::string(8, '\0') + std::string(80, '\xFF'));
    auto bars = DayBars(3);
    ASSERT_EQ(m->WriteRecords(Security("600000"), bars.data(), 3, HISWRITE_SUPPLEMENT), 3);
    // One newly allocated block shows that the planted numbers 7 and 8 were not taken over.
    EXPECT_EQ(m->GetHeader().blocksAllocated, 1u);
    std::vector<SHisData> back;
    EXPECT_EQ(m->ReadAllRecords("600000", back), 3);
}

// A message box that throws stands for any failure other than a file error
// inside an operation: the operation is dropped and later writes commit.
TEST_F(HisDataDamageTest, AnyExceptionInsideAnOperationAbortsIt)
{
    // Each operation has to run into a lack of room that raises a message box. Operations that
    // store bars meet it through the block counter, those that only need an entry through a full
    // table.
    struct Case {
        const char* what;
        uint16_t kind;
        bool fullIndex; // else the block numbers are used up
        std::function<void(CHisDataManager&, CSecurities&)> op;
    } cases[] = {
        {"WriteRecords", 1, false,
         [this](CHisDataManager& m, CSecurities& s) {
             auto bars = DayBars(3);
             m.WriteRecords(s, bars.data(), 3, HISWRITE_REPLACE);
         }},
        {"RewriteFrom", 1, false,
         [this](CHisDataManager& m, CSecurities& s) {
             auto bars = DayBars(3);
             m.RewriteFrom(s, bars.data(), 3, 0);
         }},
        {"TruncateAndWrite", 1, false,
         [this](CHisDataManager& m, CSecurities& s) {
             auto bars = DayBars(3);
             m.TruncateAndWrite(s, bars.data(), 3, 0);
         }},
        {"AddIndexEntry", 1, true, [](CHisDataManager& m, CSecurities& s) { m.AddIndexEntry(s.GetCode()); }},
        {"ReadExtRecords", 10, true,
         [](CHisDataManager& m, CSecurities& s) {
             std::vector<SExtDataRecord> r;
             m.ReadExtRecords(s, r, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = OpenManager(c.kind);
        const std::string path = m->GetFilePath();
        if (c.fullIndex) {
            m->BeginBatch();
            // 600004 is entered first and the loop adds 4095 more, which fills all 4096 places.
            // The later write to 600004 therefore needs no new entry.
            ASSERT_NE(m->AddIndexEntry("600004"), 0u);
            for (int i = 1; i < 4096; ++i)
                ASSERT_NE(m->AddIndexEntry(Format("%06d", i)), 0u);
            m->EndBatch();
        } else {
            // The manager has to be closed before the counter is patched and opened again after,
            // as it would not see the change otherwise.
            m.reset();
            std::string bytes = ReadBytes(path);
            PutU32(U8(bytes, 20), 0xFFFF);
            WriteBytes(path, bytes);
            m = OpenManager(c.kind);
        }
        const std::string before = ReadBytes(path);
        MessageBoxHandler previous =
            SetMessageBoxHandler([](const MessageBoxRequest&) -> int { throw std::runtime_error("no box"); });
        EXPECT_THROW(c.op(*m, Security("600000")), std::runtime_error);
        // The handler is shared by the whole process, so it is put back before any further check
        // can raise a box.
        SetMessageBoxHandler(previous);
        // Nothing may stay held back in memory, the disk must be as before, and the code must not
        // remain in the index. An entry left only in memory would point later writes at a slot
        // that the file does not have.
        EXPECT_EQ(m->File().HeldBytes(), 0u);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(m->FindEntry("600000"), 0u);
        // The next change reaches the disk at once.
        const std::string code = "600004";
        // Two calls cover both kinds of shortage: with the block numbers used up a new code can
        // still be entered, and with a full table the existing 600004 can still take a bar.
        if (c.kind == 1) {
            auto bars = DayBars(1);
            m->TruncateAndWrite(Security(code), bars.data(), 1, 0);
            m->AddIndexEntry(code);
        } else {
            SExtDataRecord r[1];
            r[0].time = 86400 * 10;
            m->WriteRecords(Security(code), r, 1, HISWRITE_REPLACE, 0, 1, CYCLE_DAY);
        }
        EXPECT_EQ(m->File().HeldBytes(), 0u);
        EXPECT_NE(ReadBytes(path), before);
        m.reset();
        // The next case may use the same path and needs to start from a new file.
        std::filesystem::remove(path);
    }
}

// A failed write leaves its failure behind; a later cut (what the bar
// store's rewrite is judged by) reports its own result.
TEST_F(HisDataDamageTest, CutAfterAFailedWriteReportsItsOwnResult)
{
    auto m = OpenManager(1);
    CSecurities& s = Security("600000");
    auto bars = DayBars(100);
    ASSERT_EQ(m->WriteRecords(s, bars.data(), 100, HISWRITE_REPLACE), 100);
    // The 5000 bars start at the time of stored bar 50, so the update overlaps the old bars and
    // also needs several new blocks.
    auto more = DayBars(5000, bars[50].time);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process; ignored, it lets the write past the limit return an
    // error that the manager can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    // Only the soft limit is lowered, to 4096 bytes above the present size, so it can be raised
    // again without special rights.
    lim.rlim_cur = std::filesystem::file_size(m->GetFilePath()) + 4096;
    setrlimit(RLIMIT_FSIZE, &lim);
    const int r = m->WriteRecords(s, more.data(), int(more.size()), HISWRITE_UPDATE);
    // The limit and the handler are restored before the first ASSERT, which would otherwise leave
    // the test with both still changed.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(r, 0);
    ASSERT_EQ(m->GetLastFailure(), HisWriteFailure::fileError);

    // No new bars are passed, so the 100 returned are the old ones: the failed update left them
    // stored. The failure must now read none, or a caller would take this cut for a failed one.
    EXPECT_EQ(m->TruncateAndWrite(s, nullptr, 0, 0), 100);
    EXPECT_EQ(m->GetLastFailure(), HisWriteFailure::none);
    EXPECT_EQ(m->ReadRecords("600000", nullptr, 0, 0), 0);
    EXPECT_EQ(m->RewriteFrom(s, bars.data(), 5, 0), 5);
    EXPECT_EQ(m->GetLastFailure(), HisWriteFailure::none);
}
