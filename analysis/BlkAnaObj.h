#pragma once
// The block analysis: a list of items (BlkAnaItem.h) evaluated for every
// member security of a set of blocks and condensed per block into one row
// of values, with the member that rose most (the leader) and the text
// "rising/members". Three owners keep an object each: the hot-sector
// report region, the star field and the program-wide default object whose
// eight standard items the star field copies axes from (written to
// User/blkana.dat at exit, never read back).
//
// A calculation evaluates each distinct security once per item, however
// many blocks hold it, spread over the program's worker threads (each with
// an interpreter of its own from the pool), then aggregates the rows on the
// calling thread. Calculations of every object are serialised on one
// program-wide mutex; an object is calculated by one caller at a time (a
// second caller finds it busy and fails at once). The rows are read after
// the calculation has returned.
//
// Stopping: the caller's running flag is read before each item, between
// securities and before each row; a stopped calculation keeps what it
// computed and returns false.

#include "analysis/BlkAnaAggregation.h"
#include "analysis/BlkAnaItem.h"
#include "foundation/objmodel/QVObject.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;

// What a calculation knows of a block: its name and members as they were
// when the calculation was set up (on the GUI thread), so that a block the
// user deletes or edits meanwhile reaches no worker. The block pointer is a
// handle for the windows, compared only and never read through.
struct SBlkAnaBlock {
    CSecBlock* block = nullptr;
    std::string name;
    std::vector<CSecurities*> members;
};
// The snapshots of the blocks (GUI thread); a null block gives a row without members.
std::vector<SBlkAnaBlock> SnapshotBlkAnaBlocks(const std::vector<CSecBlock*>& blocks);

struct SBlkAnaRow {
    CSecBlock* block = nullptr;           // the handle of the snapshot; never read through
    std::string name;                     // the block's name and members, as snapshot
    std::vector<CSecurities*> members;
    std::array<float, kBlkAnaSlots> values;
    CSecurities* leader = nullptr;        // the member with the largest change, null when none
    std::string riseText;                 // "rising/members"; empty until calculated
    SBlkAnaRow();
};

struct SBlkAnaSecRecord {
    CSecurities* security = nullptr;      // not owned
    std::array<float, kBlkAnaSlots> values;
    SBlkAnaSecRecord();
};

// Where a calculation reports how far it got. Called on the calculating
// threads (per-security steps from several worker threads, one at a time);
// an owner with windows posts them on.
struct SBlkAnaProgress {
    std::function<void(int low, int high)> setRange;
    std::function<void(int pos)> setPos;
    std::function<void(int delta)> step;
};

// The mutex every calculation of every object is serialised on.
std::mutex& BlkAnaCalcMutex();

class CBlkAnaObj : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CBlkAnaObj)
public:
    static constexpr const char* kFileName = "blkana.dat";

    CBlkAnaObj();
    ~CBlkAnaObj() override;
    CBlkAnaObj(const CBlkAnaObj&) = delete;
    CBlkAnaObj& operator=(const CBlkAnaObj&) = delete;

    // Header (kind 520, item count), then the items. Reading a file of
    // another kind leaves the object without items.
    void Serialize(CArchive& ar) override;

    // The default items, then compiled; true whatever the compilation gave.
    bool Initialize();
    // Replaces every item by the eight standard ones (sets the modified flag).
    void BuildDefaultItems();
    // Compiles each item's expression into its formula; at the first error
    // the user is told the formula error and false comes back (the later
    // items keep what they had).
    bool CompileItems();
    // A new item added at the end (its owner set); the caller fills and compiles it.
    CBlkAnaItem* AddItem();
    CBlkAnaItem* GetItem(int index) const { return GetAtAs<CBlkAnaItem>(index); }

    // One row per block, in order, and one record per distinct non-index
    // member; every value the marker. The calculation reads only these
    // snapshots, never the blocks.
    void SetBlocks(const std::vector<SBlkAnaBlock>& blocks);
    // The same from the blocks themselves (GUI thread: they are read now).
    void SetBlocks(const std::vector<CSecBlock*>& blocks) { SetBlocks(SnapshotBlkAnaBlocks(blocks)); }
    // Rows of the block keep their name and values but lose the handle (the
    // block is being deleted). Not while a calculation runs.
    void ForgetBlock(const CSecBlock* block);
    void ClearRows();

    // Waits for the program-wide calculation mutex, then Calculate (workers).
    bool CalculateLocked(const std::atomic<bool>* running, const SBlkAnaProgress* progress, int first, int last,
                         bool progressPerSecurity);
    // The same for a caller on the GUI thread, which must not wait for a
    // worker's run: false at once (skipped set) while another calculation
    // holds the mutex.
    bool TryCalculateLocked(const std::atomic<bool>* running, const SBlkAnaProgress* progress, int first, int last,
                            bool progressPerSecurity, bool* skipped = nullptr);
    // Items first..last (0 <= first <= last < count, else false): each item
    // over every record, then every row aggregated, then the leaders. False
    // for a bad range, an item without a compiled formula, an object already
    // calculating, or a cleared running flag (null: never cleared).
    bool Calculate(const std::atomic<bool>* running, const SBlkAnaProgress* progress, int first, int last,
                   bool progressPerSecurity);

    // Rows in the order of a column: 1 name, 2 member count, 3..n+2 item
    // values, n+3 leader's name, n+4 rise ratio; ascending as the flag says.
    void Sort(int column);
    // "-" for an item index or display format out of range; else
    // "%.2f", "%.3f", "%.0f", "%.f" or two decimals with thousands separators.
    std::string FormatValue(int item, float value) const;

    // Writes User/blkana.dat in userFolder; 1 when written.
    int SaveToFile(const std::string& userFolder);

    const std::vector<std::unique_ptr<SBlkAnaRow>>& Rows() const { return m_rows; }
    const std::vector<SBlkAnaSecRecord>& Records() const { return m_records; }
    int CurrentItem() const { return m_nCurrentItem; }

    bool m_bAscending = false;
    // Worker threads a calculation may use (0: every core).
    int m_nThreads = 0;

private:
    bool CalculateItem(int item, const std::atomic<bool>* running, const SBlkAnaProgress* progress);
    void SelectBlockMembers(const std::vector<CSecurities*>& members);
    void UpdateLeaders();
    SBlkAnaSecRecord* FindRecord(const CSecurities* security);

    int m_nCurrentItem = 0;
    std::vector<std::unique_ptr<SBlkAnaRow>> m_rows;
    std::vector<SBlkAnaSecRecord> m_records;  // sorted by the security's address
    std::vector<SBlkAnaSecRecord*> m_members; // the block being aggregated
    std::atomic<bool> m_busy{false};
};
