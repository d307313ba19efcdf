/*
 * Keeps numbered series of extended values in one block file. Open creates or loads the file, and
 * Load accepts it only if its header matches the preset, noting the damaged entries. Count, Write
 * and Read then take the mutex and find their entry through EntryOffset, which refuses damaged or
 * out-of-range ones. File errors in reading the table or the records are reported and end as a
 * result of 0, so a caller cannot tell them from an empty entry.
 */
#include "marketdata/EstDataFile.h"

#include "foundation/util/FileErrors.h"
#include "marketdata/DataFileMessages.h"
#include "marketdata/HisEntryIO.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// True for anything stat can see, folders included; Open then fails on a folder and leaves it
// alone.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

// Serves both as the header of a new file and as the yardstick in Load, so changing a layout value
// here makes Load reject existing files.
SHisFileHeader MakeEstDataPreset()
{
    SHisFileHeader h;
    h.fileType = kEstDataFileKind;
    // 40 slots of 1280 records give an entry room for 51,200 values.
    h.slotsPerEntry = 40;
    h.recordsPerBlock = 1280;
    h.entryCount = kEstDataEntries;
    h.entriesInUse = 0;
    h.entrySize = 94;
    h.recordSize = sizeof(SExtValue);
    // Data starts right behind the entry table, so this must come after the entry count and entry
    // size are set.
    h.dataOffset = uint32_t(h.TableEnd());
    h.blocksAllocated = 0; // "reserved" in a new file; the block writer counts blocks there
    return h;
}

std::unique_ptr<CEstDataFile> CEstDataFile::Open(const std::string& path)
{
    auto store = std::unique_ptr<CEstDataFile>(new CEstDataFile);
    // A new file is made only when the journal is missing too. If just the ".jnl" is there, the
    // block file's Open gets to deal with it first.
    if (!Exists(path) && !Exists(path + ".jnl"))
        return store->Create(path) ? std::move(store) : nullptr;
    // A file that cannot be opened (rights, a folder in its place) is left
    // as it is, and the store stays closed.
    if (!store->m_file.Open(path))
        return nullptr;
    // Stays false for a file of another kind or an unreadable header, which is then set aside
    // without a message.
    bool damaged = false;
    if (store->Load(&damaged))
        return store;
    // Closed before the file is moved aside and a new one is opened under the same path.
    store->m_file.Close();
    // Not ours, or not whole: kept aside rather than truncated.
    if (damaged)
        QVMessageBox(Format(LoadResString(IDS_FILE_READ_FAILED).c_str(), path.c_str()), MB_OK | MB_ICONWARNING);
    if (!MoveFileAside(path))
        return nullptr;
    return store->Create(path) ? std::move(store) : nullptr;
}

bool CEstDataFile::Create(const std::string& path)
{
    const SHisFileHeader h = MakeEstDataPreset();
    // The file is written whole before it is opened, and the members below change only when both
    // steps succeed.
    if (!WriteFileAtomically(path, NewBlockFileBytes(h)) || !m_file.Open(path))
        return false;
    m_header = h;
    m_damaged.clear();
    m_file.KeepStartInMemory(h.TableEnd());
    return true;
}

// A file of another kind is not ours (damaged stays false); one of our kind
// whose header or table cannot be this layout is damaged.
bool CEstDataFile::Load(bool* damaged)
{
    unsigned char raw[kHisHeaderSize] = {};
    size_t got = 0;
    try {
        got = m_file.ReadAt(0, raw, sizeof raw);
    } catch (const CFileException&) {
        return false;
    }
    SHisFileHeader h;
    h.Decode(raw);
    // A file shorter than the header leaves zeros in the rest of raw; the length test keeps those
    // from being taken for real values.
    if (got < sizeof raw || h.fileType != kEstDataFileKind)
        return false;
    const SHisFileHeader preset = MakeEstDataPreset();
    const uint64_t length = m_file.GetLength();
    *damaged = h.slotsPerEntry != preset.slotsPerEntry || h.recordsPerBlock != preset.recordsPerBlock ||
               h.entryCount != preset.entryCount || h.entrySize != preset.entrySize ||
               h.recordSize != preset.recordSize || h.dataOffset != preset.dataOffset || length < h.TableEnd() ||
               h.blocksAllocated > kMaxBlockNumber;
    if (*damaged)
        return false;
    std::vector<unsigned char> table(size_t(h.entryCount) * h.entrySize);
    try {
        m_file.ReadAt(kHisHeaderSize, table.data(), table.size());
    } catch (const CFileException&) {
        *damaged = true;
        return false;
    }
    // Members are set only once everything has been checked, so a failed Load leaves the store's
    // header and damage list alone.
    m_header = h;
    m_damaged = FindDamagedEntries(h, table.data(), h.entryCount);
    m_file.KeepStartInMemory(h.TableEnd());
    return true;
}

// 0 can stand for "no entry" because the file header occupies the start of the file. m_damaged
// holds entry offsets, not entry numbers.
uint32_t CEstDataFile::EntryOffset(int entry) const
{
    if (entry < 0 || entry >= int(m_header.entryCount) || !m_file.IsOpen())
        return 0;
    const uint32_t offset = m_header.EntryOffset(uint32_t(entry));
    return m_damaged.count(offset) ? 0 : offset;
}

uint32_t CEstDataFile::Count(int entry)
{
    std::lock_guard lock(m_mutex);
    return CountLocked(entry);
}

bool CEstDataFile::ReadTable(int entry, SEntryTable& table) const
{
    const uint32_t offset = EntryOffset(entry);
    if (!offset)
        return false;
    try {
        table.Read(m_file, m_header, offset);
    } catch (const CFileException& e) {
        ReportFileException(e, std::string());
        return false;
    }
    return true;
}

// The caller must already hold m_mutex. Write comes here and not to Count, because std::mutex
// cannot be locked twice by one thread.
uint32_t CEstDataFile::CountLocked(int entry)
{
    SEntryTable table;
    return ReadTable(entry, table) ? table.count : 0;
}

uint32_t CEstDataFile::Write(int entry, const SExtValue* records, uint32_t n)
{
    std::lock_guard lock(m_mutex);
    const uint32_t offset = EntryOffset(entry);
    // A series that is too long is refused whole, not cut to the capacity.
    if (!offset || n > m_header.EntryCapacity())
        return 0;
    const int old = int(CountLocked(entry));
    const int written = WriteEntryRecords(m_file, m_header, offset, records, old, 0, int(n), int(n), false);
    // A negative result becomes 0; cast directly it would look like a huge count.
    return uint32_t(std::max(written, 0));
}

uint32_t CEstDataFile::Read(int entry, std::vector<SExtValue>& out)
{
    std::lock_guard lock(m_mutex);
    out.clear();
    SEntryTable table;
    if (!ReadTable(entry, table))
        return 0;
    try {
        // No more than the entry holds and the file has room for.
        const uint64_t length = m_file.GetLength();
        // Records that fit between the data start and the end of the file. With 8-byte records, a
        // file of 47,824 bytes has room for (47,824 - 47,024) / 8 = 100, whatever the entry's
        // count claims.
        const uint64_t inFile = length > m_header.dataOffset ? (length - m_header.dataOffset) / m_header.recordSize : 0;
        const uint32_t count = uint32_t(std::min<uint64_t>({table.count, m_header.EntryCapacity(), inFile}));
        if (count == 0)
            return 0;
        // One element more than count during the read; the resize after it trims the vector to the
        // records actually read.
        out.resize(count + 1);
        const int got = ReadEntryBlocks(m_file, m_header, table, out.data(), int(count), int(count), 0);
        out.resize(size_t(std::max(got, 0)));
    } catch (const CFileException& e) {
        ReportFileException(e, std::string());
        // A read that fails midway hands back nothing, not a partly filled series.
        out.clear();
        return 0;
    }
    return uint32_t(out.size());
}
