#pragma once
// The realtime file report.dat of a market: one memory-mapped file with an
// index entry per security holding its 56 realtime values and the numbers of
// the blocks that hold its ticks of the day. A security's realtime record
// points into the mapping, so every quote lands in the file as it is written;
// its tick list points at the ticks inside the mapping.
//
// The mapping never moves (CMappingFileBase reserves its address range once),
// so growing the file for new tick blocks leaves every record and tick
// pointer valid; only closing the file (a new trading day, a re-created file)
// detaches the securities. Records in the mapping are reached through byte
// copies: the realtime values sit only 2-byte aligned.
//
// Nothing in the file is trusted: a header whose layout is not this file's,
// an entry naming a block past the allocation counter or one another entry
// uses, or more ticks than a day holds, has the file reported once and set
// aside (".bad") for a new one; a file of another kind is set aside too.
// Appending checks every kept block number again before it writes.
//
// Entries are taken by the securities that have a realtime record of the
// day: a quote of the day written (TakeEntry), ticks appended, or values a
// new day carries over. Readers only attach to entries the file holds, so a
// security that is only listed or looked at takes no entry, and a new day's
// file starts with the carried entries alone.
//
// The file is sized ahead: when the day's file is opened and at a new day,
// room for a first block of every security of the market is taken on disk,
// mapped and its pages made present, and the room ahead grows as ticks are
// written, so a batch of quotes that gives every security a new tick block
// neither grows the file nor waits on page faults. Room mapped in this
// session is known to hold zeros, so a block taken from it is not cleared
// again. A disk without room for the room ahead is told once; ticks that
// need room the disk does not have are refused while quotes go on.
//
// Threads: the GUI thread writes (quotes, ticks, a new day) holding the
// market's lock exclusively; workers read records and ticks holding it
// shared, or take a copy with CopyTicks. ResetDay runs with the lock held
// exclusively by its caller (CSecMarket::ResetRealData).

#include "marketdata/HisFileLayout.h"
#include "foundation/mapfile/MappingFileBase.h"
#include "securities/DataManagerBase.h"
#include "securities/TickStore.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CRealDataManagerEx : public CBaseDataManager,
                           public CMappingFileBase,
                           public IRealDataStore,
                           public ITickStore {
public:
    static constexpr uint32_t kTicksPerDay = 6 * 1280;               // per security
    static constexpr uint64_t kMinFileSize = 4096ull * 250 + 100000024; // 101,024,024
    static constexpr uint32_t kGrowthStep = 5000000;
    static constexpr uint32_t kValuesOffset = 26; // realtime values inside an entry

    CRealDataManagerEx();
    ~CRealDataManagerEx() override;

    // Maps report.dat in the market's folder (created when missing, made anew
    // when too short or of another kind); false when it cannot be mapped or
    // is of a newer version.
    bool Open() override;
    // Writes an empty header and 4096 empty entries.
    int Create();
    std::string GetFilePath() const;
    const SHisFileHeader& GetHeader() const { return m_header; }

    // Offset of the code's entry; 0 when none.
    uint32_t FindEntry(const std::string& code) const;
    // The security's entry: from its bound record when it has one, else by its code.
    uint32_t EntryOf(const CSecurities& security) const;
    // The code's entry, added when missing; 0 when all 4096 are in use (told
    // once a day).
    uint32_t GetEntry(const std::string& code);

    // IRealDataStore
    int LoadAll() override;
    // Binds only to an entry the file holds.
    bool AttachSecurity(CSecurities& security) override;
    bool TakeEntry(CSecurities& security) override;
    void ClearTicks(CSecurities& security) override;
    int ResetDay() override;

    int LoadSecurityData(CSecurities& security);

    // ITickStore
    int AppendTick(CSecurities& security, const STickData* ticks, int n, bool clearFirst) override;
    int ReadTicks(CSecurities& security, bool reset) override;

    // The security's stored ticks copied out (for workers holding the market
    // lock shared, or for anyone who keeps ticks across a new day).
    int CopyTicks(const CSecurities& security, std::vector<STickData>& ticks) const;

    void OnUnmapped() override;

private:
    bool MapAndCheck(bool& retry);
    void LoadIndex();
    // Sets full when the index has no free entry for a new code.
    uint32_t GetEntryLocked(const std::string& code, bool& full);
    void DetachAll();
    bool EnsureRoom(uint64_t end);
    // Maps the file up to end and makes the pages of its zero room present.
    void SizeAhead(uint64_t end);
    // Writes every page from..end once with what it holds.
    void TouchPages(uint64_t from, uint64_t end);
    // Room for one more block per entry in use.
    void SizeAheadForEntries();
    // Room for a first block of every security of the market (at most one
    // per entry of the index) beyond the blocks taken.
    void SizeAheadForDay();
    unsigned char* At(uint64_t offset) const { return m_pBase + offset; }
    uint32_t EntryCount(uint32_t entry) const { return GetU32(At(entry + kHisCodeBytes)); }
    uint16_t EntryBlock(uint32_t entry, int slot) const { return GetU16(At(entry + kEntryTableOffset + 2 * slot)); }
    void WriteHeader();
    void ReportOnce(bool& told, const std::string& text);

    unsigned char* m_pBase = nullptr; // the start of the view while mapped
    uint64_t m_nZeroFrom = 0;         // file bytes from here on were never written since the file was opened
    uint64_t m_nAheadEnd = 0;         // end of the room sized ahead and made present
    uint64_t m_nAheadCredit = 0;      // tick bytes written since the room ahead last grew
    SHisFileHeader m_header;
    std::map<std::string, uint32_t> m_mapIndex;
    mutable std::mutex m_indexMutex; // attaches may come from readers too
    bool m_bToldIndexFull = false;
    bool m_bToldBlocksFull = false;
    bool m_bToldTickLimit = false;
    bool m_bToldDamaged = false;
};
