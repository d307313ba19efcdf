#include "marketdata/RealDataManagerEx.h"

#include "foundation/util/FileErrors.h"
#include "foundation/util/FileUtil.h"
#include "foundation/util/PrefetchLines.h"
#include "marketdata/DataFileMessages.h"
#include "marketdata/DataFilePath.h"
#include "marketdata/NextDayOpen.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The mapping grows by the requested size plus this much of its own.
constexpr uint32_t kMappingStep = 1024;
// Tick bytes written before the room sized ahead grows by as much.
constexpr uint64_t kAheadStep = 64 * 1024;
// The pages a security's next ticks and list pointers land on are read
// again this many ticks before the writer reaches them.
constexpr uint32_t kReadLead = 24;
// Requests of pages needed soon handed to the populator at once.
constexpr size_t kSoonBatch = 32;
// The tick lists a new day's reservation asks for ahead of the one in hand.
constexpr size_t kListAhead = 8;
// The next day's file is made this long before the day's last close.
constexpr int64_t kNextDayLeadSeconds = 10 * 60;
// The next day's pages are made writable again this often before its open.
constexpr int64_t kNextDayTouchSeconds = 1;

uint64_t PageBytes()
{
    static const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    return page;
}

bool LayoutMatches(const SHisFileHeader& h, const SHisFileHeader& preset, uint64_t length)
{
    return h.slotsPerEntry == preset.slotsPerEntry && h.recordsPerBlock == preset.recordsPerBlock &&
           h.entryCount == preset.entryCount && h.entrySize == preset.entrySize &&
           h.recordSize == preset.recordSize && h.dataOffset == preset.dataOffset &&
           h.entriesInUse <= h.entryCount && h.blocksAllocated <= kMaxBlockNumber &&
           h.BlockOffset(h.blocksAllocated) <= length;
}

// Every entry in use names only blocks below the allocation counter, none
// of them twice, and holds no more ticks than a day's room.
bool EntriesAreSound(const unsigned char* base, const SHisFileHeader& h)
{
    std::vector<bool> used(h.blocksAllocated, false);
    for (uint32_t i = 0; i < h.entriesInUse; ++i) {
        const unsigned char* e = base + h.EntryOffset(i);
        if (GetU32(e + kHisCodeBytes) > CRealDataManagerEx::kTicksPerDay)
            return false;
        for (uint32_t s = 0; s < h.slotsPerEntry; ++s) {
            const uint16_t block = GetU16(e + kEntryTableOffset + 2 * s);
            if (block == kNoBlock)
                continue;
            if (block >= h.blocksAllocated || used[block])
                return false;
            used[block] = true;
        }
    }
    return true;
}

// Present pages still cost at the first store of this process into each (on
// a virtual machine that shadows page tables, tens of microseconds a page),
// so each page from..end of the view at base is written once, with the byte
// it holds, rather than by the quote that first needs it.
void WritePagesOnce(unsigned char* base, uint64_t from, uint64_t end)
{
    const uint64_t page = PageBytes();
    for (uint64_t at = from / page * page; at < end; at += page) {
        volatile unsigned char* p = base + at;
        *p = *p;
    }
}

// Each page from..end of the view at base made writable again: an atomic
// add of 0 to its first word, a store that changes nothing (and never puts
// back a byte another store changed meanwhile), which takes the write fault
// of a page written back to disk since. False, part done, once stop is set.
bool MakePagesWritable(unsigned char* base, uint64_t from, uint64_t end, const std::atomic<bool>& stop)
{
    const uint64_t page = PageBytes();
    for (uint64_t at = from / page * page; at < end; at += page) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        // Volatile, so that the compiler keeps the store (an add of 0 is
        // otherwise free to become a load).
        __atomic_fetch_add(reinterpret_cast<volatile uint32_t*>(base + at), 0u, __ATOMIC_RELAXED);
    }
    return true;
}

// The day's file is written and read a page here and a page there (a block
// start a security, the ticks' next pages): the kernel's read-ahead on its
// faults would bring in pages of zeros the day may never reach, a window of
// them at every block start, and map them around each fault. The view
// from base (bytes long) is read without it; called again after the view
// grows, whose new part is a mapping of its own.
void ReadAheadOff(unsigned char* base, uint64_t bytes)
{
    if (base && bytes)
        (void)::madvise(base, size_t((bytes + PageBytes() - 1) / PageBytes() * PageBytes()), MADV_RANDOM);
}

// Writes the header and the empty index of a new file at base; its header.
SHisFileHeader FormatNewFile(unsigned char* base)
{
    const SHisFileHeader h = MakeRealFilePreset();
    std::memset(base, 0, h.dataOffset);
    for (uint32_t i = 0; i < h.entryCount; ++i)
        for (uint32_t s = 0; s < h.slotsPerEntry; ++s)
            PutU16(base + h.EntryOffset(i) + kEntryTableOffset + 2 * s, kNoBlock);
    h.Encode(base);
    return h;
}

// Makes the file's used length reach end.
bool EnsureFileRoom(CMappingFileBase& file, const SHisFileHeader& h, uint64_t end)
{
    const uint64_t length = file.GetLength();
    if (end <= length)
        return true;
    // The room is had first, apart from the used length: a disk without room
    // refuses the ticks that need it, while the day's entries stay mapped
    // and go on taking quotes. Growth is geometric (room on disk is taken for
    // it at once), or just what is needed when the disk has no more.
    const uint64_t capacity = file.GetMappedCapacity();
    if (end + kMappingStep > capacity) {
        const uint64_t limit = h.BlockOffset(kMaxBlockNumber) + kMappingStep;
        const uint64_t wanted =
            std::min(std::max(end + CRealDataManagerEx::kGrowthStep, capacity + capacity / 2), limit);
        if (!file.GrowRoom(std::max(wanted, end + kMappingStep)) && !file.GrowRoom(end + kMappingStep))
            return false;
    }
    file.Seek(0, 2);
    return file.Reserve(uint32_t(end - length)) != 0;
}

} // namespace

CRealDataManagerEx::CRealDataManagerEx()
{
    m_wDataKind = 4;
}

CRealDataManagerEx::~CRealDataManagerEx()
{
    // The market is going away with its securities: nothing to detach.
    m_pMarket = nullptr;
    try {
        CloseMapping();
    } catch (const CFileException&) {
    }
}

std::string CRealDataManagerEx::GetFilePath() const
{
    return GetDataFilePath(m_pMarket ? m_pMarket->GetDataFolder() : std::string(), 4, true);
}

void CRealDataManagerEx::DetachAll()
{
    if (!m_pMarket)
        return;
    for (CSecurities* security : m_pMarket->GetSecuritiesInCodeOrder()) {
        security->BindRealData(nullptr);
        security->TickPointers().clear();
    }
}

void CRealDataManagerEx::OnUnmapped()
{
    // Growth maps more of the file behind the view, which stays where it is:
    // every record and tick pointer stays valid.
    if (IsOpen() && GetCursor())
        return;
    DetachAll();
    m_pBase = nullptr;
}

bool CRealDataManagerEx::Open()
{
    DetachAll();
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool retry = false;
        if (MapAndCheck(retry))
            return true;
        if (!retry)
            return false;
    }
    return false;
}

// One try at mapping the file and adopting its header. retry is set when the
// file was deleted or moved aside and a new one should be made.
bool CRealDataManagerEx::MapAndCheck(bool& retry)
{
    const std::string path = GetFilePath();
    try {
        CloseMapping();
    } catch (const CFileException&) {
    }
    {
        std::lock_guard lock(m_indexMutex);
        ClearIndexLocked();
    }
    if (!CMappingFileBase::Open(path, kHeaderSize))
        return false; // the mapping told the user
    // Whatever the file gains from here on is zero until written.
    const uint64_t lengthAtOpen = GetLength();
    Seek(0, 0);
    m_pBase = GetCursor();
    if (!m_pBase)
        return false;
    if (GetLength() < kMinFileSize) {
        Seek(0, 0);
        if (!Reserve(uint32_t(kMinFileSize + kGrowthStep - kMappingStep)))
            return false;
        Seek(0, 0);
        m_pBase = GetCursor();
        ReadAheadOff(m_pBase, GetMappedCapacity());
        Create();
    }
    ReadAheadOff(m_pBase, GetMappedCapacity());
    SHisFileHeader h;
    h.Decode(At(0));
    if (h.fileType != -4) {
        // Made anew for the day; the file that was there is kept aside.
        QVMessageBox(Format(LoadResString(IDS_FILE_TYPE_ERROR).c_str(), path.c_str()), MB_OK | MB_ICONERROR);
        CloseMapping();
        retry = MoveFileAside(path);
        return false;
    }
    if (h.version > kHisFileVersion) {
        ReportNewerFileVersion(path);
        CloseMapping();
        return false;
    }
    const bool layoutMatches = LayoutMatches(h, MakeRealFilePreset(), GetLength());
    if (!layoutMatches || !EntriesAreSound(m_pBase, h)) {
        // A damaged file is kept aside, not deleted.
        QVMessageBox(Format(LoadResString(IDS_FILE_READ_FAILED).c_str(), path.c_str()), MB_OK | MB_ICONWARNING);
        CloseMapping();
        retry = MoveFileAside(path);
        return false;
    }
    m_header = h;
    m_nZeroFrom = std::max<uint64_t>(lengthAtOpen, m_header.BlockOffset(m_header.blocksAllocated));
    m_nAheadEnd = 0;
    m_nStartsPresent = 0;
    m_nAheadCredit = 0;
    m_nPredictedBlock = 0;
    m_bNextDayAsked = false;
    LoadIndex();
    // Every quote writes into the index: its pages are made ready now.
    TouchPages(0, m_header.dataOffset);
    // The room ahead is made present on the populator's thread from the
    // day's first batch on: the thread is started now, not by that batch.
    m_populator.Start();
    return true;
}

int CRealDataManagerEx::Create()
{
    if (!m_pBase)
        return 0;
    m_header = FormatNewFile(m_pBase);
    return 1;
}

void CRealDataManagerEx::WriteHeader()
{
    m_header.Encode(At(0));
}

void CRealDataManagerEx::LoadIndex()
{
    std::lock_guard lock(m_indexMutex);
    ClearIndexLocked();
    for (uint32_t i = 0; i < m_header.entriesInUse; ++i) {
        const unsigned char* e = At(m_header.EntryOffset(i));
        if (e[0])
            m_index.Set(DecodeEntryCode(e), m_header.EntryOffset(i));
    }
}

void CRealDataManagerEx::ClearIndexLocked()
{
    m_index.Clear();
}

void CRealDataManagerEx::ReportOnce(bool& told, const std::string& text)
{
    if (told)
        return;
    told = true;
    // Raised while quotes are written, inside a driver's delivery: the box
    // does not wait (its own event loop would let the driver deliver again).
    QVMessageBox(text, MB_OK | MB_ICONWARNING | MB_NOWAIT);
}

uint32_t CRealDataManagerEx::FindEntry(const std::string& code) const
{
    std::lock_guard lock(m_indexMutex);
    return m_index.Find(code);
}

uint32_t CRealDataManagerEx::EntryOf(const CSecurities& security) const
{
    // A bound record lies at its entry's values: the entry follows from the
    // address, without a lookup by code.
    const auto* record = reinterpret_cast<const unsigned char*>(security.GetRealData());
    if (m_pBase && record >= m_pBase + m_header.EntryOffset(0) + kValuesOffset &&
        record < m_pBase + m_header.EntryOffset(m_header.entriesInUse)) {
        const uint64_t offset = uint64_t(record - m_pBase) - kValuesOffset;
        if ((offset - m_header.EntryOffset(0)) % m_header.entrySize == 0)
            return uint32_t(offset);
    }
    return FindEntry(security.GetCode());
}

uint32_t CRealDataManagerEx::GetEntryLocked(const std::string& code, bool& full)
{
    if (!m_pBase || m_header.entriesInUse >= m_header.entryCount) {
        const uint32_t held = m_index.Find(code);
        full = !held && m_pBase;
        return held;
    }
    // One lookup finds the code or gives it the next entry: a day's first
    // batch adds thousands.
    const uint32_t next = m_header.EntryOffset(m_header.entriesInUse);
    const uint32_t entry = m_index.FindOrAdd(code, next);
    if (entry != next)
        return entry;
    // The whole entry starts as a new file holds it: an unused slot may carry
    // ticks, blocks and values nobody should inherit.
    std::memset(At(entry), 0, m_header.entrySize);
    for (uint32_t s = 0; s < m_header.slotsPerEntry; ++s)
        PutU16(At(entry + kEntryTableOffset + 2 * s), kNoBlock);
    EncodeEntryCode(code, At(entry));
    ++m_header.entriesInUse;
    // Only the count changed of what the header holds.
    PutU16(At(kHisEntriesInUseOffset), m_header.entriesInUse);
    return entry;
}

uint32_t CRealDataManagerEx::GetEntry(const std::string& code)
{
    bool full = false;
    uint32_t entry;
    {
        std::lock_guard lock(m_indexMutex);
        entry = GetEntryLocked(code, full);
    }
    // Told once the index is no longer held: the securities that have an
    // entry go on taking their quotes.
    if (full)
        ReportOnce(m_bToldIndexFull, Format(LoadResString(IDS_INDEX_FULL).c_str(), GetFilePath().c_str(),
                                            int(m_header.entryCount)));
    return entry;
}

bool CRealDataManagerEx::AttachSecurity(CSecurities& security)
{
    if (security.GetRealData())
        return true;
    std::lock_guard lock(m_indexMutex);
    const uint32_t entry = m_index.Find(security.GetCode());
    if (!entry || !m_pBase)
        return false;
    security.BindRealData(reinterpret_cast<SRealData*>(At(entry + kValuesOffset)));
    return true;
}

bool CRealDataManagerEx::TakeEntry(CSecurities& security)
{
    if (security.GetRealData())
        return true;
    if (!m_pBase)
        return false;
    // One lookup of the code finds or adds the entry: the day's first batch
    // takes thousands.
    const uint32_t entry = GetEntry(security.GetCode());
    if (!entry)
        return false;
    security.BindRealData(reinterpret_cast<SRealData*>(At(entry + kValuesOffset)));
    return true;
}

void CRealDataManagerEx::AskForEntry(const CSecurities& security) const
{
    // Read without the index's lock: only this writer changes the index,
    // and the readers' lookups that the lock keeps apart only read it.
    if (!security.GetRealData())
        m_index.Prefetch(security.GetCode());
}

void CRealDataManagerEx::AskForFirstTick(uint32_t before) const
{
    // Blocks are given out in the order the first ticks come.
    const uint64_t block = uint64_t(m_header.blocksAllocated) + before;
    if (!m_pBase || block >= kMaxBlockNumber)
        return;
    const uint64_t at = m_header.BlockOffset(uint32_t(block));
    // Within the room had ahead, which the file holds (a prefetch faults
    // on nothing anyway).
    if (at + m_header.recordSize <= m_nAheadEnd)
        PrefetchLines(At(at), At(at + m_header.recordSize));
}

int CRealDataManagerEx::LoadAll()
{
    if (!m_pMarket || !m_pBase)
        return 0;
    uint32_t latestTime = 0, latestDate = 0;
    std::vector<std::pair<std::string, uint32_t>> entries;
    {
        std::lock_guard lock(m_indexMutex);
        entries = m_index.Entries();
    }
    // In code order, as the securities are listed.
    std::sort(entries.begin(), entries.end());
    for (const auto& [code, entry] : entries) {
        CSecurities* security = m_pMarket->FindSecurity(code);
        if (!security || !AttachSecurity(*security))
            continue;
        ReadTicks(*security, false); // listed here: readers never list ticks
        latestTime = std::max(latestTime, security->GetRealData()->GetBits(REAL_TIME));
        latestDate = std::max(latestDate, security->GetRealData()->GetBits(REAL_5DAYAVGTIME));
    }
    if (latestTime) {
        m_pMarket->SetTradingDate(latestTime);
        m_pMarket->BuildSessionTimes();
    }
    if (latestDate)
        m_pMarket->Set5DayBaseTime(latestDate);
    SizeAheadForDay();
    PrepareNextDayIfDue(uint32_t(std::max<int64_t>(m_pMarket->Now(), 0)));
    return 1;
}

int CRealDataManagerEx::LoadSecurityData(CSecurities& security)
{
    AttachSecurity(security);
    ReadTicks(security, false);
    return 1;
}

int CRealDataManagerEx::ReadTicks(CSecurities& security, bool reset)
{
    const uint32_t entry = EntryOf(security);
    if (!entry || !m_pBase)
        return 0;
    std::vector<STickData*>& list = security.TickPointers();
    if (reset)
        list.clear();
    const uint32_t listed = uint32_t(list.size());
    uint32_t stored = EntryCount(entry);
    if (listed > stored)
        return int(listed);
    if (stored > kTicksPerDay)
        stored = listed;
    if (stored > listed && list.capacity() < kTicksPerDay)
        ReserveDayTicks(security);
    const uint32_t rpb = m_header.recordsPerBlock;
    const uint64_t length = GetLength();
    for (uint32_t pos = listed; pos < stored;) {
        const uint16_t block = EntryBlock(entry, int(pos / rpb));
        // A block the file does not hold (a damaged table) ends the list.
        if (block == kNoBlock || block >= m_header.blocksAllocated ||
            m_header.BlockOffset(block) + m_header.BlockBytes() > length)
            break;
        const uint32_t end = std::min(stored, (pos / rpb + 1) * rpb);
        unsigned char* base = At(m_header.BlockOffset(block));
        for (; pos < end; ++pos)
            // Blocks start 4-byte aligned in the page-aligned view, so the
            // 68-byte ticks are aligned for their 4-byte fields.
            list.push_back(reinterpret_cast<STickData*>(base + size_t(pos % rpb) * m_header.recordSize));
    }
    PopulateListAhead(list, listed);
    return int(list.size());
}

int CRealDataManagerEx::CopyTicks(const CSecurities& security, std::vector<STickData>& ticks) const
{
    ticks.clear();
    const uint32_t entry = EntryOf(security);
    if (!entry || !m_pBase)
        return 0;
    const uint32_t stored = std::min(EntryCount(entry), kTicksPerDay);
    const uint32_t rpb = m_header.recordsPerBlock;
    ticks.reserve(stored);
    for (uint32_t pos = 0; pos < stored; ++pos) {
        const uint16_t block = EntryBlock(entry, int(pos / rpb));
        if (block == kNoBlock || block >= m_header.blocksAllocated)
            break;
        STickData t;
        std::memcpy(&t, At(m_header.BlockOffset(block) + uint64_t(pos % rpb) * m_header.recordSize), sizeof t);
        ticks.push_back(t);
    }
    return int(ticks.size());
}

bool CRealDataManagerEx::EnsureRoom(uint64_t end)
{
    return EnsureFileRoom(*this, m_header, end);
}

void CRealDataManagerEx::SizeAhead(uint64_t end)
{
    end = std::min(end, m_header.BlockOffset(kMaxBlockNumber));
    if (!m_pBase || end <= m_nAheadEnd || !EnsureRoom(end))
        return;
    // Advised whole: with advice on the grown part alone, the batch in which
    // every security takes its second block took up to a thousand faults in
    // some runs.
    ReadAheadOff(m_pBase, GetMappedCapacity());
    // The room is had on disk and mapped, and no page of it is touched: a
    // page comes in when the ticks come near it (ReadAheadOfTicks), so
    // resident memory and the bytes written follow the ticks of the day.
    m_nAheadEnd = end;
}

void CRealDataManagerEx::MakeBlockStartsPresent(uint32_t first, uint32_t count)
{
    // Blocks whose starts were made present before (the next day's file
    // swapped in) are not touched again.
    const uint32_t from = std::max(first, m_nStartsPresent);
    const uint32_t end = std::min<uint32_t>(first + count, kMaxBlockNumber);
    const uint64_t bytes = (kReadLead + 1) * uint64_t(m_header.recordSize);
    uint32_t b = from;
    for (; b < end; ++b) {
        const uint64_t at = m_header.BlockOffset(b);
        // Past the room had (a disk without room): left to the writer.
        if (at + bytes > std::min(GetLength(), m_nAheadEnd))
            break;
        TouchPages(at, at + bytes);
    }
    m_nStartsPresent = std::max(m_nStartsPresent, b);
}

uint32_t CRealDataManagerEx::BlocksTakenNext(uint32_t entries) const
{
    // Every entry to come takes a block with its first tick, and so does an
    // entry in use whose last block is full (or that has none yet).
    uint32_t taken = entries > m_header.entriesInUse ? entries - m_header.entriesInUse : 0;
    const uint32_t rpb = m_header.recordsPerBlock;
    for (uint32_t i = 0; i < m_header.entriesInUse; ++i) {
        const uint32_t count = EntryCount(m_header.EntryOffset(i));
        if (count < kTicksPerDay && count % rpb == 0)
            ++taken;
    }
    return taken;
}

void CRealDataManagerEx::CloseMapping()
{
    // No page of the view is made present once it is gone.
    m_soon.clear();
    m_populator.Drain();
    CMappingFileBase::Close();
}

void CRealDataManagerEx::TouchPages(uint64_t from, uint64_t end)
{
    WritePagesOnce(m_pBase, from, end);
}

void CRealDataManagerEx::SizeAheadForEntries()
{
    SizeAhead(m_header.BlockOffset(m_header.blocksAllocated + std::max<uint32_t>(m_header.entriesInUse, 1)));
}

void CRealDataManagerEx::ReserveDayTicks(CSecurities& security)
{
    std::vector<STickData*>& list = security.TickPointers();
    // A list kept from the day before has its room, and its first pages
    // were written by that day's ticks: a change of day leaves it as it is.
    if (list.capacity() >= kTicksPerDay)
        return;
    list.reserve(kTicksPerDay);
    // The list's first pointer may lie on a page its allocation never
    // wrote (one list in some 250 starts a page), and its second page may
    // begin within the first ticks, before the populator is asked for it
    // (PopulateListAhead): both are written once now, not by the day's
    // first ticks.
    if (list.empty()) {
        const size_t page = size_t(PageBytes());
        const size_t toNextPage = (page - uintptr_t(list.data()) % page) / sizeof(STickData*);
        list.resize(std::min(toNextPage <= kReadLead ? toNextPage + 1 : 1, list.capacity()));
        list.clear();
    }
}

void CRealDataManagerEx::PopulateListAhead(const std::vector<STickData*>& list, size_t listedBefore)
{
    // A fault on a fresh page of the list costs the writer some 100 us on a
    // loaded virtual machine: once the list's end comes within kReadLead
    // pointers of its next page, the populator makes that page present and
    // reads it (made present much earlier, its first access would be paid
    // again by the writer; see CPagePopulator::ReadSoon).
    const uintptr_t page = uintptr_t(PageBytes());
    const uintptr_t lead = kReadLead * sizeof(STickData*);
    const uintptr_t ahead = uintptr_t(list.data() + list.size()) + lead;
    if (ahead / page == (uintptr_t(list.data() + listedBefore) + lead) / page)
        return;
    const uintptr_t next = ahead / page * page;
    if (next > uintptr_t(list.data()) && next < uintptr_t(list.data() + list.capacity()))
        AskSoon({reinterpret_cast<unsigned char*>(next), size_t(page), true});
}

void CRealDataManagerEx::AskSoon(const CPagePopulator::SSoon& soon)
{
    // Handed over some at a time: a wake of the populator's thread for each
    // page would cost the writer more than the page.
    m_soon.push_back(soon);
    if (m_soon.size() >= kSoonBatch)
        FlushSoon();
}

void CRealDataManagerEx::FlushSoon()
{
    if (m_soon.empty())
        return;
    m_populator.QueueSoon(m_soon);
    m_soon.clear();
}

void CRealDataManagerEx::ReadBlockStart(uint32_t block, bool populate)
{
    if (block >= kMaxBlockNumber)
        return;
    const uint64_t at = m_header.BlockOffset(block), end = at + (kReadLead + 1) * uint64_t(m_header.recordSize);
    // Made present too unless it is (the call takes whole pages from a
    // page's start): the room ahead is not made present before ticks come
    // near it.
    const uint64_t first = at / PageBytes() * PageBytes();
    if (end <= std::min(GetLength(), m_nAheadEnd))
        AskSoon({At(first), size_t(end - first), populate});
}

void CRealDataManagerEx::ReadAheadOfTicks(uint32_t entry, uint32_t before, uint32_t total)
{
    // The day's room is had on disk but not made present: the page the
    // entry's tick kReadLead ahead reaches is made present and read now, on
    // the populator's thread (a page made present long before would be
    // resident for nothing, and the hypervisor forgets a page's first
    // access once enough other pages were mapped). A block not taken yet is
    // the one the entries reaching their blocks' ends in this order will
    // take (as complete packets do); a guess that misses costs a page made
    // present, no byte.
    const uint32_t rpb = m_header.recordsPerBlock;
    const uint64_t rs = m_header.recordSize, page = PageBytes(), length = GetLength();
    for (uint32_t q = before + kReadLead + 1; q <= total + kReadLead && q < kTicksPerDay; ++q) {
        const uint32_t inBlock = q % rpb;
        uint32_t block = EntryBlock(entry, int(q / rpb));
        if (inBlock == 0) {
            // The block's first kReadLead ticks at once: they are reached
            // before the block is taken.
            if (block == kNoBlock) {
                block = m_nPredictedBlock = std::max(m_nPredictedBlock, m_header.blocksAllocated);
                ++m_nPredictedBlock;
            } else if (block >= m_header.blocksAllocated) {
                continue;
            }
            // The room ahead reaches a round of new blocks before one is
            // asked for here, so that its start can be made present.
            if (m_header.BlockOffset(block + 1) > m_nAheadEnd)
                SizeAheadForEntries();
            ReadBlockStart(block);
            continue;
        }
        if (inBlock <= kReadLead || block == kNoBlock || block >= m_header.blocksAllocated)
            continue;
        const uint64_t last = m_header.BlockOffset(block) + (inBlock + 1) * rs - 1;
        if (last < length && last / page != (last - rs) / page)
            AskSoon({At(last / page * page), 1, true});
    }
}

void CRealDataManagerEx::SizeAheadForDay()
{
    // Every security the market lists may take an entry and its first block
    // today; the room is had now, not by the quotes that take it. So is the
    // room of its tick list (kept from one day to the next): a list that
    // grew by doubling would grow for every security in the same batch when
    // they all trade alike, and fault in all its new memory there.
    if (m_pMarket) {
        const std::vector<CSecurities*>& listed = m_pMarket->GetSecuritiesInCodeOrder();
        for (size_t i = 0; i < listed.size(); ++i) {
            // A list's first pointer is written below: the lists ahead are
            // asked for meanwhile, not waited for one after another; and
            // the list's place in its security, which says where the list
            // lies, before that.
            if (i + 2 * kListAhead < listed.size())
                __builtin_prefetch(&listed[i + 2 * kListAhead]->TickPointers(), 1);
            if (i + kListAhead < listed.size())
                __builtin_prefetch(listed[i + kListAhead]->TickPointers().data(), 1);
            ReserveDayTicks(*listed[i]);
        }
    }
    const uint32_t listed = m_pMarket ? uint32_t(m_pMarket->GetSecurityCount()) : 0;
    const uint32_t entries = std::max<uint32_t>(m_header.entriesInUse, std::min<uint32_t>(listed, m_header.entryCount));
    {
        // The index gets its slots for those entries now, written once, and
        // no more: a table sized for every entry the file can hold spreads
        // the day's first lookups over more pages (four times as many for a
        // market of 1,000 securities).
        std::lock_guard lock(m_indexMutex);
        m_index.Reserve(entries);
    }
    const uint32_t first = m_header.blocksAllocated;
    SizeAhead(m_header.BlockOffset(first + std::max<uint32_t>(entries, 1)));
    // Of that room only the pages the day's next batch writes are made
    // present now, once: the starts of the blocks it takes. A start in the
    // middle of a day, whose entries mostly have room in their blocks,
    // touches next to nothing.
    const uint32_t taken = std::min(BlocksTakenNext(entries), std::max<uint32_t>(entries, 1));
    MakeBlockStartsPresent(first, taken);
    // They are read again on the populator's thread soon after (see
    // ReadAheadOfTicks); they are present, made so here or with the next
    // day's file.
    for (uint32_t b = first; b < first + taken; ++b)
        ReadBlockStart(b, false);
    // A start in the day's sessions: the next batch comes in seconds and
    // writes each entry's next tick into a page this process has not
    // touched (a fault each, thousands in one batch); those pages are made
    // present on the populator's thread now. Outside the sessions nothing
    // is touched that no quote may write for hours.
    if (m_pMarket && QuotesComeSoon(uint32_t(std::max<int64_t>(m_pMarket->Now(), 0))))
        for (uint32_t i = 0; i < m_header.entriesInUse; ++i)
            MakeNextTickPresent(m_header.EntryOffset(i));
    FlushSoon();
}

bool CRealDataManagerEx::QuotesComeSoon(uint32_t now) const
{
    const uint32_t date = m_pMarket ? m_pMarket->GetTradingDate() : 0;
    if (!date || ChinaDayNumber(now) != ChinaDayNumber(date))
        return false;
    const STradingSessionTimes sessions = m_pMarket->GetTradingSessionTimes();
    for (int i = 0; i < sessions.count; ++i)
        if (int64_t(now) + kSessionLeadSeconds >= sessions.sessions[i].open &&
            int64_t(now) <= sessions.sessions[i].close)
            return true;
    return false;
}

void CRealDataManagerEx::MakeNextTickPresent(uint32_t entry)
{
    const uint32_t count = EntryCount(entry), rpb = m_header.recordsPerBlock;
    // A tick that starts a block goes where the block starts were made present.
    if (count == 0 || count >= kTicksPerDay || count % rpb == 0)
        return;
    const uint16_t block = EntryBlock(entry, int(count / rpb));
    const uint64_t rs = m_header.recordSize;
    if (block == kNoBlock || block >= m_header.blocksAllocated)
        return;
    const uint64_t at = m_header.BlockOffset(block) + uint64_t(count % rpb) * rs;
    if (at + rs > GetLength())
        return;
    const uint64_t first = at / PageBytes() * PageBytes();
    AskSoon({At(first), size_t(at + rs - first), true});
}

int CRealDataManagerEx::AppendTick(CSecurities& security, const STickData* ticks, int n, bool clearFirst)
{
    if (!ticks || n <= 0 || !m_pBase)
        return 0;
    uint32_t entry = EntryOf(security);
    if (!entry)
        entry = GetEntry(security.GetCode());
    if (!entry)
        return 0;
    if (clearFirst)
        ClearTicks(security);
    const uint32_t stored = EntryCount(entry);
    if (stored + uint32_t(n) > kTicksPerDay) {
        ReportOnce(m_bToldTickLimit, Format(LoadResString(IDS_TICK_LIMIT).c_str(), GetFilePath().c_str(),
                                            security.GetName().c_str(), int(kTicksPerDay)));
        return 0;
    }
    const uint32_t rpb = m_header.recordsPerBlock;
    const uint32_t total = stored + uint32_t(n);
    const int needSlots = int((total - 1) / rpb + 1);
    for (int s = 0; s < needSlots; ++s) {
        const uint16_t kept = EntryBlock(entry, s);
        if (kept != kNoBlock && (kept >= m_header.blocksAllocated ||
                                 m_header.BlockOffset(kept) + m_header.BlockBytes() > GetLength())) {
            // Not a block this file gave out: writing there would hit memory
            // outside the file or another security's ticks.
            ReportOnce(m_bToldDamaged,
                       Format(LoadResString(IDS_FILE_READ_FAILED).c_str(), GetFilePath().c_str()));
            return 0;
        }
        if (kept != kNoBlock)
            continue; // a block kept from earlier in the day is reused
        if (m_header.blocksAllocated >= kMaxBlockNumber) {
            ReportOnce(m_bToldBlocksFull,
                       Format(LoadResString(IDS_BLOCKS_FULL).c_str(), GetFilePath().c_str(), int(kMaxBlockNumber)));
            return 0;
        }
        const uint16_t block = uint16_t(m_header.blocksAllocated);
        const uint64_t at = m_header.BlockOffset(block);
        if (at + m_header.BlockBytes() > m_nAheadEnd)
            SizeAheadForEntries();
        if (!EnsureRoom(at + m_header.BlockBytes()))
            return 0;
        if (at < m_nZeroFrom)
            std::memset(At(at), 0, size_t(m_header.BlockBytes()));
        ++m_header.blocksAllocated;
        PutU32(At(20), m_header.blocksAllocated);
        PutU16(At(entry + kEntryTableOffset + 2 * s), block);
    }
    const size_t rs = m_header.recordSize;
    for (uint32_t pos = stored, i = 0; pos < total;) {
        const uint32_t take = std::min(total - pos, rpb - pos % rpb);
        const uint16_t block = EntryBlock(entry, int(pos / rpb));
        std::memcpy(At(m_header.BlockOffset(block) + uint64_t(pos % rpb) * rs), ticks + i, size_t(take) * rs);
        pos += take;
        i += take;
    }
    PutU32(At(entry + kHisCodeBytes), total);
    MarkRealtimeModified(security);
    ReadAheadOfTicks(entry, stored, total);
    // The room ahead grows as fast as ticks use it, a few pages at a time, so
    // the day's later blocks are ready when they are taken.
    m_nAheadCredit += uint64_t(n) * rs;
    if (m_nAheadCredit >= kAheadStep) {
        SizeAhead(m_nAheadEnd + m_nAheadCredit);
        m_nAheadCredit = 0;
    }
    return 1;
}

void CRealDataManagerEx::ClearTicks(CSecurities& security)
{
    const uint32_t entry = EntryOf(security);
    if (!entry || !m_pBase)
        return;
    PutU32(At(entry + kHisCodeBytes), 0);
    security.TickPointers().clear();
}

int CRealDataManagerEx::ResetDay(const std::vector<CSecurities*>& carried)
{
    m_bToldIndexFull = m_bToldBlocksFull = m_bToldTickLimit = m_bToldDamaged = false;
    const std::string path = GetFilePath();
    // Every record of the day is detached first, whatever comes of the new
    // file (SwapInNextDay, else CloseMapping and Open): the market leaves
    // them as they are (DetachesRecordsAtNewDay). The carried securities
    // keep an entry; the others take one with their first quote of the day.
    if (!SwapInNextDay(path)) {
        try {
            CloseMapping();
        } catch (const CFileException& e) {
            ReportFileException(e, path);
        }
        ::unlink(path.c_str());
        {
            std::lock_guard index(m_indexMutex);
            ClearIndexLocked();
        }
        if (!Open())
            return 0;
    }
    // In the market's code order, as the caller gives them.
    for (CSecurities* security : carried)
        TakeEntry(*security);
    SizeAheadForDay();
    return 1;
}

uint32_t CRealDataManagerEx::NewDayEntries() const
{
    const uint32_t listed = m_pMarket ? uint32_t(m_pMarket->GetSecurityCount()) : 0;
    return std::max<uint32_t>(std::min<uint32_t>(listed, kMarketFileEntries), 1);
}

void CRealDataManagerEx::NoteDayTime(uint32_t quoteTime)
{
    if (!m_bNextDayAsked)
        PrepareNextDayIfDue(quoteTime);
}

bool CRealDataManagerEx::NextDayDue(uint32_t now) const
{
    // A file that holds no day yet takes the first quotes whatever their date.
    const uint32_t date = m_pMarket ? m_pMarket->GetTradingDate() : 0;
    if (!date)
        return false;
    if (ChinaDayNumber(now) > ChinaDayNumber(date))
        return true;
    // The day's last minutes, or after its close: the next quote of a new
    // date may come any time from then on.
    const STradingSessionTimes sessions = m_pMarket->GetTradingSessionTimes();
    int64_t close = 0;
    for (int i = 0; i < sessions.count; ++i)
        close = std::max(close, sessions.sessions[i].close);
    return sessions.count == 0 || int64_t(now) + kNextDayLeadSeconds >= close;
}

void CRealDataManagerEx::PrepareNextDayIfDue(uint32_t now)
{
    if (m_bNextDayAsked || !m_pMarket || !m_pBase || !NextDayDue(now))
        return;
    m_bNextDayAsked = true;
    PrepareNextDay();
    KeepNextDayWritable(now);
}

void CRealDataManagerEx::KeepNextDayWritable(uint32_t now)
{
    if (!m_pMarket || !m_bNextDayAsked)
        return;
    const SOpenSpan span = NextDayOpenSpan(m_pMarket->GetTradingSessionTimes(), m_pMarket->GetTradingDate(), now);
    if (span.Empty())
        return;
    // The span is as far ahead of the system's clock as of now: the time
    // of a quote is the market's, whatever the machine's clock says.
    const auto clockNow = CNextDayFile::Clock::now();
    const auto at = [&](int64_t t) { return clockNow + std::chrono::seconds(t - int64_t(now)); };
    const uint32_t entries = m_nNextDayEntries;
    m_nextDay.KeepWritable(
        [entries](CMappingFileBase& file, const std::atomic<bool>& stop) {
            return MakeNextDayWritable(file, entries, stop);
        },
        at(span.from), at(span.until), std::chrono::seconds(kNextDayTouchSeconds));
}

void CRealDataManagerEx::PrepareNextDay()
{
    if (!m_pMarket || !m_pBase)
        return;
    // The day's file may still grow to a day's ticks for every entry: the
    // next day's file never takes that room.
    const uint32_t entries = m_nNextDayEntries = NewDayEntries();
    const uint64_t most = m_header.BlockOffset(std::min<uint32_t>(
        std::max<uint32_t>(entries, m_header.entriesInUse) * m_header.slotsPerEntry, kMaxBlockNumber));
    const uint64_t keepFree = most > GetLength() ? most - GetLength() : 0;
    m_nextDay.Prepare(GetFilePath(), entries,
                      [entries, keepFree](CMappingFileBase& file, const std::atomic<bool>& stop) {
                          return MakeNextDayFile(file, entries, keepFree, stop);
                      });
}

bool CRealDataManagerEx::MakeNextDayFile(CMappingFileBase& file, uint32_t entries, uint64_t keepFree,
                                         const std::atomic<bool>& stop)
{
    const SHisFileHeader preset = MakeRealFilePreset();
    const uint64_t end = preset.BlockOffset(std::min<uint32_t>(entries, kMaxBlockNumber));
    struct statvfs disk;
    const std::string folder = std::filesystem::path(file.GetFileName()).parent_path().string();
    if (::statvfs(folder.c_str(), &disk) != 0 ||
        uint64_t(disk.f_bavail) * disk.f_frsize < keepFree + end + kMinFileSize + kGrowthStep)
        return false;
    // Open's steps for a file that was missing ...
    file.Seek(0, 0);
    if (!file.Reserve(uint32_t(kMinFileSize + kGrowthStep - kMappingStep)))
        return false;
    file.Seek(0, 0);
    unsigned char* base = file.GetCursor();
    if (!base)
        return false;
    ReadAheadOff(base, file.GetMappedCapacity());
    const SHisFileHeader h = FormatNewFile(base);
    WritePagesOnce(base, 0, h.dataOffset);
    // ... then SizeAheadForDay's for a file without entries: the room had
    // on disk, the starts of the blocks the day's first batch takes made
    // present and written once, nothing else.
    if (!EnsureFileRoom(file, h, end))
        return false;
    ReadAheadOff(base, file.GetMappedCapacity());
    const uint64_t bytes = (kReadLead + 1) * uint64_t(h.recordSize);
    for (uint32_t b = 0; b < entries && b < kMaxBlockNumber && !stop; ++b)
        WritePagesOnce(base, h.BlockOffset(b), h.BlockOffset(b) + bytes);
    return !stop;
}

bool CRealDataManagerEx::MakeNextDayWritable(CMappingFileBase& file, uint32_t entries, const std::atomic<bool>& stop)
{
    // MakeNextDayFile's pages, in its order: the header and the index, then
    // the start of every block the day's first batch takes. Within the
    // file's length only.
    const SHisFileHeader h = MakeRealFilePreset();
    file.Seek(0, 0);
    unsigned char* base = file.GetCursor();
    const uint64_t length = file.GetLength();
    if (!base || !MakePagesWritable(base, 0, std::min<uint64_t>(h.dataOffset, length), stop))
        return false;
    const uint64_t bytes = (kReadLead + 1) * uint64_t(h.recordSize);
    for (uint32_t b = 0; b < entries && b < kMaxBlockNumber; ++b) {
        const uint64_t at = h.BlockOffset(b);
        if (at >= length)
            break;
        if (!MakePagesWritable(base, at, std::min(at + bytes, length), stop))
            return false;
    }
    return true;
}

bool CRealDataManagerEx::SwapInNextDay(const std::string& path)
{
    // Nothing reads the old day's view once it goes to the next day's
    // thread, which unmaps it.
    DetachAll();
    m_soon.clear();
    m_populator.Drain();
    if (!m_nextDay.SwapInto(*this, path, NewDayEntries()))
        return false;
    {
        std::lock_guard index(m_indexMutex);
        ClearIndexLocked();
    }
    Seek(0, 0);
    m_pBase = GetCursor();
    SHisFileHeader h;
    if (m_pBase)
        h.Decode(At(0));
    const SHisFileHeader preset = MakeRealFilePreset();
    if (!m_pBase || h.fileType != preset.fileType || h.version != preset.version ||
        !LayoutMatches(h, preset, GetLength()) || h.entriesInUse != 0 || h.blocksAllocated != 0)
        return false; // made anew, as without it
    m_header = h;
    m_nZeroFrom = m_header.BlockOffset(0);
    m_nAheadEnd = m_header.BlockOffset(NewDayEntries());
    m_nStartsPresent = NewDayEntries();
    m_nAheadCredit = 0;
    m_nPredictedBlock = 0;
    m_bNextDayAsked = false;
    return true;
}
