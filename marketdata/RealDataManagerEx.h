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
// room for a first block of every security of the market is taken on disk
// (posix_fallocate, which touches no page) and mapped, and the room ahead
// grows as ticks are written. Of that room only the pages the next batch
// writes are made present at once (the starts of the blocks it takes);
// every other page is made present on a thread of its own (CPagePopulator)
// some ticks before the writer reaches it, so a batch of quotes that gives
// every security a new tick block neither grows the file nor waits on the
// kernel's page work, while resident memory and the bytes written follow
// the day's ticks. Room mapped in this session is known to hold zeros, so
// a block taken from it is not cleared again. A disk without room for the room ahead is told once; ticks that
// need room the disk does not have are refused while quotes go on. Each
// listed security's tick list is given room for the day's limit of ticks at
// the same time, so no batch reallocates thousands of lists at once; its
// memory comes in a page at a time as ticks are listed, each page made
// present by the populator while the list still fills the half page before.
//
// The next day's file is made ahead (CNextDayFile), shortly before it is
// needed: once a quote of the day's last minutes comes (or any after its
// close), or at the start when the clock is past the day's last minutes or
// on a later date (the program started in the morning on yesterday's
// file). The change of day comes with the first quote of a new date, which
// nothing foretells exactly, so from then on the file is ready whenever it
// comes, and the day's first batch only swaps it in (the old day's view is
// closed on the same thread once that batch is done, QuoteBatchDone; no
// record or tick list points into it from the swap on); a start in the
// middle of a day writes no next
// day's file it would throw away at exit. Its thread takes the lowest share
// of the CPU, the file holds exactly what a new day's file holds once sized
// (the same steps, in the same order), and one is kept at a time: 106 MB of
// disk, or a block a security where that is more, only the start of each
// security's first block written. It is made only when the disk keeps room
// for the day's file to reach its most; when it is not ready, or made for
// another number of securities, the change makes the file as it always did.
// Pages it wrote that are written back to disk over a night are clean
// again, and the day's first stores into them would fault (the file
// system's page_mkwrite, some 5,300 in one batch for 5,000 securities):
// from shortly before the next day's first session may bring quotes
// until just after it opens (NextDayOpen.h), the next day's thread makes
// them writable again, and again every second, which costs next to
// nothing while they stay so. Kept dirty there, they are written back
// again each time the kernel's expiry of dirty pages (30 s by default)
// comes round in that span of some 17 minutes, not all night.
//
// Threads: the GUI thread writes (quotes, ticks, a new day) holding the
// market's lock exclusively; workers read records and ticks holding it
// shared, or take a copy with CopyTicks. ResetDay runs with the lock held
// exclusively by its caller (CSecMarket::ResetRealData). The populator's
// thread touches no byte and no member: it only asks the kernel to make
// pages of the room ahead present, and is drained before the view closes.

#include "marketdata/HisCodeIndex.h"
#include "marketdata/HisFileLayout.h"
#include "marketdata/NextDayFile.h"
#include "marketdata/PagePopulator.h"
#include "foundation/mapfile/MappingFileBase.h"
#include "securities/DataManagerBase.h"
#include "securities/TickStore.h"

#include <atomic>
#include <cstdint>
#include <cstddef>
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
    void AskForEntry(const CSecurities& security) const override;
    void AskForFirstTick(uint32_t before) const override;
    void ClearTicks(CSecurities& security) override;
    int ResetDay(const std::vector<CSecurities*>& carried) override;
    bool DetachesRecordsAtNewDay() const override { return true; }
    // Waits until the next day's file is made or given up, and a touch of
    // it due now has run; true when it is ready to be swapped in at the
    // change of day.
    bool WaitNextDay() { return m_nextDay.Wait(); }
    // The check before the next day's open, as of now on the market's clock
    // (a quote's time): once the next day's file is asked for, the pages
    // it was made with are made writable again on its thread in the span
    // before the next day's first session (NextDayOpenSpan), each day
    // until the change comes. The file's asking runs it; so may anyone who
    // knows the time anew.
    void KeepNextDayWritable(uint32_t now);
    // The times the next day's pages were made writable again.
    uint64_t NextDayTouches() { return m_nextDay.Touches(); }
    // The time of a batch of the day: in the day's last minutes the next
    // day's file is started.
    void NoteDayTime(uint32_t quoteTime) override;
    // The old day's view a change of day swapped out, held mapped through
    // the batch that changed the day, goes to the next day's thread, which
    // closes it: its unmap, the file's cut and close never fall in a batch.
    void QuoteBatchDone() override { m_nextDay.ReleaseOld(); }
    // True while that view is held, not yet let go.
    bool HoldsOldDay() { return m_nextDay.HoldsOld(); }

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
    // Empties the index and gives its room back; the index lock is held.
    void ClearIndexLocked();
    // Sets full when the index has no free entry for a new code.
    uint32_t GetEntryLocked(const std::string& code, bool& full);
    void DetachAll();
    bool EnsureRoom(uint64_t end);
    // The entries a new day's room is sized for: every listed security, at
    // most one per entry of the index, at least one.
    uint32_t NewDayEntries() const;
    // Starts making the next day's file off the writer's path.
    void PrepareNextDay();
    // True when at `now` a quote of a new date may come soon: the day's
    // last minutes or later; never for a file that holds no day yet.
    bool NextDayDue(uint32_t now) const;
    // PrepareNextDay once a day, when due.
    void PrepareNextDayIfDue(uint32_t now);
    // True when at `now` the day's quotes may come within minutes: in one
    // of its sessions, or shortly before.
    bool QuotesComeSoon(uint32_t now) const;
    // The page the entry's next tick goes to made present by the populator,
    // unless that tick starts a block.
    void MakeNextTickPresent(uint32_t entry);
    // The next day's file, when made for this path and the market as it is
    // now, renamed over path and mapped in place of the old day's; false,
    // nothing changed but the records detached, when none is ready.
    bool SwapInNextDay(const std::string& path);
    // The steps that make a new day's file where none was, as Open and
    // SizeAheadForDay take them, on the next day's file's own thread: the
    // file of the given entries, false when it cannot be made or the disk
    // would keep less than keepFree bytes besides.
    static bool MakeNextDayFile(CMappingFileBase& file, uint32_t entries, uint64_t keepFree,
                                const std::atomic<bool>& stop);
    // Every page MakeNextDayFile wrote for entries made writable again by a
    // store that changes nothing; false once stop is set.
    static bool MakeNextDayWritable(CMappingFileBase& file, uint32_t entries, const std::atomic<bool>& stop);
    // Has room on disk for the file up to end and maps it, making no page
    // present.
    void SizeAhead(uint64_t end);
    // The pages of the first ticks of the count blocks from first on made
    // present and written once, for those not made so before.
    void MakeBlockStartsPresent(uint32_t first, uint32_t count);
    // The blocks the next batch takes when every one of `entries` entries
    // gets a tick: one for each entry to come and each whose block is full.
    uint32_t BlocksTakenNext(uint32_t entries) const;
    // Closes the mapping once no page of it is being made present.
    void CloseMapping();
    // Writes every page from..end once with what it holds.
    void TouchPages(uint64_t from, uint64_t end);
    // Room for one more block per entry in use.
    void SizeAheadForEntries();
    // Room for a first block of every security of the market (at most one
    // per entry of the index) beyond the blocks taken, and the room of
    // every listed security's tick list.
    void SizeAheadForDay();
    // The security's tick list given room for a whole day's ticks, so that
    // listing never reallocates it.
    void ReserveDayTicks(CSecurities& security);
    // The list's next page made present ahead, when its end passed the
    // middle of a page since listedBefore pointers.
    void PopulateListAhead(const std::vector<STickData*>& list, size_t listedBefore);
    // The populator reads again the pages the entry's ticks reach next, as
    // its count went from before to total.
    void ReadAheadOfTicks(uint32_t entry, uint32_t before, uint32_t total);
    // The pages of the block's first kReadLead + 1 ticks read again soon,
    // made present first with populate.
    void ReadBlockStart(uint32_t block, bool populate = true);
    // A range for the populator soon, collected with others (FlushSoon).
    void AskSoon(const CPagePopulator::SSoon& soon);
    void FlushSoon();
    unsigned char* At(uint64_t offset) const { return m_pBase + offset; }
    uint32_t EntryCount(uint32_t entry) const { return GetU32(At(entry + kHisCodeBytes)); }
    uint16_t EntryBlock(uint32_t entry, int slot) const { return GetU16(At(entry + kEntryTableOffset + 2 * slot)); }
    void WriteHeader();
    void ReportOnce(bool& told, const std::string& text);

    CPagePopulator m_populator;       // the room ahead made present off the writer's path
    CNextDayFile m_nextDay;           // the next day's file, made off the writer's path
    unsigned char* m_pBase = nullptr; // the start of the view while mapped
    uint64_t m_nZeroFrom = 0;         // file bytes from here on were never written since the file was opened
    uint64_t m_nAheadEnd = 0;         // end of the room sized ahead (had on disk and mapped)
    uint32_t m_nStartsPresent = 0;    // blocks below this had the pages of their first ticks made present
    bool m_bNextDayAsked = false;     // the next day's file was asked for since the day's file opened
    uint32_t m_nNextDayEntries = 0;   // the entries the next day's file was asked for
    uint64_t m_nAheadCredit = 0;      // tick bytes written since the room ahead last grew
    std::vector<CPagePopulator::SSoon> m_soon; // ranges of the view for the populator, not handed over yet
    uint32_t m_nPredictedBlock = 0;   // the block the next entry to reach its block's end is taken to take
    SHisFileHeader m_header;
    // The entries by code. Its slots are had and written with the day's
    // room, for every security listed: the day's first batch gives
    // thousands of securities their entries, each one slot found by the
    // code's bytes, with no string compare, node or fault of its own.
    CHisCodeIndex m_index;
    mutable std::mutex m_indexMutex; // attaches may come from readers too
    bool m_bToldIndexFull = false;
    bool m_bToldBlocksFull = false;
    bool m_bToldTickLimit = false;
    bool m_bToldDamaged = false;
};
