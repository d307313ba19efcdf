#pragma once
// The hot-sector list's calculations: the sector run on a worker thread and
// the page load that turns the block analysis's rows into columns and cell
// texts on the GUI thread.
//
// A run works on its own inputs: the job carries snapshots of the region's
// blocks (names and members), so the region may change its group, and the
// user delete or edit a block, while a run goes on. Runs
// are serialised on the sector-analysis mutex (always taken before the
// block analysis's own); the busy flag says a run holds it, so the star
// field can step aside instead of waiting. The running flag is the only
// signal from the GUI to a run: the worker (CSectorAnalysisWorker) clears it
// and joins, never kills. Every run, also one with nothing to compute or one
// that was stopped, reports its end exactly once.

#include "analysis/BlkAnaObj.h"
#include "analysis/SectorAnalysisPage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CSecBlock;
class CSecReportListInfoBase;
class CSecurities;

std::mutex& SectorAnalysisMutex();
// Serialises the range-statistics runs of the whole program.
std::mutex& RangeStatisticsMutex();
// 1 while a sector run holds the mutex.
std::atomic<uint32_t>& SectorAnalysisBusy();

struct SSectorAnalysisJob {
    CBlkAnaObj* analysis = nullptr;      // the region's; not read by the GUI while the run goes on
    std::vector<SBlkAnaBlock> blocks;    // the region's blocks at the start, as snapshots
    const std::atomic<bool>* running = nullptr;
    SBlkAnaProgress progress;            // called on the worker threads
    // The end of the run (on the worker thread): the calculation's result,
    // false also for nothing to compute or a stop.
    std::function<void(bool computed)> done;
};

// A range-statistics run over the list of a range-statistics (39) or
// history (40) report: every member of the list's block, each style column
// computed over the list's range. The list is the region's; the GUI reads
// none of it while the run goes on.
struct SRangeStatJob {
    CSecReportListInfoBase* list = nullptr;
    // The list's block as the run computes it: its members and its count
    // with child blocks, taken on the GUI thread (SnapshotListBlock) for a
    // run on a worker, where the user may delete or edit the block. Without
    // it the run reads the list's block itself (a caller on the GUI thread).
    bool blockTaken = false;
    bool hasBlock = false;
    std::vector<CSecurities*> members;
    int countWithChildren = 0;
    bool history = false;                 // kind 40
    const std::atomic<bool>* running = nullptr;
    int threads = 0;                      // workers for the rows; 0: every core
    SBlkAnaProgress progress;             // range 0..the block's securities, a step per row (on the workers)
    // The end of the run, reported on every way out (nothing to compute, a
    // stop, the rows done), with the kind and the result.
    std::function<void(int kind, bool result)> done;
};

class CReportAnaDataCtrlManager {
public:
    virtual ~CReportAnaDataCtrlManager() = default;

    // The run: 0 when there is nothing to compute (no items or no blocks),
    // else the calculation's result; the job's end is reported either way.
    static int CalcSectorAnalysis(SSectorAnalysisJob& job);
    // Keeps the page's fixed-set word; false (no page) while it is nonzero.
    bool LoadSectorPage(CBlkAnaObj& analysis, SSectorAnalysisPage& page);
    // The columns ("板块名称", "证券数量", one per item, "领涨证券", "涨跌比")
    // and the page's rows, sorted by the page's sort column; false when the
    // first row lies past the rows.
    static bool FillSectorRows(CBlkAnaObj& analysis, SSectorAnalysisPage& page);
    // The range statistics: the loaded columns (style columns the catalogue
    // knows), one row head and the cells per member of the block. False
    // without style columns, without a block or with the first row past the
    // rows; a block without members gives true and no rows. A stop keeps the
    // rows computed so far (the last possibly short of cells).
    static bool CalcRangeStatistics(SRangeStatJob& job);
    // The job's copy of its list's block (GUI thread, before the run starts).
    static void SnapshotListBlock(SRangeStatJob& job);

    uint16_t m_wSectorFixedSet = 0;
};

// A report region's calculation on a thread of its own, stopped through its
// running flag and joined, never killed.
class CReportWorker {
public:
    CReportWorker() = default;
    ~CReportWorker() { Stop(); }
    CReportWorker(const CReportWorker&) = delete;
    CReportWorker& operator=(const CReportWorker&) = delete;

    // Clears the running flag and waits for the run to end; what it
    // computed so far stays.
    void Stop();
    bool IsRunning() const { return m_active.load(); }
    // The running flag was cleared (a stop was asked).
    bool StopRequested() const { return !m_running.load(); }
    // Joins a run that has reported its end (the completion handler on the GUI thread calls it).
    void Finish();

protected:
    // Starts run(running flag) at the niceness; false (nothing started)
    // while a run is under way.
    bool Start(int niceness, std::function<void(const std::atomic<bool>& running)> run);

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_active{false};
};

// The sector run at the lowest priority.
class CSectorAnalysisWorker : public CReportWorker {
public:
    bool Start(SSectorAnalysisJob job);
};

// A range-statistics run at normal priority, under the range-statistics mutex.
class CRangeStatWorker : public CReportWorker {
public:
    bool Start(SRangeStatJob job);
};
