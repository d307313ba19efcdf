#include "marketdata/HisDataManager.h"

#include "foundation/util/FileUtil.h"
#include "foundation/util/FolderUtil.h"
#include "marketdata/DataFileMessages.h"
#include "marketdata/DataFilePath.h"
#include "marketdata/DataKinds.h"
#include "marketdata/HisEntryBatchRead.h"
#include "marketdata/HisEntryIO.h"
#include "foundation/util/FileErrors.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// A header whose fields cannot describe a file of this layout.
bool HeaderIsDamaged(const SHisFileHeader& h, uint16_t expectedRecordSize, uint64_t fileLength)
{
    return h.slotsPerEntry == 0 || h.recordsPerBlock == 0 || h.entryCount == 0 ||
           h.entrySize < kEntryTableOffset + 2u * h.slotsPerEntry || h.entriesInUse > h.entryCount ||
           h.recordSize != expectedRecordSize || h.dataOffset < h.TableEnd() || fileLength < h.TableEnd() ||
           h.dataOffset > fileLength || h.blocksAllocated > kMaxBlockNumber;
}

// The file types of the market's stores: a file of one of them in the wrong
// place is refused as it is; any other value means a damaged header.
bool IsStoreFileType(int16_t type)
{
    for (int kind : {1, 2, 3, 4, 6, 10, 12})
        if (type == -kind)
            return true;
    return false;
}

} // namespace

CHisDataManager::CHisDataManager() = default;

CHisDataManager::~CHisDataManager()
{
    Close();
}

void CHisDataManager::Close()
{
    std::unique_lock lock(m_lock);
    m_file.Close();
    m_index.Clear();
}

std::string CHisDataManager::GetFilePath() const
{
    return GetDataFilePath(m_pMarket ? m_pMarket->GetDataFolder() : std::string(), m_wDataKind, false);
}

DataCycle CHisDataManager::GetFileCycle() const
{
    return DataCycle(HisKindToCycle(m_wDataKind));
}

bool CHisDataManager::Open()
{
    if (m_preset.fileType != -int(m_wDataKind)) {
        // The preset follows the kind unless the market set its own values.
        SHisFileHeader preset = MakeHisFilePreset(m_wDataKind);
        if (m_preset.fileType == 0)
            m_preset = preset;
        m_preset.fileType = preset.fileType;
    }
    const std::string path = GetFilePath();
    if (!FileExists(path) && !FileExists(path + ".jnl"))
        return Create();
    std::unique_lock lock(m_lock);
    if (!m_file.Open(path))
        return false;
    if (!LoadHeaderAndIndex(true)) {
        m_file.Close();
        return false;
    }
    return true;
}

bool CHisDataManager::Create()
{
    const std::string path = GetFilePath();
    SHisFileHeader h = m_preset;
    h.fileType = int16_t(-int(m_wDataKind));
    h.entriesInUse = 0;
    h.blocksAllocated = 0;
    h.dataOffset = uint32_t(h.TableEnd());
    std::unique_lock lock(m_lock);
    m_file.Close();
    if (!WriteFileAtomically(path, NewBlockFileBytes(h)) || !m_file.Open(path))
        return false;
    m_header = h;
    // A new file's tables are read from memory as an opened file's are.
    m_file.KeepStartInMemory(h.TableEnd());
    m_index.Clear();
    return true;
}

// Reads and checks the header, then the index. False for a file that is
// refused; a damaged file is moved aside and a new one made in its place.
bool CHisDataManager::LoadHeaderAndIndex(bool report)
{
    const std::string path = m_file.GetPath();
    unsigned char raw[kHisHeaderSize] = {};
    SHisFileHeader h;
    size_t got = 0;
    try {
        got = m_file.ReadAt(0, raw, sizeof raw);
    } catch (const CFileException& e) {
        if (report)
            ReportFileException(e, path);
        return false;
    }
    h.Decode(raw);
    if (got == sizeof raw && h.fileType != -int(m_wDataKind) && IsStoreFileType(h.fileType)) {
        if (report)
            QVMessageBox(Format(LoadResString(IDS_FILE_TYPE_ERROR).c_str(), path.c_str()), MB_OK | MB_ICONERROR);
        return false;
    }
    if (got == sizeof raw && h.version > kHisFileVersion && h.fileType == -int(m_wDataKind)) {
        if (report)
            ReportNewerFileVersion(path);
        return false;
    }
    if (got < sizeof raw || h.fileType != -int(m_wDataKind) ||
        HeaderIsDamaged(h, m_preset.recordSize ? m_preset.recordSize : h.recordSize, m_file.GetLength()))
        return report && MoveAsideAndCreate();
    m_header = h;
    m_file.KeepStartInMemory(h.TableEnd());
    m_index.Clear();
    m_index.Reserve(h.entriesInUse);
    std::vector<unsigned char> table(size_t(h.entriesInUse) * h.entrySize);
    try {
        m_file.ReadAt(kHisHeaderSize, table.data(), table.size());
    } catch (const CFileException& e) {
        if (report)
            ReportFileException(e, path);
        return false;
    }
    for (uint32_t i = 0; i < h.entriesInUse; ++i) {
        const unsigned char* e = table.data() + size_t(i) * h.entrySize;
        if (e[0] == 0)
            continue;
        m_index.Set(DecodeEntryCode(e), h.EntryOffset(i)); // a later duplicate wins
    }
    FindDamagedEntries(table);
    if (report && !m_setDamaged.empty())
        QVMessageBox(Format(LoadResString(IDS_FILE_READ_FAILED).c_str(), path.c_str()), MB_OK | MB_ICONWARNING);
    return true;
}

void CHisDataManager::FindDamagedEntries(const std::vector<unsigned char>& table)
{
    m_setDamaged = ::FindDamagedEntries(m_header, table.data(), m_header.entriesInUse);
}

bool CHisDataManager::IsDamagedEntry(uint32_t entry) const
{
    return m_setDamaged.count(entry) != 0;
}

// The damaged file is kept beside a new one; when it cannot be moved it is
// left untouched and the file stays closed.
bool CHisDataManager::MoveAsideAndCreate()
{
    const std::string path = m_file.GetPath();
    m_file.Close();
    QVMessageBox(Format(LoadResString(IDS_FILE_READ_FAILED).c_str(), path.c_str()), MB_OK | MB_ICONWARNING);
    if (!MoveFileAside(path))
        return false;
    SHisFileHeader h = m_preset;
    h.fileType = int16_t(-int(m_wDataKind));
    h.entriesInUse = 0;
    h.blocksAllocated = 0;
    h.dataOffset = uint32_t(h.TableEnd());
    if (!WriteFileAtomically(path, NewBlockFileBytes(h)) || !m_file.Open(path))
        return false;
    m_header = h;
    m_file.KeepStartInMemory(h.TableEnd());
    m_index.Clear();
    m_setDamaged.clear();
    return true;
}

uint32_t CHisDataManager::RecordsTheFileHolds() const
{
    const uint64_t length = m_file.GetLength();
    if (m_header.recordSize == 0 || length <= m_header.dataOffset)
        return 0;
    return uint32_t(std::min<uint64_t>((length - m_header.dataOffset) / m_header.recordSize, UINT32_MAX));
}

int CHisDataManager::RunOperation(const std::function<int()>& body, bool quiet)
{
    m_file.Begin();
    try {
        const int r = body();
        m_file.End();
        return r;
    } catch (const CFileException& e) {
        AbortOperation();
        if (!quiet)
            ReportFileException(e, std::string());
        m_eLastFailure = HisWriteFailure::fileError;
        return 0;
    } catch (...) {
        AbortOperation();
        throw;
    }
}

void CHisDataManager::AbortOperation()
{
    m_file.Abort();
    // The header and index may hold changes of the dropped writes.
    try {
        LoadHeaderAndIndex(false);
    } catch (...) {
        m_index.Clear();
    }
}

// ---- index ----------------------------------------------------------------------

uint32_t CHisDataManager::FindEntryLocked(const std::string& code) const
{
    return m_index.Find(code);
}

uint32_t CHisDataManager::FindEntry(const std::string& code) const
{
    std::shared_lock lock(m_lock);
    return FindEntryLocked(code);
}

int CHisDataManager::GetIndexedCount() const
{
    std::shared_lock lock(m_lock);
    return int(m_index.Size());
}

uint32_t CHisDataManager::AddIndexEntryLocked(const std::string& code)
{
    if (uint32_t at = FindEntryLocked(code))
        return at;
    if (m_header.entriesInUse >= m_header.entryCount) {
        Fail(HisWriteFailure::indexFull);
        return 0;
    }
    const uint32_t at = m_header.EntryOffset(m_header.entriesInUse);
    // The whole entry is written as a new file holds it: an unused slot may
    // carry a count and block numbers nobody should inherit.
    std::vector<unsigned char> bytes(m_header.entrySize, 0);
    EncodeEntryCode(code, bytes.data());
    for (uint32_t s = 0; s < m_header.slotsPerEntry; ++s)
        PutU16(bytes.data() + kEntryTableOffset + 2 * s, kNoBlock);
    SHisFileHeader h = m_header;
    ++h.entriesInUse;
    m_file.WriteAt(at, bytes.data(), bytes.size());
    WriteHeader(m_file, h);
    m_header = h;
    m_index.Set(code, at);
    return at;
}

uint32_t CHisDataManager::AddIndexEntry(const std::string& code)
{
    std::unique_lock lock(m_lock);
    if (!m_file.IsOpen())
        return 0;
    return uint32_t(RunOperation([&] { return int(AddIndexEntryLocked(code)); }));
}

void CHisDataManager::Fail(HisWriteFailure failure)
{
    m_eLastFailure = failure;
    if (failure == HisWriteFailure::indexFull || failure == HisWriteFailure::blocksFull)
        ReportCapacity(failure);
}

void CHisDataManager::ReportCapacity(HisWriteFailure failure)
{
    bool& told = failure == HisWriteFailure::indexFull ? m_bToldIndexFull : m_bToldBlocksFull;
    if (told)
        return;
    told = true;
    const std::string path = m_file.GetPath();
    if (failure == HisWriteFailure::indexFull)
        QVMessageBox(Format(LoadResString(IDS_INDEX_FULL).c_str(), path.c_str(), int(m_header.entryCount)),
                     MB_OK | MB_ICONWARNING);
    else
        QVMessageBox(Format(LoadResString(IDS_BLOCKS_FULL).c_str(), path.c_str(), int(kMaxBlockNumber)),
                     MB_OK | MB_ICONWARNING);
}

// ---- reading ----------------------------------------------------------------------

bool CHisDataManager::ReadTableLocked(const std::string& code, SEntryTable& table, int& count) const
{
    const uint32_t entry = FindEntryLocked(code);
    if (!entry || !m_file.IsOpen() || IsDamagedEntry(entry))
        return false;
    table.Read(m_file, m_header, entry);
    // Never more than the entry and the file can hold.
    count = int(std::min({table.count, m_header.EntryCapacity(), RecordsTheFileHolds()}));
    return true;
}

// The table of a code is read into storage kept by the thread, so that a
// read of the whole market allocates nothing per security.
template <class Read> int CHisDataManager::ReadWithTable(const std::string& code, const Read& read) const
{
    static thread_local SEntryTable table;
    std::shared_lock lock(m_lock);
    try {
        int count = 0;
        if (!ReadTableLocked(code, table, count))
            return 0;
        return read(table, count);
    } catch (const CFileException& e) {
        lock.unlock();
        QVMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
        return 0;
    }
}

int CHisDataManager::ReadRecords(const std::string& code, void* buffer, int wanted, int start) const
{
    return ReadWithTable(code, [&](const SEntryTable& table, int count) {
        return buffer ? ReadEntryBlocks(m_file, m_header, table, buffer, count, wanted, start) : count;
    });
}

namespace {

bool Earlier(const SHisData& a, const SHisData& b) { return int32_t(a.time) < int32_t(b.time); }

// True when no bar's time is earlier than the one before it. The differences
// of neighbouring times are or-ed together, four bars a step and no branch a
// bar: a negative one leaves the sign bit set.
bool InTimeOrder(const SHisData* bars, size_t n)
{
    auto time = [bars](size_t i) { return int64_t(int32_t(bars[i].time)); };
    int64_t differences = 0;
    size_t i = 1;
    for (; i + 4 <= n; i += 4) {
        const int64_t t0 = time(i - 1), t1 = time(i), t2 = time(i + 1), t3 = time(i + 2), t4 = time(i + 3);
        differences |= (t1 - t0) | (t2 - t1) | (t3 - t2) | (t4 - t3);
    }
    for (; i < n; ++i)
        differences |= time(i) - time(i - 1);
    return differences >= 0;
}

} // namespace

// The code's entry is looked up and its table read once, then the records
// are read straight into the vector: one pass of the kernel's copy over
// room the vector already has or was just given, with no copy after it. A
// vector with too few bars is emptied before it grows, so that none of its
// old bars is copied into the new room.
int CHisDataManager::ReadNewestRecords(const std::string& code, int n, std::vector<SHisData>& bars) const
{
    if (m_header.recordSize != sizeof(SHisData) || n <= 0) {
        bars.clear();
        return 0;
    }
    const int got = ReadWithTable(code, [&](const SEntryTable& table, int count) {
        n = std::min(n, count);
        if (n <= 0)
            return 0;
        if (bars.size() < size_t(n)) {
            bars.clear();
            bars.resize(size_t(n));
        }
        return ReadEntryBlocks(m_file, m_header, table, bars.data(), count, n, -1);
    });
    bars.resize(size_t(got));
    // The order is checked in the records just read, while the cache holds them.
    if (!InTimeOrder(bars.data(), bars.size()))
        std::stable_sort(bars.begin(), bars.end(), Earlier);
    return got;
}

int CHisDataManager::ReadAllRecords(const std::string& code, std::vector<SHisData>& bars) const
{
    return ReadNewestRecords(code, std::numeric_limits<int>::max(), bars);
}

bool CHisDataManager::VisitRecords(const std::string& code, const RecordsVisit& visit) const
{
    if (m_header.recordSize != sizeof(SHisData))
        return false;
    bool entered = false, done = false;
    ReadWithTable(code, [&](const SEntryTable& table, int count) {
        entered = true;
        // A read stops at the first slot that names no block of the entry.
        const int rpb = m_header.recordsPerBlock;
        size_t slots = 0;
        while (slots < table.blocks.size() && table.blocks[slots] != kNoBlock &&
               table.blocks[slots] < m_header.blocksAllocated)
            ++slots;
        count = int(std::min<int64_t>(count, int64_t(slots) * rpb));
        visit(count, [&](int start, int n, SHisData* to) {
            if (start < 0 || n < 0 || int64_t(start) + n > count)
                return false;
            return n == 0 || ReadEntryBlocks(m_file, m_header, table, to, count, n, start) == n;
        });
        done = true;
        return 1;
    });
    if (!entered) {
        // No entry to read: as a read of the whole, no bars.
        visit(0, [](int, int n, SHisData*) { return n == 0; });
        return true;
    }
    return done;
}

namespace {

// The records one batch of a many-code read holds at most (the batch's
// codes are read under one taking of the lock): 256 KB of day bars, so that
// they are still in the processor's cache when they are handed on, or one
// whole entry when that is more.
constexpr size_t kBatchRoomBytes = size_t(256) << 10;

} // namespace

// The storage of a many-code read, kept by the thread so that reading the
// whole market again allocates nothing. The room is never cleared: the read
// writes every record it reports.
struct CHisDataManager::SManyReadRoom {
    std::vector<SEntryTable> tables;
    std::vector<SEntryBatchItem> items;
    std::unique_ptr<unsigned char[]> room;
    size_t records = 0;
    bool inUse = false;
};

int CHisDataManager::ReadAllRecordsOfMany(std::span<const std::string> codes, const ManyBarsTake& take) const
{
    static thread_local SManyReadRoom kept;
    // A take that reads many codes again gets storage of its own.
    std::unique_ptr<SManyReadRoom> own;
    SManyReadRoom& r = kept.inUse ? *(own = std::make_unique<SManyReadRoom>()) : kept;
    const bool released = !kept.inUse;
    kept.inUse = true;
    struct SRelease {
        SManyReadRoom& kept;
        bool release;
        ~SRelease()
        {
            if (release)
                kept.inUse = false;
        }
    } releaseAtEnd{kept, released};

    int all = 0;
    size_t next = 0;
    while (next < codes.size()) {
        const size_t from = next;
        bool failed = false;
        {
            std::shared_lock lock(m_lock);
            if (m_header.recordSize != sizeof(SHisData) || !m_file.IsOpen()) {
                lock.unlock();
                for (size_t i = from; i < codes.size(); ++i)
                    take(i, nullptr, 0);
                break;
            }
            const size_t batch = kBatchRoomBytes / sizeof(SHisData);
            const size_t wanted = std::max<size_t>(batch, m_header.EntryCapacity());
            if (r.records < wanted) {
                r.room.reset(new unsigned char[wanted * sizeof(SHisData)]);
                r.records = wanted;
            }
            r.items.clear();
            size_t records = 0;
            try {
                for (; next < codes.size(); ++next) {
                    if (r.tables.size() <= r.items.size())
                        r.tables.resize(r.items.size() + 1);
                    int count = 0;
                    if (!ReadTableLocked(codes[next], r.tables[r.items.size()], count))
                        count = 0;
                    if (!r.items.empty() && records + size_t(count) > batch)
                        break;
                    r.items.push_back({nullptr, count});
                    records += size_t(count);
                }
                for (size_t k = 0; k < r.items.size(); ++k)
                    r.items[k].table = r.items[k].total > 0 ? &r.tables[k] : nullptr;
                ReadEntriesBlocks(m_file, m_header, r.items, r.room.get());
            } catch (const CFileException&) {
                failed = true;
                // The code the batch stopped at (its table may be what failed) goes with it.
                if (next < codes.size() && next == from + r.items.size())
                    ++next;
            }
        }
        if (failed) {
            // Read one by one, so that each code fails or reads as a read of it alone does.
            std::vector<SHisData> bars;
            for (size_t i = from; i < next; ++i) {
                all += ReadAllRecords(codes[i], bars);
                take(i, bars.data(), int(bars.size()));
            }
            continue;
        }
        for (size_t k = 0; k < r.items.size(); ++k) {
            SHisData* bars = reinterpret_cast<SHisData*>(r.room.get()) + r.items[k].first;
            const int got = r.items[k].got;
            // The order is checked in the records just read, while the cache holds them.
            if (!InTimeOrder(bars, size_t(got)))
                std::stable_sort(bars, bars + got, Earlier);
            all += got;
            take(from + k, bars, got);
        }
    }
    return all;
}

int CHisDataManager::LoadSecurity(CSecurities& security)
{
    if (security.IsDataLoaded(m_wDataKind))
        return 1;
    security.SetDataLoaded(m_wDataKind, true);
    return LoadSecurityData(security);
}

int CHisDataManager::LoadSecurityData(CSecurities& security)
{
    CBaseBarCache* cache = security.GetBarCache(m_wDataKind);
    if (!cache)
        return 0;
    cache->Clear();
    cache->GetOrMake(0, [&](const BarSnapshot&) {
        auto bars = std::make_shared<std::vector<SHisData>>();
        ReadAllRecords(security.GetCode(), *bars);
        return BarSnapshot(std::move(bars));
    });
    return 1;
}

int CHisDataManager::SaveAll()
{
    if (!m_pMarket)
        return 0;
    for (const auto& [code, security] : m_pMarket->GetCodeMap())
        if (security && security->IsDataModified(m_wDataKind))
            security->SetDataModified(m_wDataKind, false);
    return 1;
}

int CHisDataManager::ReadExtRecords(CSecurities& security, std::vector<SExtDataRecord>& records, bool repair)
{
    records.clear();
    if (!m_file.IsOpen() || m_header.recordSize != sizeof(SExtDataRecord))
        return 0;
    int got = 0;
    {
        std::unique_lock lock(m_lock);
        got = RunOperation([&] {
            const uint32_t entry = AddIndexEntryLocked(security.GetCode());
            if (!entry || IsDamagedEntry(entry))
                return 0;
            SEntryTable table;
            table.Read(m_file, m_header, entry);
            const int count = int(std::min({table.count, m_header.EntryCapacity(), RecordsTheFileHolds()}));
            if (count == 0)
                return 0;
            records.resize(size_t(count) + 1);
            return ReadEntryBlocks(m_file, m_header, entry, records.data(), count, count, 0);
        });
        records.resize(size_t(got));
    }
    if (repair) {
        bool repaired = false;
        for (auto& r : records)
            if (r.time < kMinRecordTime) {
                r.time = kMinRecordTime;
                repaired = true;
            }
        if (repaired)
            QVMessageBox(Format(LoadResString(IDS_EXT_TIME_ERROR).c_str(), security.GetName().c_str()), MB_OK);
    }
    return got;
}

// ---- block-level writes of whole entries ----------------------------------------

int CHisDataManager::WriteEntry(uint32_t entry, const void* source, int oldCount, int start, int newTotal, int n,
                                bool grow)
{
    if (newTotal > 0 && n > 0 && uint32_t(newTotal) > m_header.EntryCapacity()) {
        m_eLastFailure = HisWriteFailure::tooLarge;
        return 0;
    }
    const uint32_t before = m_header.blocksAllocated;
    int r = WriteEntryBlocks(m_file, m_header, entry, source, oldCount, start, newTotal, n, grow);
    if (r == 0 && newTotal > 0 && n > 0 && m_header.blocksAllocated == before && before >= kMaxBlockNumber)
        Fail(HisWriteFailure::blocksFull);
    return r;
}

int CHisDataManager::RewriteLocked(CSecurities& security, const void* records, int n, int start)
{
    const uint32_t entry = AddIndexEntryLocked(security.GetCode());
    if (!entry)
        return 0;
    if (IsDamagedEntry(entry)) {
        m_eLastFailure = HisWriteFailure::damaged;
        return 0;
    }
    SEntryTable table;
    table.Read(m_file, m_header, entry);
    const int oldCount = int(table.count);
    // Writing past the stored end would leave records nobody wrote in between.
    start = std::clamp(start, 0, oldCount);
    if (n > 0 && records)
        return WriteEntry(entry, records, oldCount, start, start + n, n, false);
    if (start >= oldCount)
        return 0;
    SEntryTable::WriteCount(m_file, entry, uint32_t(start));
    return oldCount - start;
}

int CHisDataManager::RewriteFrom(CSecurities& security, const void* records, int n, int start)
{
    if (!records || m_wDataKind == 4 || !m_file.IsOpen())
        return 0;
    std::unique_lock lock(m_lock);
    m_eLastFailure = HisWriteFailure::none;
    return RunOperation([&] { return RewriteLocked(security, records, n, start); });
}

int CHisDataManager::TruncateAndWrite(CSecurities& security, const void* records, int n, int start)
{
    if (!m_file.IsOpen())
        return 0;
    std::unique_lock lock(m_lock);
    m_eLastFailure = HisWriteFailure::none;
    return RunOperation([&] { return RewriteLocked(security, records, records ? n : 0, start); }, true);
}

int CHisDataManager::FlushSecurity(CSecurities& security)
{
    const CBaseBarCache* cache = security.GetBarCache(m_wDataKind);
    const BarSnapshot stored = cache ? cache->Find(0) : nullptr;
    if (!stored || stored->empty())
        return 0;
    std::vector<SHisData> copy = *stored;
    return WriteRecords(security, copy.data(), int(copy.size()), HISWRITE_REPLACE);
}

void CHisDataManager::BeginBatch()
{
    std::unique_lock lock(m_lock);
    m_file.BeginBatch();
}

void CHisDataManager::EndBatch()
{
    std::unique_lock lock(m_lock);
    try {
        m_file.EndBatch();
    } catch (const CFileException& e) {
        LoadHeaderAndIndex(false);
        ReportFileException(e, std::string());
        m_eLastFailure = HisWriteFailure::fileError;
    }
}
