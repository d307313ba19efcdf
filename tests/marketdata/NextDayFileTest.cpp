// The next day's report.dat made ahead: only once the day's last minutes
// come (a batch of them, or a start then or on a later date), the file
// swapped in at the change of day holds the bytes of a day whose file was
// made in the batch, a file a crash left beside report.dat is never the
// day's data, and a close while the file is being made leaves no thread and
// no file behind. A start makes present only the pages of the day's file
// its next batch writes. The check before the next day's open makes the
// file's pages writable again only in its span, and the day keeps its
// bytes. CNextDayFile itself: a file being made is never swapped in, one
// made for another key or target is removed, and one that cannot be made
// leaves nothing; its pages are touched only in their span, again while it
// lasts, and a swap during a touch waits for its end.

#include "marketdata/MarketDataFactory.h"
#include "marketdata/NextDayFile.h"
#include "marketdata/HisFileLayout.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace {

const uint32_t kMondayDay = marketgen::ChinaDay(2024, 3, 4); // a Monday
constexpr int kSecurities = 30;
// Times of a day: its open, the middle of the morning, its last minutes
// (the close is at 15:00).
constexpr uint32_t kOpenTime = 9 * 3600 + 1800;
constexpr uint32_t kMorning = 10 * 3600;
constexpr uint32_t kLastMinutes = 14 * 3600 + 55 * 60;

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// A file held open, so that its inode is not given to another file.
class CHeldFile {
public:
    explicit CHeldFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~CHeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // True when path names this file.
    bool IsAt(const std::string& path) const
    {
        struct stat held {}, named {};
        return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
               held.st_ino == named.st_ino && held.st_dev == named.st_dev;
    }

private:
    int m_fd;
};

// The files of folder a next day's file of report.dat would be made as.
std::vector<std::string> PreparedFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("report.dat", 0) == 0 && IsSafeFileTemporaryName(name))
            found.push_back(e.path().string());
    }
    return found;
}

int ThreadCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The process's thread count once it reaches n, or after thirty seconds: a
// joined thread leaves /proc/self/task a moment after its join returns (the
// kernel wakes the joiner on the way out), so a loaded machine may still
// list it for a while; a thread left running never goes.
int ThreadCountOnceAt(int n)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int count = ThreadCount();
    while (count != n && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadCount();
    }
    return count;
}

// The Shanghai market over report.dat in its own folder, with kSecurities
// securities (listed securities, less those held back), quoted a batch at
// a time as the quote dispatch does: each batch's time first advances the
// market's trading date.
class CQuotedMarket {
public:
    CQuotedMarket(const std::string& root, int listed, int64_t clock = kMondayDay + kMorning)
    {
        m_list.SetDataFolder(root + "/Data/");
        m_list.SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(m_list, kMondayDay);
        m_market = m_list.FindMarket("SH");
        m_market->SetClock([clock] { return clock; });
        EXPECT_TRUE(m_market->Init());
        m_store = dynamic_cast<CRealDataManagerEx*>(m_market->GetRealDataStore());
        for (int i = 0; i < listed; ++i)
            List(i);
    }
    void List(int i)
    {
        char code[8];
        std::snprintf(code, sizeof code, "6000%02d", i);
        m_securities.push_back(m_market->CreateSecurity(code, "浦发银行"));
    }
    // Step k of the day starting at dayStart, from its open or another
    // time of day: every security quoted 3 s after step k - 1, with a grown
    // volume. The batch is ended as the dispatch ends it unless endBatch
    // is false.
    void Quote(uint32_t dayStart, int k, uint32_t from = kOpenTime, bool endBatch = true)
    {
        const uint32_t time = dayStart + from + uint32_t(3 * k);
        std::vector<std::pair<CSecurities*, SRealData>> batch;
        for (size_t i = 0; i < m_securities.size(); ++i) {
            SRealData q{};
            marketgen::FillQuote(i + 1, q, time, 10.0f);
            q.Set(REAL_VOLUME, q.Get(REAL_VOLUME) + 100.0f * float(k));
            batch.push_back({m_securities[i], q});
        }
        m_market->AdvanceTradingDate(time);
        ApplyRealtimeQuotes(*m_market, batch);
        if (endBatch)
            m_market->EndQuoteBatch();
    }

    ScriptedMessageBoxes m_boxes;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
    CRealDataManagerEx* m_store = nullptr;
    std::vector<CSecurities*> m_securities;
};

// The bytes of this process's mappings of path present in its memory (what
// its resident set counts of them).
uint64_t ResidentBytesOf(const std::string& path)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    uint64_t kb = 0;
    while (std::getline(smaps, line)) {
        // A mapping's first line starts with its address range ("a-b perms ...").
        const size_t dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find(' ') > dash && std::isxdigit(uint8_t(line[0])))
            inside = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
        else if (inside && line.rfind("Rss:", 0) == 0)
            kb += std::stoull(line.substr(4));
    }
    return kb * 1024;
}

// The inode of the file at path; 0 when there is none.
ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The address ranges of this process's mappings of the file with inode ino.
std::vector<std::pair<uintptr_t, uintptr_t>> MappedRangesOf(ino_t ino)
{
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // "from-to perms offset dev inode path"
        unsigned long long from = 0, to = 0, offset = 0, inode = 0;
        char perms[8] = {}, dev[16] = {};
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %15s %llu", &from, &to, perms, &offset, dev, &inode) == 6 &&
            inode == uint64_t(ino))
            ranges.push_back({uintptr_t(from), uintptr_t(to)});
    }
    return ranges;
}

// True when p lies in one of the ranges.
bool Inside(const std::vector<std::pair<uintptr_t, uintptr_t>>& ranges, const void* p)
{
    for (const auto& [from, to] : ranges)
        if (uintptr_t(p) >= from && uintptr_t(p) < to)
            return true;
    return false;
}

// True when this process holds a descriptor of the file with inode ino.
bool HoldsDescriptorOf(ino_t ino)
{
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat st {};
        if (::stat(e.path().c_str(), &st) == 0 && st.st_ino == ino)
            return true;
    }
    return false;
}

// A day of quotes from its open, then its last minutes (in which the next
// day's file is started and made; `made` runs then), then the next day
// started by its first batch.
template <class Made>
void QuoteTwoDays(CQuotedMarket& m, Made made)
{
    for (int k = 0; k < 5; ++k)
        m.Quote(kMondayDay, k);
    m.Quote(kMondayDay, 0, kLastMinutes);
    made();
    m.Quote(kMondayDay, 1, kLastMinutes);
    for (int k = 0; k < 3; ++k)
        m.Quote(kMondayDay + 86400, k);
}

} // namespace

// The change of day swaps in the file made ahead when it was made for the
// market as it is; a security listed after it was made has the change make
// the file in the batch, as it always did. Either way the day's file holds
// the same bytes, once closed.
TEST(NextDayFileTest, TheSwappedInDayHoldsTheBytesOfADayMadeInTheBatch)
{
    struct SCase {
        const char* name;
        bool listLastAfterMaking; // the file made ahead is for one security less
        bool swapped;
    };
    const SCase cases[] = {
        {"made for the market as it is", false, true},
        {"made before a security was listed", true, false},
    };
    std::string bytes[2];
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(cases[c].name);
        TempDir dir;
        std::string path;
        {
            CQuotedMarket m(dir.Path(), cases[c].listLastAfterMaking ? kSecurities - 1 : kSecurities);
            ASSERT_NE(m.m_store, nullptr);
            ASSERT_EQ(m.m_store->LoadAll(), 1);
            path = m.m_store->GetFilePath();
            std::unique_ptr<CHeldFile> preparedFile;
            QuoteTwoDays(m, [&] {
                ASSERT_TRUE(m.m_store->WaitNextDay());
                const std::vector<std::string> prepared = PreparedFiles(m.m_market->GetDataFolder());
                ASSERT_EQ(prepared.size(), 1u);
                preparedFile = std::make_unique<CHeldFile>(prepared[0]);
                if (cases[c].listLastAfterMaking)
                    m.List(kSecurities - 1);
            });
            ASSERT_NE(preparedFile, nullptr);
            EXPECT_EQ(preparedFile->IsAt(path), cases[c].swapped);
            EXPECT_EQ(m.m_store->GetHeader().entriesInUse, kSecurities);
            for (CSecurities* s : m.m_securities)
                EXPECT_EQ(s->TickPointers().size(), 3u) << s->GetCode();
            EXPECT_TRUE(m.m_boxes.Shown().empty());
        }
        bytes[c] = ReadFile(path);
        EXPECT_TRUE(PreparedFiles(std::filesystem::path(path).parent_path().string()).empty());
    }
    ASSERT_GT(bytes[0].size(), size_t(CRealDataManagerEx::kMinFileSize));
    EXPECT_TRUE(bytes[0] == bytes[1]);
}

// A file with the name of a next day's file that a crash left (here a whole
// day's file with entries) is neither opened nor swapped in: the day's file
// and the next one are made apart from it, and the start's clean-up of
// temporaries takes it away.
TEST(NextDayFileTest, AFileLeftByAnEarlierRunIsNotTakenAsTheDaysData)
{
    TempDir dir;
    std::string folder, leftover, path;
    {
        CQuotedMarket m(dir.Path(), kSecurities);
        ASSERT_EQ(m.m_store->LoadAll(), 1);
        m.Quote(kMondayDay, 0);
        folder = m.m_market->GetDataFolder();
        path = m.m_store->GetFilePath();
    }
    leftover = path + ".tmpLeft01";
    std::filesystem::rename(path, leftover);
    const std::string left = ReadFile(leftover);
    {
        CQuotedMarket m(dir.Path(), kSecurities);
        ASSERT_EQ(m.m_store->LoadAll(), 1);
        EXPECT_EQ(m.m_store->GetHeader().entriesInUse, 0);
        m.Quote(kMondayDay, 0);
        m.Quote(kMondayDay, 0, kLastMinutes);
        ASSERT_TRUE(m.m_store->WaitNextDay());
        m.Quote(kMondayDay + 86400, 0);
        EXPECT_EQ(m.m_store->GetHeader().entriesInUse, kSecurities);
        EXPECT_EQ(m.m_store->GetHeader().blocksAllocated, uint32_t(kSecurities));
        EXPECT_EQ(ReadFile(leftover), left);
        m.Quote(kMondayDay + 86400, 0, kLastMinutes);
        ASSERT_TRUE(m.m_store->WaitNextDay());
        EXPECT_EQ(PreparedFiles(folder).size(), 2u); // the one left and the next day's
    }
    EXPECT_EQ(PreparedFiles(folder), std::vector<std::string>{leftover});
    EXPECT_EQ(RemoveLeftSafeFileTemporaries(dir.Path()), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// A market closed while its next day's file may be in the making, or just
// after it was made, or after a change of day handed its old day over:
// no thread of the store is left, nor any file but report.dat of it.
TEST(NextDayFileTest, ACloseAtAnyPointLeavesNoThreadAndNoFile)
{
    const int threadsBefore = ThreadCount();
    for (int wait : {0, 1, 2, 3}) {
        SCOPED_TRACE(wait);
        TempDir dir;
        std::string folder;
        {
            CQuotedMarket m(dir.Path(), kSecurities);
            folder = m.m_market->GetDataFolder();
            ASSERT_EQ(m.m_store->LoadAll(), 1);
            m.Quote(kMondayDay, 0);
            m.Quote(kMondayDay, 0, kLastMinutes);
            if (wait == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (wait >= 2) {
                ASSERT_TRUE(m.m_store->WaitNextDay());
            }
            if (wait == 3) {
                m.Quote(kMondayDay, 0);
                m.Quote(kMondayDay + 86400, 0);
            }
        }
        EXPECT_EQ(ThreadCountOnceAt(threadsBefore), threadsBefore);
        EXPECT_TRUE(PreparedFiles(folder).empty());
        EXPECT_TRUE(std::filesystem::exists(folder + "report.dat"));
    }
}

// The next day's file is made only when a quote of a new date may come
// soon: at a start in the day's last minutes or on a later date, or with
// the day's first batch in its last minutes; a start or batches in the
// middle of the day make none.
TEST(NextDayFileTest, TheNextDaysFileIsMadeOnlyOnceTheDaysEndIsNear)
{
    struct SCase {
        const char* name;
        int64_t clock;      // the clock at the start
        bool madeAtStart;
    };
    const SCase cases[] = {
        {"the middle of the day", kMondayDay + kMorning, false},
        {"the day's last minutes", kMondayDay + kLastMinutes, true},
        {"after the close", kMondayDay + 20 * 3600, true},
        {"the next morning", kMondayDay + 86400 + 8 * 3600, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            // The day's file holds Monday's quotes.
            CQuotedMarket m(dir.Path(), kSecurities);
            ASSERT_EQ(m.m_store->LoadAll(), 1);
            m.Quote(kMondayDay, 0);
            EXPECT_FALSE(m.m_store->WaitNextDay());
        }
        CQuotedMarket m(dir.Path(), kSecurities, c.clock);
        ASSERT_EQ(m.m_store->LoadAll(), 1);
        EXPECT_EQ(m.m_store->WaitNextDay(), c.madeAtStart);
        EXPECT_EQ(PreparedFiles(m.m_market->GetDataFolder()).size(), c.madeAtStart ? 1u : 0u);
        if (c.madeAtStart)
            continue;
        // Batches of the day's middle leave it; the first of its last minutes makes it.
        m.Quote(kMondayDay, 1, kMorning);
        EXPECT_FALSE(m.m_store->WaitNextDay());
        m.Quote(kMondayDay, 2, kLastMinutes);
        EXPECT_TRUE(m.m_store->WaitNextDay());
        EXPECT_EQ(PreparedFiles(m.m_market->GetDataFolder()).size(), 1u);
    }
}

// The day's room is had on disk but not made present: a start, and a new
// day's file, hold in memory of the day's data only the pages of the first
// ticks of the blocks their next batch takes (a page or two a security, far
// from a block each). A start on a day whose blocks have room left holds the
// pages of each security's next tick once the day's quotes may come within
// minutes (made present off the writer's path), none after the close; the
// next batch's ticks all land where they belong.
TEST(NextDayFileTest, AStartMakesPresentOnlyThePagesItsNextBatchWrites)
{
    TempDir dir;
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    // Pages mapped around a fault the kernel maps with it (16 at most).
    const uint64_t slack = 16 * page;
    std::string path;
    {
        CQuotedMarket m(dir.Path(), kSecurities);
        ASSERT_EQ(m.m_store->LoadAll(), 1);
        const SHisFileHeader& h = m.m_store->GetHeader();
        const uint64_t index = (h.dataOffset + page - 1) / page * page;
        path = m.m_store->GetFilePath();
        const uint64_t resident = ResidentBytesOf(path);
        EXPECT_GT(resident, index);
        EXPECT_LE(resident, index + 2 * page * kSecurities + slack);
        EXPECT_LT(resident, index + kSecurities * h.BlockBytes() / 4);
        m.Quote(kMondayDay, 0);
    }
    struct SCase {
        const char* name;
        int64_t clock;
        bool nextTicksPresent;
    };
    const SCase cases[] = {
        {"after the close", kMondayDay + 20 * 3600, false},
        {"in the day's sessions", kMondayDay + kMorning, true},
    };
    int step = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++step;
        // The day's pages written out and dropped from memory.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::fdatasync(fd), 0);
        EXPECT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
        ::close(fd);
        CQuotedMarket m(dir.Path(), kSecurities, c.clock);
        ASSERT_EQ(m.m_store->LoadAll(), 1);
        const uint64_t index = (m.m_store->GetHeader().dataOffset + page - 1) / page * page;
        if (c.nextTicksPresent) {
            // A page each (the next tick lies in its block's first page; the
            // first block starts in the index's last page).
            const uint64_t expected = index + (kSecurities - 1) * page;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (ResidentBytesOf(path) < expected && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_GE(ResidentBytesOf(path), expected);
        }
        EXPECT_LE(ResidentBytesOf(path), index + (c.nextTicksPresent ? 2 * page * kSecurities : 0) + slack);
        m.Quote(kMondayDay, step);
        for (CSecurities* s : m.m_securities) {
            ASSERT_EQ(s->TickPointers().size(), size_t(step + 1)) << s->GetCode();
            EXPECT_EQ(s->TickPointers()[size_t(step)]->time, kMondayDay + kOpenTime + 3 * step) << s->GetCode();
        }
    }
}

// The check before the open, after a night in which the next day's file
// was written back to disk: run in the span before the next day's first
// session, it makes the file's pages writable again (touches them) on the
// file's thread; at other times it leaves them for their span. Whatever it
// did, the file is swapped in at the change of day and the day's file ends
// with the bytes of a day without the check.
TEST(NextDayFileTest, TheCheckBeforeTheOpenTouchesTheNextDaysPagesInItsSpanOnly)
{
    const uint32_t tuesday = kMondayDay + 86400;
    struct SCase {
        const char* name;
        uint32_t checkedAt; // 0: no check but the one when the file was asked for
        bool touched;
    };
    const SCase cases[] = {
        {"no check before the open", 0, false},
        {"a check in the night", tuesday + 3 * 3600, false},
        {"a check in the span before the open", tuesday + 9 * 3600 + 20 * 60, true},
        {"a check after the open", tuesday + 9 * 3600 + 40 * 60, false},
    };
    std::string bytes[std::size(cases)];
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        TempDir dir;
        std::string path;
        {
            CQuotedMarket m(dir.Path(), kSecurities);
            ASSERT_EQ(m.m_store->LoadAll(), 1);
            path = m.m_store->GetFilePath();
            std::unique_ptr<CHeldFile> preparedFile;
            QuoteTwoDays(m, [&] {
                ASSERT_TRUE(m.m_store->WaitNextDay());
                const std::vector<std::string> prepared = PreparedFiles(m.m_market->GetDataFolder());
                ASSERT_EQ(prepared.size(), 1u);
                preparedFile = std::make_unique<CHeldFile>(prepared[0]);
                // The night's write-back: the file's pages clean again.
                const int fd = ::open(prepared[0].c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                EXPECT_EQ(::fdatasync(fd), 0);
                ::close(fd);
                // Asked for in the day's last minutes, the file waits for
                // the next morning's span.
                EXPECT_EQ(m.m_store->NextDayTouches(), 0u);
                if (cases[c].checkedAt)
                    m.m_store->KeepNextDayWritable(cases[c].checkedAt);
                ASSERT_TRUE(m.m_store->WaitNextDay());
                EXPECT_EQ(m.m_store->NextDayTouches() > 0, cases[c].touched);
            });
            ASSERT_NE(preparedFile, nullptr);
            EXPECT_TRUE(preparedFile->IsAt(path));
            for (CSecurities* s : m.m_securities)
                EXPECT_EQ(s->TickPointers().size(), 3u) << s->GetCode();
            EXPECT_TRUE(m.m_boxes.Shown().empty());
        }
        bytes[c] = ReadFile(path);
    }
    ASSERT_GT(bytes[0].size(), size_t(CRealDataManagerEx::kMinFileSize));
    for (size_t c = 1; c < std::size(cases); ++c)
        EXPECT_TRUE(bytes[c] == bytes[0]) << cases[c].name;
}

namespace {

// A market whose next day's file is ready after four ticks of each
// security, the last in the day's last minutes, with a second name that
// keeps the old day's file once the new one replaces it.
struct SOldDayAtItsEnd {
    TempDir dir;
    CQuotedMarket m{dir.Path(), kSecurities};
    std::string path, kept, dayLeft;
    ino_t oldDay = 0;
    SHisFileHeader header;
};

void EndTheOldDay(SOldDayAtItsEnd& d)
{
    ASSERT_EQ(d.m.m_store->LoadAll(), 1);
    for (int k = 0; k < 3; ++k)
        d.m.Quote(kMondayDay, k);
    d.m.Quote(kMondayDay, 3, kLastMinutes);
    ASSERT_TRUE(d.m.m_store->WaitNextDay());
    d.path = d.m.m_store->GetFilePath();
    d.kept = d.dir.File("old-day.dat");
    ASSERT_EQ(::link(d.path.c_str(), d.kept.c_str()), 0);
    d.oldDay = InodeOf(d.kept);
    d.dayLeft = ReadFile(d.kept);
    d.header = d.m.m_store->GetHeader();
    ASSERT_FALSE(MappedRangesOf(d.oldDay).empty());
}

// The old day's view closed: nothing of it mapped or open, and its file
// holds the old day's every tick as the day left it, cut to the length it
// used.
void ExpectTheOldDayClosedAsItLeftIt(SOldDayAtItsEnd& d)
{
    EXPECT_FALSE(d.m.m_store->WaitNextDay()); // the close done; no next file yet
    EXPECT_FALSE(d.m.m_store->HoldsOldDay());
    EXPECT_TRUE(MappedRangesOf(d.oldDay).empty());
    EXPECT_FALSE(HoldsDescriptorOf(d.oldDay));
    EXPECT_NE(InodeOf(d.path), d.oldDay);
    const std::string closed = ReadFile(d.kept);
    ASSERT_GE(closed.size(), size_t(d.header.BlockOffset(d.header.blocksAllocated)));
    EXPECT_LE(closed.size(), d.dayLeft.size());
    EXPECT_TRUE(closed == d.dayLeft.substr(0, closed.size()));
    SHisFileHeader closedHeader;
    closedHeader.Decode(reinterpret_cast<const unsigned char*>(closed.data()));
    EXPECT_EQ(closedHeader.entriesInUse, kSecurities);
    EXPECT_EQ(closedHeader.blocksAllocated, uint32_t(kSecurities));
    for (uint32_t i = 0; i < closedHeader.entriesInUse; ++i)
        EXPECT_EQ(GetU32(reinterpret_cast<const unsigned char*>(closed.data()) + closedHeader.EntryOffset(i) +
                         kHisCodeBytes),
                  4u)
            << i;
    EXPECT_TRUE(d.m.m_boxes.Shown().empty());
}

} // namespace

// The old day's view, swapped out by the batch that changes the day, stays
// mapped until that batch is done (as the quote dispatch ends it) and is
// closed then, off the writer's thread: no record or tick of the new day
// lies in it meanwhile.
TEST(NextDayFileTest, TheOldDaysViewIsClosedAfterTheBatchThatChangedTheDayAsTheDayLeftIt)
{
    SOldDayAtItsEnd d;
    ASSERT_NO_FATAL_FAILURE(EndTheOldDay(d));
    d.m.Quote(kMondayDay + 86400, 0, kOpenTime, false);
    EXPECT_TRUE(d.m.m_store->HoldsOldDay());
    const auto oldView = MappedRangesOf(d.oldDay);
    EXPECT_FALSE(oldView.empty());
    for (CSecurities* s : d.m.m_securities) {
        ASSERT_TRUE(s->HasRealData()) << s->GetCode();
        EXPECT_FALSE(Inside(oldView, s->GetRealData())) << s->GetCode();
        ASSERT_EQ(s->TickPointers().size(), 1u) << s->GetCode();
        EXPECT_FALSE(Inside(oldView, s->TickPointers()[0])) << s->GetCode();
    }
    d.m.m_market->EndQuoteBatch();
    ExpectTheOldDayClosedAsItLeftIt(d);
}

// A reset outside quotes lets the old day's view go at once.
TEST(NextDayFileTest, AResetOutsideQuotesClosesTheOldDaysViewAtOnceAsTheDayLeftIt)
{
    SOldDayAtItsEnd d;
    ASSERT_NO_FATAL_FAILURE(EndTheOldDay(d));
    EXPECT_EQ(d.m.m_market->ResetRealData(false), 1);
    ExpectTheOldDayClosedAsItLeftIt(d);
}

class NextDayFileUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_target = m_dir.File("report.dat");
        std::ofstream(m_target, std::ios::binary) << "the old day";
        ASSERT_EQ(m_owner.Open(m_target, 0), 1);
    }
    // Steps that write text at the start of the file.
    static CNextDayFile::Steps Writing(const std::string& text)
    {
        return [text](CMappingFileBase& file, const std::atomic<bool>&) {
            file.Write(text.data(), uint32_t(text.size()));
            return true;
        };
    }
    // The text at the start of the owner's view (the room behind it holds zeros).
    std::string OwnerText()
    {
        m_owner.Seek(0, 0);
        const std::string bytes(reinterpret_cast<const char*>(m_owner.GetCursor()), size_t(m_owner.GetLength()));
        return bytes.substr(0, bytes.find('\0'));
    }

    TempDir m_dir;
    std::string m_target;
    ScriptedMessageBoxes m_boxes;
    CMappingFileBase m_owner;
};

TEST_F(NextDayFileUnitTest, AMadeFileIsSwappedInOnlyForItsTargetAndKey)
{
    struct SCase {
        const char* name;
        bool sameTarget, sameKey, swapped;
    } cases[] = {
        {"its target and key", true, true, true},
        {"another key", true, false, false},
        {"another target", false, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_target, std::ios::binary | std::ios::trunc) << "the old day";
        ASSERT_EQ(m_owner.Open(m_target, 0), 1);
        CNextDayFile next;
        next.Prepare(m_target, 7, Writing("the new day"));
        ASSERT_TRUE(next.Wait());
        ASSERT_EQ(PreparedFiles(m_dir.Path()).size(), 1u);
        EXPECT_EQ(next.SwapInto(m_owner, c.sameTarget ? m_target : m_dir.File("other.dat"), c.sameKey ? 7 : 8),
                  c.swapped);
        EXPECT_FALSE(next.Wait()); // nothing ready any more
        EXPECT_TRUE(PreparedFiles(m_dir.Path()).empty());
        EXPECT_EQ(OwnerText(), c.swapped ? "the new day" : "the old day");
        EXPECT_EQ(m_owner.GetFileName(), m_target);
        m_owner.Close();
        const std::string closed = ReadFile(m_target);
        EXPECT_EQ(closed.substr(0, closed.find('\0')), c.swapped ? "the new day" : "the old day");
    }
}

TEST_F(NextDayFileUnitTest, AFileBeingMadeIsNotSwappedInAndADiscardTakesItAway)
{
    const int threadsBefore = ThreadCount();
    std::atomic<bool> entered{false};
    CNextDayFile next;
    next.Prepare(m_target, 1, [&entered](CMappingFileBase&, const std::atomic<bool>& stop) {
        entered = true;
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    while (!entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(PreparedFiles(m_dir.Path()).size(), 1u);
    EXPECT_FALSE(next.SwapInto(m_owner, m_target, 1));
    EXPECT_EQ(OwnerText(), "the old day");
    next.Discard();
    EXPECT_EQ(ThreadCountOnceAt(threadsBefore), threadsBefore);
    EXPECT_TRUE(PreparedFiles(m_dir.Path()).empty());
    EXPECT_EQ(ReadFile(m_target), "the old day");
}

TEST_F(NextDayFileUnitTest, AFileThatCannotBeMadeLeavesNothingAndSaysNothing)
{
    CNextDayFile next;
    next.Prepare(m_target, 1, [](CMappingFileBase&, const std::atomic<bool>&) { return false; });
    EXPECT_FALSE(next.Wait());
    EXPECT_TRUE(PreparedFiles(m_dir.Path()).empty());
    EXPECT_FALSE(next.SwapInto(m_owner, m_target, 1));
    // A folder that cannot hold it: no file is made.
    const std::string notAFolder = m_dir.File("plain");
    std::ofstream(notAFolder) << "x";
    next.Prepare(notAFolder + "/report.dat", 1, Writing("the new day"));
    EXPECT_FALSE(next.Wait());
    EXPECT_EQ(m_dir.List(), (std::vector<std::string>{"plain", "report.dat"}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Touches run on the made file only in their span, again while it lasts;
// a span ahead gets none yet, nor does one that ended today (it is
// tomorrow's).
TEST_F(NextDayFileUnitTest, TheMadeFileIsTouchedInItsSpanOnlyAndAgainWhileItLasts)
{
    using Clock = CNextDayFile::Clock;
    using std::chrono::hours;
    struct SCase {
        const char* name;
        Clock::duration from, until; // from now
        bool touched;
    };
    const SCase cases[] = {
        {"the span begun", -std::chrono::seconds(1), hours(1), true},
        {"a span ahead", hours(1), hours(2), false},
        {"a span ended", -hours(2), -hours(1), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> touches{0};
        std::atomic<bool> onTheMadeFile{true};
        CNextDayFile next;
        next.Prepare(m_target, 1, Writing("the new day"));
        const Clock::time_point now = Clock::now();
        next.KeepWritable(
            [&](CMappingFileBase& file, const std::atomic<bool>&) {
                file.Seek(0, 0);
                if (std::memcmp(file.GetCursor(), "the new day", 11) != 0)
                    onTheMadeFile = false;
                ++touches;
                return true;
            },
            now + c.from, now + c.until, std::chrono::milliseconds(10));
        ASSERT_TRUE(next.Wait());
        // A span under way is touched again and again; wait for a few.
        const uint64_t wanted = c.touched ? 3u : 0u;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (next.Touches() < wanted && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(next.Touches() >= 3u, c.touched);
        EXPECT_EQ(touches > 0, c.touched);
        EXPECT_TRUE(onTheMadeFile);
        EXPECT_TRUE(next.SwapInto(m_owner, m_target, 1));
        EXPECT_EQ(OwnerText(), "the new day");
    }
}

// The change of day during a touch: the swap stops it and returns only once
// it has ended, and no touch runs after it.
TEST_F(NextDayFileUnitTest, ASwapDuringATouchWaitsForItsEnd)
{
    std::atomic<bool> inside{false}, entered{false}, stopped{false};
    std::atomic<int> touches{0};
    CNextDayFile next;
    next.Prepare(m_target, 1, Writing("the new day"));
    const CNextDayFile::Clock::time_point now = CNextDayFile::Clock::now();
    next.KeepWritable(
        [&](CMappingFileBase&, const std::atomic<bool>& stop) {
            inside = true;
            ++touches;
            entered = true;
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stopped = true;
            inside = false;
            return false;
        },
        now, now + std::chrono::hours(1), std::chrono::milliseconds(1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!entered && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(entered);
    ASSERT_TRUE(next.SwapInto(m_owner, m_target, 1));
    EXPECT_FALSE(inside);
    EXPECT_TRUE(stopped);
    const int atSwap = touches;
    EXPECT_FALSE(next.Wait());
    EXPECT_EQ(touches, atSwap);
    EXPECT_EQ(next.Touches(), 0u); // a touch stopped part way is not counted
    EXPECT_EQ(OwnerText(), "the new day");
}

// A swap's old mapping stays held, mapped and open, until the owner lets it
// go, until the next file is prepared, or until a discard; each closes it.
TEST_F(NextDayFileUnitTest, TheOldMappingIsHeldUntilReleasedAndThenClosed)
{
    enum class EEnd { released, nextPrepared, discarded };
    const struct {
        const char* name;
        EEnd end;
    } cases[] = {
        {"released", EEnd::released},
        {"the next file prepared", EEnd::nextPrepared},
        {"discarded", EEnd::discarded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_target, std::ios::binary | std::ios::trunc) << "the old day";
        ASSERT_EQ(m_owner.Open(m_target, 0), 1);
        // A second name keeps the old file's inode from going to a new file.
        const std::string kept = m_dir.File("old-day.dat");
        std::filesystem::remove(kept);
        ASSERT_EQ(::link(m_target.c_str(), kept.c_str()), 0);
        const ino_t oldDay = InodeOf(kept);
        CNextDayFile next;
        next.Prepare(m_target, 1, Writing("the new day"));
        ASSERT_TRUE(next.Wait());
        ASSERT_TRUE(next.SwapInto(m_owner, m_target, 1));
        EXPECT_TRUE(next.HoldsOld());
        EXPECT_FALSE(next.Wait());
        EXPECT_FALSE(MappedRangesOf(oldDay).empty());
        EXPECT_TRUE(HoldsDescriptorOf(oldDay));
        switch (c.end) {
        case EEnd::released:
            next.ReleaseOld();
            EXPECT_FALSE(next.Wait());
            break;
        case EEnd::nextPrepared:
            next.Prepare(m_target, 2, Writing("the day after"));
            EXPECT_TRUE(next.Wait());
            break;
        case EEnd::discarded:
            next.Discard();
            break;
        }
        EXPECT_FALSE(next.HoldsOld());
        EXPECT_TRUE(MappedRangesOf(oldDay).empty());
        EXPECT_FALSE(HoldsDescriptorOf(oldDay));
        EXPECT_EQ(OwnerText(), "the new day");
        m_owner.Close();
    }
}
