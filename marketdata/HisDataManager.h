#pragma once
// The history file of one data kind of a market (Day.Dat, Min5.Dat, Min1.Dat,
// Extdata.dat): a block-indexed file (HisFileLayout.h) kept open while the
// program runs, with its code index in memory. Bars reach the file only
// through WriteRecords and its write modes; LoadSecurity reads a security's
// stored bars into its cache of the kind.
//
// Saves are crash-safe: every write operation is one commit of the block file
// (HisBlockFile.h), so after a failure or a crash the file holds the whole
// operation or none of it. Bulk writers wrap many writes in BeginBatch/EndBatch
// to share commits.
//
// Threads: writes and index changes run on the GUI thread under the manager's
// lock held exclusively; reads (from calculation workers as well) take it
// shared. Reads copy from the file's read-only view or use positional I/O,
// so they share no file position.
//
// Nothing read from the file is trusted: a header that cannot describe the
// file (an empty file, a data offset past its end, counters beyond the
// format) has the file set aside as ".bad" and a new one made; an entry whose
// record count passes the entry's capacity or whose block numbers lie past
// the allocation counter or are used twice is left untouched: its code reads
// no records and takes no writes. Either is reported once. Any exception
// inside a write operation aborts it.
//
// Capacity: a file indexes at most 4096 codes and 65,535 blocks. When a write
// finds either exhausted it gives 0, GetLastFailure says why, and the user is
// told once per file and limit.

#include "marketdata/HisBlockFile.h"
#include "marketdata/HisCodeIndex.h"
#include "marketdata/HisEntryIO.h"
#include "marketdata/ExtDataRecord.h"
#include "marketdata/HisFileLayout.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/HisData.h"
#include "securities/DataManagerBase.h"

#include <cstdint>
#include <functional>
#include <set>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

class CSecurities;

// Write modes of WriteRecords.
enum HisWriteMode : uint16_t {
    HISWRITE_REPLACE = 0,          // everything is replaced
    HISWRITE_SUPPLEMENT = 1,       // only bars not stored yet are added
    HISWRITE_UPDATE = 2,           // the new bars replace the stored ones in their range
    HISWRITE_REPLACE_FROM_DAY = 3, // everything from the first new day on is replaced
};

enum class HisWriteFailure {
    none,
    indexFull,   // no index entry left for a new code
    blocksFull,  // no block number left in the file
    tooLarge,    // more records than an entry holds
    fileError,   // a read or write of the file failed
    refused,     // no records, a bad first time, the wrong kind of file
    damaged,     // the code's entry in the file is damaged and is left as it is
};

class CHisDataManager : public CBaseDataManager {
public:
    CHisDataManager();
    ~CHisDataManager() override;

    // Opens the file of the kind in the market's folder, creating it when
    // missing. False (after telling the user) for a file of another kind or a
    // newer version, or when it cannot be opened.
    bool Open() override;
    // A new empty file (written whole through a temporary file), then opened.
    bool Create();
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    // Values a new file is created with; the record size is 28, 80 for kind 10.
    SHisFileHeader& Preset() { return m_preset; }
    // The header of the open file (its values govern every offset).
    const SHisFileHeader& GetHeader() const { return m_header; }
    std::string GetFilePath() const;
    bool IsExtDataFile() const { return m_wDataKind == 10; }
    DataCycle GetFileCycle() const;

    // ---- index
    // Offset of the code's entry; 0 when not indexed.
    uint32_t FindEntry(const std::string& code) const;
    // The code's entry, added when missing; 0 when all entries are in use.
    uint32_t AddIndexEntry(const std::string& code);
    int GetIndexedCount() const;

    // ---- reading
    // The stored bars of a code, sorted by time (28-byte files).
    int ReadAllRecords(const std::string& code, std::vector<SHisData>& bars) const;
    // The stored bars of many codes read together, each exactly as
    // ReadAllRecords gives it: take(i, bars, n) gets the n bars of codes[i],
    // sorted by time, for every code in turn (n = 0 when it has none). The
    // bars are valid only during the call, which runs without the manager's
    // lock. The blocks of neighbouring codes are read in file order, a run of
    // them in one system call. The bars read in all.
    using ManyBarsTake = std::function<void(size_t index, const SHisData* bars, int count)>;
    int ReadAllRecordsOfMany(std::span<const std::string> codes, const ManyBarsTake& take) const;
    // The newest n bars of a code, sorted by time.
    int ReadNewestRecords(const std::string& code, int n, std::vector<SHisData>& bars) const;
    // The code's bars where they lie, for a reader that wants a few of a
    // long entry: visit(count, read) runs under the manager's lock held
    // shared, read(start, n, to) copying n bars from start (false when not
    // all could be read), in the order stored (no sort). count is what a
    // read of the whole would give at most; 0 for a code without an entry.
    // The visit must not read this file again. False for a file of another
    // record size, and for a file error during the visit (told the user).
    using RecordsRead = std::function<bool(int start, int n, SHisData* to)>;
    using RecordsVisit = std::function<void(int count, const RecordsRead& read)>;
    bool VisitRecords(const std::string& code, const RecordsVisit& visit) const;
    // Raw records of the file's record size: wanted records from start (the
    // newest when start is negative). The stored count when buffer is null.
    int ReadRecords(const std::string& code, void* buffer, int wanted, int start) const;
    // The security's cached bars of the kind are read once, until its loaded
    // flag is cleared. 1 when loaded.
    int LoadSecurity(CSecurities& security);
    int LoadSecurityData(CSecurities& security);
    // Clears modified flags only: history reaches the file through the writes.
    int SaveAll();

    // ---- writing
    // The merge and limit rules of the write modes; records (n of the file's
    // record size, any order) are sorted in place. The records written, 0 when
    // nothing was (see GetLastFailure).
    int WriteRecords(CSecurities& security, void* records, int n, uint16_t mode, int firstColumn = 0,
                     int columnCount = 0, DataCycle extCycle = DataCycle(0));
    // The security's cached stored bars of the kind written whole (mode 0); 0 when empty.
    int FlushSecurity(CSecurities& security);
    // Rewrites the entry from index start with n records (the entry ends after
    // them); n = 0 only cuts the entry at start. The records written, or the
    // change of the count when only cutting.
    int RewriteFrom(CSecurities& security, const void* records, int n, int start);
    int TruncateAndWrite(CSecurities& security, const void* records, int n, int start);
    // Extended records of the security (an entry is added for a new code);
    // with repair, times below 86400 become 86400 and the user is told.
    int ReadExtRecords(CSecurities& security, std::vector<SExtDataRecord>& records, bool repair);

    // The clean-up's error pass over the security's stored bars (the tests of
    // HisErrorBars.h): the faulty bars are taken out of the file, which is
    // written again from the first faulty (or reordered) bar on, and the
    // kind's cache reloads. The number of faulty bars.
    int CleanErrorBars(uint32_t errorFlags, float priceLimit, uint32_t rangeStart, uint32_t rangeEnd,
                       CSecurities& security) override;

    // Records per security and file the settings allow (17, 18, 19, 106).
    int GetStorageLimit() const;

    // The in-memory merge step of WriteRecords. newRecs (n, sorted) and stored
    // (s, sorted) of the file's record size; out gets the merged sequence.
    // Returns the new records taken in; firstChanged is the first output index
    // that differs from the file; written false when nothing is to be written.
    int MergeRecords(const unsigned char* newRecs, int n, const unsigned char* stored, int s,
                     std::vector<unsigned char>& out, int& outCount, int& firstChanged, uint16_t mode,
                     int firstColumn, int columnCount, DataCycle extCycle, int limit, bool& written) const;

    // Many writes sharing commits.
    void BeginBatch();
    void EndBatch();

    HisWriteFailure GetLastFailure() const { return m_eLastFailure; }
    // True when the entry at the offset was found damaged when the file was opened.
    bool IsDamagedEntry(uint32_t entry) const;
    std::shared_mutex& GetLock() const { return m_lock; }
    CHisBlockFile& File() { return m_file; }

private:
    struct SManyReadRoom;
    bool LoadHeaderAndIndex(bool report);
    bool MoveAsideAndCreate();
    void FindDamagedEntries(const std::vector<unsigned char>& table);
    // Runs body as one operation of the file: ended when it returns, aborted
    // (and the header and index read again) on any exception. A file
    // exception is reported (unless quiet) and gives 0 with fileError; any
    // other exception goes on to the caller.
    int RunOperation(const std::function<int()>& body, bool quiet = false);
    void AbortOperation();
    // Records a new code can have: the file's room for records.
    uint32_t RecordsTheFileHolds() const;
    uint32_t FindEntryLocked(const std::string& code) const;
    // The code's table and its record count, capped by the entry and the file;
    // false when the code has no entry to read (none, damaged, no file).
    bool ReadTableLocked(const std::string& code, SEntryTable& table, int& count) const;
    // read(table, count) under the lock shared, for a code with an entry to
    // read; a file error is shown to the user and gives 0.
    template <class Read> int ReadWithTable(const std::string& code, const Read& read) const;
    uint32_t AddIndexEntryLocked(const std::string& code);
    int WriteRecordsLocked(CSecurities& security, unsigned char* records, int n, uint16_t mode, int firstColumn,
                           int columnCount, DataCycle extCycle);
    int RewriteLocked(CSecurities& security, const void* records, int n, int start);
    int WriteEntry(uint32_t entry, const void* source, int oldCount, int start, int newTotal, int n, bool grow);
    void Fail(HisWriteFailure failure);
    void ReportCapacity(HisWriteFailure failure);

    CHisBlockFile m_file;
    SHisFileHeader m_preset;
    SHisFileHeader m_header;
    CHisCodeIndex m_index;
    std::set<uint32_t> m_setDamaged; // entry offsets
    HisWriteFailure m_eLastFailure = HisWriteFailure::none;
    bool m_bToldIndexFull = false;
    bool m_bToldBlocksFull = false;
    mutable std::shared_mutex m_lock;
};
