#pragma once
// A screening run: whether a composite condition holds for each candidate
// security, at the end time or at any bar from the start to the end time.
// The worker (ScreeningWorker.h) hands a few candidates of one market at a
// time to TestSecurities, whose formula runs go in the interpreter's lanes
// together (TestSecurity tests the one security set), and collects the
// hits; to spread the candidates over several threads it gives each thread
// a copy of the run made by CloneForWorker, with buffers and interpreters
// of its own. The bars are read in place where the source shares them
// (SSharedBarList: the bar caches' snapshots), never copied per candidate.
//
// What a test reads of the live securities (today's bars from the realtime
// record and the ticks, the cached history and its ex-rights adjustment, the
// quote and finance fields a condition tests, the code, name and finance an
// interpreter copies when bound) is read for the securities tested together
// in one short take of their market's lock (SetMarketLock) before their
// tests; the tests then run with no lock held. Only where a formula's code
// reads the live objects while it runs (ActionPerformer::ReadsOnlyOwnData:
// DYNAINFO, FINANCE, the ticks, other securities, references...) or a
// pattern's indicator items run formulas on the pattern's own security do
// the tests of the securities together run under the lock, as their reads
// and the snapshot's must be of one moment.
//
// SetCondition takes a copy of the composite condition and of every formula
// it names (looked up by name and kind when the run is set up), so the run
// never reads a formula that the user deletes or edits while it runs. A
// condition whose formula, pattern or composite cannot be found does not
// hold.

#include "formula/interp/ActionPerformer.h"
#include "marketdata/BarList.h"
#include "screening/ComposeCondition.h"
#include "screening/SecurityVectors.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

class CActionPerformer;
class CFormulaObject;
class CPatternMatch;
struct SPatternWork;
class CFormulaTree;
class CMarketLock;
class CSecurities;

struct SScreenResultItem {
    CSecurities* security = nullptr;
    uint32_t resultTime = 0;
    uint32_t resultBars = 0;
    float matchDegree = FLT_MIN;
};

// Where a run gets a security's bars of a period (the program: the formula
// binding, as the general options adjust them). Called on worker threads.
class IScreenBarSource {
public:
    virtual ~IScreenBarSource() = default;
    virtual bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) = 0;
    // The bars of LoadBars into a list that may read a shared history in
    // place (the program's: the bar cache's snapshot, today's bars after
    // it). By default the bars LoadBars gives, owned by the list.
    virtual bool ShareBars(CSecurities& security, uint16_t period, SSharedBarList& out);
    // Ahead of LoadBars of each of many securities: what those loads read,
    // read for all of them together (nothing by default).
    virtual void PreloadBars(std::span<CSecurities* const> securities, uint16_t period) {}
};
IScreenBarSource& GetProgramBarSource();

class CScreenPeriod {
public:
    CScreenPeriod() = default;
    virtual ~CScreenPeriod() = default;

    CSecurities* m_pSecurity = nullptr;
    SSharedBarList m_bars;
    int32_t m_nFirstBar = -1;
    int32_t m_nLastBar = -1;
    uint32_t m_dwStartTime = 0;
    uint32_t m_dwEndTime = 0; // 0: up to the last bar
};

// What TestSecurity gave for one security.
struct SScreenOutcome {
    int hit = 0;
    uint32_t resultTime = 0;
    uint32_t resultBars = 0;
    float matchDegree = FLT_MIN;
    uint32_t error = 0;          // m_dwLastError after its test
};

class CScreenSecurities : public CScreenPeriod {
public:
    CScreenSecurities() = default;
    ~CScreenSecurities() override = default;

    virtual void SetCondition(const CComposeCondition* condition, const CFormulaTree* tree = nullptr) {}
    // 1 when the current security is a hit.
    virtual int TestSecurity() { return 0; }
    // TestSecurity of each of the securities, its outcome into outcomes[i];
    // a run may test them together, its formulas run for all of them in
    // lockstep. m_pSecurity is left at the last one.
    virtual void TestSecurities(std::span<CSecurities* const> securities, SScreenOutcome* outcomes);
    // How many securities TestSecurities tests together at most (1: one by one).
    virtual int LaneCount() const { return 1; }
    // A copy that tests on another thread at the same time (same condition,
    // times and flags; no candidates, no results); null when the run cannot
    // be split, and the worker then tests every candidate with this object.
    virtual std::unique_ptr<CScreenSecurities> CloneForWorker() const { return nullptr; }
    // Ahead of testing each of these securities: the bars the tests read,
    // read for all of them together (nothing by default).
    virtual void PreloadBars(std::span<CSecurities* const> securities) {}
    // Asks the formula run in progress, and every later one of this object,
    // to end with FML_RUN_CANCELLED; safe from any thread, never waits.
    virtual void RequestCancel() {}

    // The lock of the market of the securities the next TestSecurities
    // calls are given; the run takes it shared (after any waiting writer)
    // only while it reads the live securities: for the snapshot of the
    // securities tested together, over their whole tests only where a
    // formula reads the live objects as it runs. Null (the default): the
    // caller holds what it needs, as the GUI thread does. TestSecurity on
    // its own takes nothing.
    void SetMarketLock(CMarketLock* lock) { m_pMarketLock = lock; }

    int SetCandidates(SecurityVector candidates);
    int CollectHits(SecurityVector& out) const;

    SecurityVector m_arrCandidates;
    std::vector<SScreenResultItem> m_arrResults;
    uint32_t m_bPeriodMode = 0;
    uint32_t m_bIncludeSuspended = 0;
    uint32_t m_dwLastError = 0;
    uint16_t m_wScreenKind = 1;
    uint32_t m_bLatestBar = 1;
    uint32_t m_dwResultTime = 0;
    uint32_t m_dwResultBars = 0;
    float m_fMatchDegree = FLT_MIN;

protected:
    CMarketLock* m_pMarketLock = nullptr;
};

class CPerformScreenFml : public CScreenSecurities {
public:
    static constexpr int kInitialWorkBars = 51200;
    // Securities tested together: the interpreter's most lanes, two vectors
    // of four whose divisions overlap (some 15% faster than four alone).
    static constexpr int kLanes = 8;

    CPerformScreenFml();
    ~CPerformScreenFml() override;

    void SetCondition(const CComposeCondition* condition, const CFormulaTree* tree = nullptr) override;
    int TestSecurity() override;
    // Up to kLanes securities at a time: each formula condition runs for
    // all of them in lockstep (FormulaLanes.h) when the first of them
    // reaches it; each outcome is TestSecurity's for that security alone.
    void TestSecurities(std::span<CSecurities* const> securities, SScreenOutcome* outcomes) override;
    int LaneCount() const override { return kLanes; }
    std::unique_ptr<CScreenSecurities> CloneForWorker() const override;
    void PreloadBars(std::span<CSecurities* const> securities) override;
    void RequestCancel() override;
    // The budget of each formula run (a worker's by default); copies for
    // other threads take it too.
    void SetRunLimits(const FormulaRunLimits& limits) { m_limits = limits; }

    // A pattern that the pattern conditions naming it use instead of the
    // pattern collection's (the design dialog's unsaved copy); read only by
    // SetCondition, which makes the pattern's template then.
    void SetPatternForRun(const CPatternMatch* pattern) { m_pPatternForRun = pattern; }

    // The bars' source (the program's when none is set); kept by the caller.
    void SetBarSource(IScreenBarSource* source) { m_pBarSource = source; }
    const CComposeCondition& GetCondition() const { return m_condition; }
    // The times at which the whole condition held for the last security.
    const std::vector<uint32_t>& HitTimes() const { return m_arrHitTimes; }

    uint16_t m_wAnalysisPeriod = 8;

protected:
    // The bars a run reads (the program's source when none was set).
    IScreenBarSource& BarSource() const { return m_pBarSource ? *m_pBarSource : GetProgramBarSource(); }
    // Gives copy this run's condition, prepared formulas, times and flags.
    void CopyRunInto(CPerformScreenFml& copy) const;
    // The securities kLanes at a time as TestSecurities tests them: each(k)
    // is called with the run set to securities[k] and tests it
    // (TestSecurity), reading what it needs before the next is set.
    void TestTogether(std::span<CSecurities* const> securities, const std::function<void(size_t)>& each);
    // The bars of the period the current security's test read (its own list
    // among those tested together), or null.
    const SDataList* BarsRead(uint16_t period) const;
    // Set: TestSecurity leaves the bars it read in m_bars for the caller,
    // who clears them before the next security.
    bool m_bKeepBars = false;
    // Called for each of the securities tested together while their
    // snapshot is taken under the market's lock, with the run set to that
    // security (BarsRead finds its bars): what a subclass reads of it
    // besides the conditions' bars and fields.
    virtual void SnapshotLaneExtras() {}
    // The lane of the security being tested together with others; -1 alone.
    int CurrentLane() const { return m_nLane; }

private:
    struct SPrepared;
    struct SEvaluation;

    // One security of those TestSecurities tests together.
    struct SLane {
        CSecurities* security = nullptr;
        std::vector<std::pair<uint16_t, std::unique_ptr<SSharedBarList>>> bars; // by period, as loaded
        std::vector<int> errors;                                                // by slot; kNotRun before its run
        std::vector<std::vector<float>> fields; // by group and condition: the quote and finance values tested
    };
    static constexpr int kNotRun = -1;

    SEvaluation PrepareSeries(int group, int condition);
    SEvaluation EvaluateSeries(int group, int condition);
    void RunInLanes(int group, int condition);
    void BindRun(CActionPerformer& p, const CCondition& condition, const CFormulaObject& formula, bool hasBars);
    bool LoadBarsFor(uint16_t period);
    void EnsureWork(int bars);
    CActionPerformer* PerformerFor(int slot, int lane = 0);
    void StartLanes(std::span<CSecurities* const> securities);
    // What the lanes' tests read of the live securities, read in one take.
    void SnapshotLanes();
    void EndLanes();

    CComposeCondition m_condition;
    std::shared_ptr<const SPrepared> m_prepared;
    IScreenBarSource* m_pBarSource = nullptr;
    std::vector<int> m_work;
    std::vector<int> m_shifted;
    std::vector<uint32_t> m_arrHitTimes;
    std::vector<std::unique_ptr<CActionPerformer>> m_performers; // per formula condition and lane, bound once
    std::vector<SLane> m_lanes;
    std::vector<std::unique_ptr<SSharedBarList>> m_spareBars; // the lanes' lists, kept for their room
    int m_nLane = -1;                                        // the lane TestSecurity tests; -1: alone
    SSharedBarList* m_pCur = &m_bars;                        // the bars of the condition evaluated
    CMarketLock* m_pSnapshotLock = nullptr;                  // taken for the lanes' snapshot (none: held already)
    FormulaRunLimits m_limits = FormulaRunLimits::ForWorker();
    std::mutex m_cancelMutex;        // m_performers' number and m_bCancelled, against RequestCancel
    bool m_bCancelled = false;
    uint16_t m_wLoadedPeriod = 0;
    const CPatternMatch* m_pPatternForRun = nullptr;
    std::unique_ptr<SPatternWork> m_pPatternWork; // this thread's window buffer and interpreter
};

// Finance screening: reports no hit (no screening dialog path starts one).
class CPerformScreenBaseInfo : public CScreenSecurities {
public:
    CPerformScreenBaseInfo() { m_wScreenKind = 4; }
    CBaseInfoCondition m_baseInfo;
};
