#pragma once
// The computation of a star field's axis values, split so that nothing slow
// runs on the GUI thread and no worker touches the definition:
//
//  1. MakeStarCalcJob (GUI thread) takes a snapshot: for a quote or finance
//     axis the values themselves (a read of each security's record, cheap);
//     for a formula axis a private copy of the formula, its parameters, line
//     and period, and the securities in point order. For blocks, each axis
//     gets a block analysis of its own with one item (the program's standard
//     item of the axis kind, or one made from the formula, the quote field or
//     the finance field with the axis statistic) over snapshots of the
//     points' blocks (names and members).
//  2. RunStarCalcJob (a worker) runs the formula axes over the securities
//     (RunFormulaOverMarket, bars loaded through the formula binding a chunk
//     at a time), and the block analyses under the program-wide block
//     analysis lock, and gives the values in point order. A block analysis
//     that finds the lock held (the hot-sector analysis runs) computes
//     nothing and says busy: the caller tries again later.
//  3. ApplyStarCalcResult (GUI thread) swaps the values into the points and
//     takes the axis ranges, only when the points are still the ones the job
//     was made from.
//
// CStarFieldCalculator runs one job at a time. A request while one runs is
// remembered (the latest only) and started when it ends; a request that
// replaces the running one stops it, and its values are never applied.

#include "analysis/StarFieldObj.h"
#include "formula/interp/MarketFormulaRun.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CBlkAnaObj;
class CFormulaObject;
class CFormulaTree;
class CSecBlock;

struct SStarAxisJob {
    // Whether the axis is computed at all: a formula axis without a formula,
    // a kind this point kind does not know, leaves the axis and its range.
    bool computed = false;
    // The values when no formula is needed; the formula axis's starting values.
    std::vector<float> values;
    std::shared_ptr<CFormulaObject> formula; // the run's own copy
    std::vector<float> params;
    int line = 0;
    uint16_t period = 8;
    // Blocks kind: the axis's own block analysis, read and written by the
    // worker alone once the job is made.
    std::shared_ptr<CBlkAnaObj> blocks;
};

struct SStarCalcJob {
    uint64_t generation = 0;
    uint16_t pointKind = STAR_POINTS_SECURITIES;
    // Point order; the identity of the points. Blocks are handles, compared
    // only and never read through on the worker.
    std::vector<CSecurities*> securities;
    std::vector<CSecBlock*> blocks;
    int threads = 0; // worker threads of the formula and block axes; 0: every core
    SStarAxisJob axes[2];
};

struct SStarCalcResult {
    uint64_t generation = 0;
    uint16_t pointKind = STAR_POINTS_SECURITIES;
    std::vector<CSecurities*> securities;
    std::vector<CSecBlock*> blocks;
    bool computed[2] = {false, false};
    std::vector<float> values[2];
    // Blocks kind: each block's "rising/members"; empty when no axis was computed.
    std::vector<std::string> texts;
    bool stopped = false;
    bool busy = false; // another block analysis held the lock: nothing was computed
};

// GUI thread. The formula of a formula axis is found in tree (the program's
// when null) by the axis condition. A blocks axis of kinds 0..7 copies the
// program's block-analysis item of that index (g_blkAnaObj); without it the
// axis is not computed.
SStarCalcJob MakeStarCalcJob(const CStarFieldObj& definition, uint64_t generation, const CFormulaTree* tree = nullptr);

// Any thread. progress(done, total) after each formula security and each
// chunk of a block analysis's securities, one call at a time.
SStarCalcResult RunStarCalcJob(const SStarCalcJob& job, const std::atomic<bool>* stop,
                               const std::function<void(size_t, size_t)>& progress = {});

// GUI thread. False (nothing changed) for a stopped or busy run or points
// that are no longer the job's; else the computed axes' values and ranges
// (and the blocks' texts) are taken.
bool ApplyStarCalcResult(CStarFieldObj& definition, const SStarCalcResult& result);

class CStarFieldCalculator {
public:
    // post(task) runs task later on the owner's thread (the GUI thread's
    // event queue); it may be called from the worker.
    using Post = std::function<void(std::function<void()>)>;
    explicit CStarFieldCalculator(Post post);
    ~CStarFieldCalculator();
    CStarFieldCalculator(const CStarFieldCalculator&) = delete;
    CStarFieldCalculator& operator=(const CStarFieldCalculator&) = delete;

    // Owner's thread. Runs the job now when idle. While a run goes on: with
    // replace, that run is stopped (its values dropped) and this job follows
    // it; without, this job waits for it, taking the place of any job that
    // waited already.
    void Request(SStarCalcJob job, bool replace);
    // Stops the run and forgets a waiting job; no result is told after it.
    void Cancel();
    bool IsBusy() const { return m_running || m_pending.has_value(); }

    // Owner's thread: the result of each run that was not replaced or cancelled.
    std::function<void(SStarCalcResult&)> onResult;
    // Owner's thread: done of total for the running job.
    std::function<void(size_t, size_t)> onProgress;

private:
    struct Shared;
    void Start(SStarCalcJob job);
    void Finished(uint64_t serial, SStarCalcResult result);

    Post m_post;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    bool m_running = false;
    bool m_dropRunning = false;
    uint64_t m_serial = 0;
    std::optional<SStarCalcJob> m_pending;
};
