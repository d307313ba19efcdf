/*
 * Tests securities against a composed condition of groups and gathers the times at which it holds.
 * SetCondition comes first: it resolves formulas and patterns into an SPrepared that worker copies
 * share read-only. TestSecurities then works in batches of lanes: the bars, fields and interpreter
 * bindings of a batch are read under the market lock, and TestSecurity decides one lane after
 * another from marks that EvaluateSeries leaves in m_work. The first lane to reach a formula
 * condition runs it for the whole batch. m_nLane, m_pSecurity and m_pCur name the current lane,
 * security and bars; m_nLane is -1 outside a batch.
 */
#include "screening/ScreenRun.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/FormulaLanes.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/util/PeriodMath.h"
#include "platform/core/ChinaTime.h"
#include "screening/BarSeriesCalc.h"
#include "screening/ConditionEvaluation.h"
#include "screening/HitTimeCombine.h"
#include "screening/PatternMatch.h"
#include "securities/MarketLock.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

// Passes requests for bars on to the formula binding. Without a binding both loads answer false,
// which the run takes as a security lacking data.
class CProgramBarSource : public IScreenBarSource {
public:
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        IFormulaBinding* binding = GetFormulaBinding();
        return binding && binding->LoadBars(security, period, true, out);
    }
    bool ShareBars(CSecurities& security, uint16_t period, SSharedBarList& out) override
    {
        IFormulaBinding* binding = GetFormulaBinding();
        return binding && binding->ShareBars(security, period, true, out);
    }
    void PreloadBars(std::span<CSecurities* const> securities, uint16_t period) override
    {
        PreloadFormulaBars(securities, period, true);
    }
};

// These two kinds give a single value per security instead of a series over bars, so TestSecurity
// decides them by a flag and they add no hit times.
bool IsFieldCondition(const CCondition& condition)
{
    return condition.m_nKind == COND_KIND_FINANCE || condition.m_nKind == COND_KIND_REALTIME;
}

// The quote or finance value a field condition tests.
float ReadConditionField(CSecurities& security, const CCondition& condition)
{
    float value = 0;
    if (condition.m_nKind == COND_KIND_FINANCE)
        value = security.GetBaseInfoField(condition.m_test.m_wLineIndex);
    else
        security.GetRealField(condition.m_test.m_wLineIndex, value);
    return value;
}

int64_t ChinaDayStart(int64_t time)
{
    // Goes back from China's day number to a UTC time. Day 1 gives 86400 - 28800 = 57600, which is
    // 16:00 UTC and midnight at UTC+8.
    return ChinaDayNumber(time) * 86400 - kChinaUtcOffsetSeconds;
}

} // namespace

bool IScreenBarSource::ShareBars(CSecurities& security, uint16_t period, SSharedBarList& out)
{
    // The way for sources that only implement LoadBars: the bars go into a local list and are then
    // handed over. out is cleared first, so it is empty when the load fails.
    SHisDataList loaded;
    out.Clear();
    if (!LoadBars(security, period, loaded))
        return false;
    out.SetCycle(loaded.m_wCycle, loaded.m_wCycleParam);
    out.m_dwAdjustFlags = loaded.m_dwAdjustFlags;
    out.Share(nullptr, loaded.TakeBars());
    return true;
}

IScreenBarSource& GetProgramBarSource()
{
    // Built at the first call and shared by the runs that use it, on several threads if need be;
    // it has no members of its own to protect.
    static CProgramBarSource source;
    return source;
}

int CScreenSecurities::SetCandidates(SecurityVector candidates)
{
    return CopySecurityList(m_arrCandidates, candidates, true);
}

void CScreenSecurities::TestSecurities(std::span<CSecurities* const> securities, SScreenOutcome* outcomes)
{
    // One security after another, with the lock taken anew for each, so a writer can get in
    // between two tests.
    for (size_t i = 0; i < securities.size(); ++i) {
        m_pSecurity = securities[i];
        SScreenOutcome& out = outcomes[i];
        {
            // A run that takes no snapshot reads the security in place.
            CPoliteSharedLock take(m_pMarketLock);
            out.hit = TestSecurity();
        }
        // Copied out right after the test, since the next TestSecurity overwrites these members.
        out.resultTime = m_dwResultTime;
        out.resultBars = m_dwResultBars;
        out.matchDegree = m_fMatchDegree;
        out.error = m_dwLastError;
    }
}

int CScreenSecurities::CollectHits(SecurityVector& out) const
{
    out.clear();
    out.reserve(m_arrResults.size());
    for (const SScreenResultItem& item : m_arrResults)
        out.push_back(item.security);
    // 1 even when there were no results; the number of hits is the size of out.
    return 1;
}

// The run's own view of its condition, shared read-only by the copies of
// the run on other threads.
struct CPerformScreenFml::SPrepared {
    // The prepared form of one condition. A null formula and a null pattern together mean that it
    // cannot hold, whatever the reason.
    struct SCondition {
        int kind = COND_KIND_NONE;
        std::shared_ptr<CFormulaObject> formula; // the run's own copy; null: does not hold
        bool usesBars = true;
        int slot = -1;                           // of the interpreter bound to it
        int lineCount = 0;
        std::shared_ptr<const SPatternTemplate> pattern; // kind 4: made once, read by every thread
    };
    // groups[g][c] belongs to condition c of group g in m_condition. The code indexes both side by
    // side, so an entry is needed even for a condition that cannot run.
    std::vector<std::vector<SCondition>> groups;
    int slots = 0;
    std::vector<uint16_t> periods; // of the conditions that read bars, each once
    // A formula (or a pattern's indicator item) reads the live securities
    // while it runs: the tests run under the market's lock.
    bool readsLive = false;
};

// What became of one condition: the inclusive range start to end of m_work that holds its answer,
// or the reason why there is none.
struct CPerformScreenFml::SEvaluation {
    // The condition then counts as a single entry at index 0 that is not set.
    bool noFormula = false;
    // m_work is not written in this case, so a caller must look at this flag before reading any
    // marks.
    bool lacksData = false;
    // When false, a hit has no bar time of its own and TestSecurity gives it the end time.
    bool hasBars = false;
    int start = 0;
    int end = 0;
};

CPerformScreenFml::CPerformScreenFml()
{
    m_wScreenKind = 2;
    // The buffer only grows from here on, see EnsureWork. The empty SPrepared lets groups and
    // slots be read before a condition is set.
    m_work.assign(size_t(kInitialWorkBars), 0);
    m_prepared = std::make_shared<SPrepared>();
}

CPerformScreenFml::~CPerformScreenFml()
{
    m_pPatternWork.reset();
    // Entries for slots and lanes that no test reached are null, so GivePooledPerformer has to
    // accept null.
    for (auto& p : m_performers)
        GivePooledPerformer(std::move(p));
}

void CPerformScreenFml::SetCondition(const CComposeCondition* condition, const CFormulaTree* tree)
{
    // A null condition leaves the run with the condition and interpreters it had.
    if (!condition)
        return;
    m_condition.Copy(condition);
    if (!tree)
        tree = GetConditionFormulaTree();
    // Built aside and swapped in at the end, so worker copies that still share the previous one go
    // on reading it unchanged.
    auto prepared = std::make_shared<SPrepared>();
    // One copy per formula even when several conditions name it.
    struct SCopy {
        // The key of the copy: conditions share a copy when their look-up ends at the same formula
        // object, whatever their periods or parameters.
        const CFormulaObject* found = nullptr;
        std::shared_ptr<CFormulaObject> copy;
        bool readsLive = false;
    };
    std::vector<SCopy> copies;
    // An interpreter borrowed only to ask about formulas and to build pattern templates; taken
    // when first needed and given back below.
    std::unique_ptr<CActionPerformer> probe;
    for (int g = 0; g < m_condition.GetCount(); ++g) {
        const CConditionGroup* group = m_condition.GetGroup(g);
        auto& conditions = prepared->groups.emplace_back();
        for (int c = 0; group && c < group->GetCount(); ++c) {
            const CCondition* source = group->GetCondition(c);
            // Added before anything can skip the condition, which keeps the indexes in step with
            // the group.
            SPrepared::SCondition& entry = conditions.emplace_back();
            entry.kind = source ? source->m_nKind : COND_KIND_NONE;
            // When both have the condition's name, m_pPatternForRun is taken before the stored
            // pattern.
            if (source && source->m_nKind == COND_KIND_PATTERN) {
                // Held by name: a pattern that is gone does not hold.
                const CPatternMatch* pattern = m_pPatternForRun && m_pPatternForRun->m_strName == source->m_strName
                                                   ? m_pPatternForRun
                                                   : (GetPatternMatches() ? GetPatternMatches()->FindByName(source->m_strName)
                                                                          : nullptr);
                if (pattern) {
                    if (!probe)
                        probe = TakePooledPerformer();
                    entry.pattern = pattern->BuildTemplate(probe.get(), tree);
                }
                // Indicator items run their formulas on the pattern's own security.
                if (entry.pattern && std::any_of(entry.pattern->items.begin(), entry.pattern->items.end(),
                                                 [](const SPatternTemplate::SItem& item) { return item.formula != nullptr; }))
                    prepared->readsLive = true;
                continue;
            }
            const CFormulaObject* found = source ? source->FindSource(tree) : nullptr;
            // The entry keeps its null formula and slot -1, which PrepareSeries later reports as
            // noFormula. Finance and quote conditions need no formula, so nothing is lost for
            // them.
            if (!found)
                continue;
            auto it = std::find_if(copies.begin(), copies.end(), [&](const SCopy& p) { return p.found == found; });
            if (it == copies.end()) {
                std::shared_ptr<CFormulaObject> copy(CFormulaObject::CreateOfKind(*found, uint16_t(found->GetKind())));
                if (!copy)
                    continue;
                if (!probe)
                    probe = TakePooledPerformer();
                probe->SetFormula(copy.get());
                // Asked once here, so the runs on other threads never write
                // these answers into the shared copy: whether it reads bars, and
                // its string constants split on first use.
                probe->HasCodeKind(0);
                copy->GetStringConstant(0);
                const bool readsLive = !probe->ReadsOnlyOwnData();
                // Detached before the probe goes on to another formula or back to the pool, so
                // that it keeps no pointer to a copy that this run may free.
                probe->SetFormula(nullptr);
                copies.push_back(SCopy{found, copy, readsLive});
                it = copies.end() - 1;
            }
            entry.formula = it->copy;
            // A single formula that reads live data is enough to put every batch of the run under
            // the lock for its whole test.
            prepared->readsLive = prepared->readsLive || it->readsLive;
            entry.usesBars = entry.formula->m_bReadsBarData != 0;
            entry.lineCount = int(entry.formula->Outputs().size());
            // A slot for each condition, not for each formula: period and parameters are bound to
            // the interpreter. Three conditions on one formula give one copy and three slots.
            entry.slot = prepared->slots++;
        }
    }
    for (size_t g = 0; g < prepared->groups.size(); ++g) {
        const CConditionGroup* group = m_condition.GetGroup(int(g));
        for (size_t c = 0; c < prepared->groups[g].size(); ++c) {
            const SPrepared::SCondition& entry = prepared->groups[g][c];
            const CCondition* source = group->GetCondition(int(c));
            if (!source)
                continue;
            // Collects the periods to be loaded ahead, without repeats: conditions on day, day and
            // week leave two. Conditions that read no bars add none.
            const uint16_t period = source->m_wPeriod;
            const bool readsBars =
                (IsFormulaConditionKind(entry.kind) && entry.formula && entry.usesBars) || entry.pattern != nullptr;
            if (readsBars && std::find(prepared->periods.begin(), prepared->periods.end(), period) == prepared->periods.end())
                prepared->periods.push_back(period);
        }
    }
    if (probe)
        GivePooledPerformer(std::move(probe));
    // These interpreters hold plain pointers to formula copies owned by the present m_prepared, so
    // they must go back before it is replaced below.
    for (auto& p : m_performers)
        GivePooledPerformer(std::move(p));
    {
        // RequestCancel may walk m_performers from another thread. Clearing the flag here also
        // means that a new condition starts uncancelled.
        std::lock_guard lock(m_cancelMutex);
        m_performers.clear();
        m_bCancelled = false;
    }
    m_prepared = std::move(prepared);
}

std::unique_ptr<CScreenSecurities> CPerformScreenFml::CloneForWorker() const
{
    auto copy = std::make_unique<CPerformScreenFml>();
    CopyRunInto(*copy);
    return copy;
}

// Carries over the condition and the settings of the run. Interpreters, work buffers, lanes and
// results are not copied, which lets two runs work at the same time.
void CPerformScreenFml::CopyRunInto(CPerformScreenFml& into) const
{
    CPerformScreenFml* copy = &into;
    copy->m_condition.Copy(&m_condition);
    // Shared, not rebuilt: the copy needs no look-up of formulas or patterns and must not change
    // what it finds here.
    copy->m_prepared = m_prepared;
    copy->m_pBarSource = m_pBarSource;
    copy->m_limits = m_limits;
    copy->m_dwStartTime = m_dwStartTime;
    copy->m_dwEndTime = m_dwEndTime;
    copy->m_bPeriodMode = m_bPeriodMode;
    copy->m_bIncludeSuspended = m_bIncludeSuspended;
    copy->m_bLatestBar = m_bLatestBar;
    copy->m_wAnalysisPeriod = m_wAnalysisPeriod;
}

// Finds or makes the interpreter of one slot in one lane. It returns null for a condition without
// a slot or a lane out of range.
CActionPerformer* CPerformScreenFml::PerformerFor(int slot, int lane)
{
    if (slot < 0 || lane < 0 || lane >= kLanes)
        return nullptr;
    std::lock_guard lock(m_cancelMutex);
    const size_t slots = size_t(m_prepared->slots);
    // Interpreters lie lane by lane. With 3 slots, slot 1 of lane 2 is at 2 * 3 + 1 = 7, and the
    // list grows to 9, the full room of lanes 0 to 2.
    const size_t at = size_t(lane) * slots + size_t(slot);
    if (m_performers.size() <= at)
        m_performers.resize(size_t(lane + 1) * slots);
    std::unique_ptr<CActionPerformer>& p = m_performers[at];
    if (!p) {
        p = TakePooledPerformer();
        p->SetRunLimits(m_limits);
        // RequestCancel only reaches interpreters that exist, so one made afterwards has to be
        // told here or it would run on.
        if (m_bCancelled)
            p->RequestCancel();
        for (const auto& group : m_prepared->groups)
            for (const auto& entry : group)
                if (entry.slot == slot)
                    p->SetFormula(entry.formula.get());
    }
    return p.get();
}

// Meant to be callable while another thread tests: the mutex guards the list, and the flag covers
// interpreters that are made later.
void CPerformScreenFml::RequestCancel()
{
    std::lock_guard lock(m_cancelMutex);
    m_bCancelled = true;
    for (const auto& p : m_performers)
        if (p)
            p->RequestCancel();
}

void CPerformScreenFml::EnsureWork(int bars)
{
    // assign drops the old marks, which is fine because EvaluateSeries clears the range it uses.
    // It must run before a pointer into m_work is taken.
    if (bars > int(m_work.size()))
        m_work.assign(size_t(bars), 0);
}

// Makes m_pCur the bars of m_pSecurity in this period and tells whether there are any. m_pCur is
// set even on failure, to an empty list.
bool CPerformScreenFml::LoadBarsFor(uint16_t period)
{
    auto load = [&](SSharedBarList& list) {
        if (!BarSource().ShareBars(*m_pSecurity, period, list))
            list.Clear();
        // A source may leave the cycle unset; BarsRead compares it, so the period asked for is
        // filled in.
        if (list.GetCycle() == 0)
            list.SetCycle(period);
        return list.GetCount() > 0;
    };
    if (m_nLane >= 0) {
        // Each security tested together keeps its bars of every period it read.
        SLane& lane = m_lanes[size_t(m_nLane)];
        // A list that came back empty is found here too, so a failed load is not tried again for
        // this lane.
        for (auto& [loaded, list] : lane.bars)
            if (loaded == period) {
                m_pCur = list.get();
                return list->GetCount() > 0;
            }
        std::unique_ptr<SSharedBarList> list;
        // Lists that EndLanes put aside are used again for their room.
        if (!m_spareBars.empty()) {
            list = std::move(m_spareBars.back());
            m_spareBars.pop_back();
        } else {
            list = std::make_unique<SSharedBarList>();
        }
        // The list is held by pointer, so m_pCur stays good when lane.bars grows and moves its
        // entries.
        m_pCur = list.get();
        lane.bars.emplace_back(period, std::move(list));
        return load(*m_pCur);
    }
    m_pCur = &m_bars;
    // Compares the period but not the security, so m_bars must be cleared between securities, as
    // TestSecurity does at its start. An empty list is loaded again.
    if (m_bars.GetCount() > 0 && m_wLoadedPeriod == period)
        return true;
    m_bars.Clear();
    m_wLoadedPeriod = period;
    return load(m_bars);
}

// Loads the bars of a condition and picks the range to decide, without running anything.
// RunInLanes and EvaluateSeries both call it, so they agree on bars and range.
CPerformScreenFml::SEvaluation CPerformScreenFml::PrepareSeries(int g, int c)
{
    SEvaluation ev;
    const CCondition* condition = m_condition.GetGroup(g)->GetCondition(c);
    const SPrepared::SCondition& entry = m_prepared->groups[size_t(g)][size_t(c)];
    const bool pattern = entry.kind == COND_KIND_PATTERN && entry.pattern;
    if (!pattern && (!IsFormulaConditionKind(entry.kind) || !entry.formula)) {
        ev.noFormula = true;
        return ev;
    }
    ev.hasBars = pattern || entry.usesBars;
    if (ev.hasBars) {
        if (!LoadBarsFor(condition->m_wPeriod)) {
            ev.lacksData = true;
            return ev;
        }
        const SSharedBarList& bars = *m_pCur;
        const int count = bars.GetCount();
        const int end = m_dwEndTime ? bars.FindTime(m_dwEndTime, false, 1) : count - 1;
        // No data when no bar is found for the end time, or when the period starts after the last
        // bar.
        if (end < 0 || (m_bPeriodMode && m_dwStartTime > bars.GetTimeAt(count - 1))) {
            ev.lacksData = true;
            return ev;
        }
        ev.end = end;
        // Without period mode the range is the end bar alone.
        ev.start = m_bPeriodMode ? bars.FindTime(m_dwStartTime, false, 0) : end;
    }
    // A start that was not found, or lies after the end, shrinks the range to the end bar. A
    // formula without bars keeps 0 to 0.
    if (ev.start > ev.end || ev.start < 0)
        ev.start = ev.end;
    return ev;
}

void CPerformScreenFml::BindRun(CActionPerformer& p, const CCondition& condition, const CFormulaObject& formula,
                                bool hasBars)
{
    p.SetSecurity(m_pSecurity, condition.m_wPeriod, 0, 0);
    p.SetDataList(hasBars ? m_pCur : nullptr);
    // The smaller count wins, so a condition stored with 4 parameters gives only 2 to a formula
    // that takes 2.
    p.SetParamValues(std::min(condition.m_nParamCount, formula.GetParamCount()), condition.m_fParams);
}

// Runs one formula condition for the lanes that have not run it yet and leaves an error code per
// lane. EvaluateSeries calls it in the middle of one lane's test.
void CPerformScreenFml::RunInLanes(int g, int c)
{
    const CCondition* condition = m_condition.GetGroup(g)->GetCondition(c);
    const SPrepared::SCondition& entry = m_prepared->groups[size_t(g)][size_t(c)];
    const size_t slot = size_t(entry.slot);
    const int keepLane = m_nLane;
    CSecurities* keepSecurity = m_pSecurity;
    SSharedBarList* keepBars = m_pCur;
    // Room for kLanes entries is enough because TestTogether never starts more lanes than that.
    CActionPerformer* runs[kLanes];
    int lanes[kLanes];
    int errors[kLanes];
    int n = 0;
    for (int k = 0; k < int(m_lanes.size()); ++k) {
        SLane& lane = m_lanes[size_t(k)];
        if (lane.errors[slot] != kNotRun || !lane.security)
            continue;
        // Set before the bars are looked at, so a lane without data is not tried again. The 0 does
        // no harm: that lane's own test stops at lacksData before reading it.
        lane.errors[slot] = 0;
        m_nLane = k;
        m_pSecurity = lane.security;
        // A security without the bars is not run; its own test finds so again.
        const SEvaluation ev = PrepareSeries(g, c);
        if (ev.lacksData)
            continue;
        CActionPerformer* p = PerformerFor(entry.slot, k);
        BindRun(*p, *condition, *entry.formula, ev.hasBars);
        runs[n] = p;
        lanes[n++] = k;
    }
    // Histories of like length side by side: the lanes go four to a vector
    // over the bars all four have, each alone over the rest.
    for (int a = 1; a < n; ++a)
        for (int b = a; b > 0 && runs[b]->GetBarCount() < runs[b - 1]->GetBarCount(); --b) {
            // runs and lanes are swapped together, as errors[j] has to find its way back to lane
            // lanes[j].
            std::swap(runs[b], runs[b - 1]);
            std::swap(lanes[b], lanes[b - 1]);
        }
    if (n > 0)
        CFormulaLanes::Run(runs, n, errors);
    for (int j = 0; j < n; ++j)
        m_lanes[size_t(lanes[j])].errors[slot] = errors[j];
    // PrepareSeries moved these on to other lanes; the caller goes on reading its own bars and
    // must find them as they were.
    m_nLane = keepLane;
    m_pSecurity = keepSecurity;
    m_pCur = keepBars;
}

// Decides one condition for the current security: afterwards m_work is nonzero at the bars from
// start to end where it holds, unless lacksData is set.
CPerformScreenFml::SEvaluation CPerformScreenFml::EvaluateSeries(int g, int c)
{
    const CConditionGroup* group = m_condition.GetGroup(g);
    const CCondition* condition = group->GetCondition(c);
    const SPrepared::SCondition& entry = m_prepared->groups[size_t(g)][size_t(c)];
    SEvaluation ev = PrepareSeries(g, c);
    // Patterns, composites and formulas that are gone do not hold: one
    // result without bars, never set.
    if (ev.noFormula) {
        m_work[0] = 0;
        return ev;
    }
    if (ev.lacksData)
        return ev;
    if (ev.hasBars)
        EnsureWork(m_pCur->GetCount());
    m_nFirstBar = ev.start;
    m_nLastBar = ev.end;
    // The buffer still has the marks of an earlier condition or security. Clearing the range also
    // makes the early returns below mean that the condition does not hold.
    std::fill(m_work.begin() + ev.start, m_work.begin() + ev.end + 1, 0);
    if (entry.kind == COND_KIND_PATTERN) {
        if (!m_pPatternWork)
            m_pPatternWork = std::make_unique<SPatternWork>();
        // The condition's own first parameter goes before the minimum degree stored with the
        // pattern.
        const float minDegree = condition->m_nParamCount > 0 ? condition->m_fParams[0] : entry.pattern->minDegree;
        uint32_t length = 0;
        m_fMatchDegree = MatchPatternTemplate(*entry.pattern, *m_pPatternWork, minDegree, m_work.data(), m_pCur,
                                              ev.start, ev.end, length);
        // A length of 0 leaves the value of an earlier pattern condition in place.
        if (length)
            m_dwResultBars = length;
        m_dwResultTime = m_pCur->GetTimeAt(ev.end);
        return ev;
    }

    // Outside a batch the interpreters of lane 0 do the work.
    CActionPerformer* p = PerformerFor(entry.slot, std::max(m_nLane, 0));
    int error;
    if (m_nLane >= 0) {
        // The first of the securities tested together to reach the condition
        // runs it for them all.
        if (m_lanes[size_t(m_nLane)].errors[size_t(entry.slot)] == kNotRun)
            RunInLanes(g, c);
        error = m_lanes[size_t(m_nLane)].errors[size_t(entry.slot)];
    } else {
        BindRun(*p, *condition, *entry.formula, ev.hasBars);
        error = p->Run();
    }
    m_dwLastError = uint32_t(error);
    // After an error the cleared range stands, so the condition counts as not holding and
    // m_dwLastError tells why.
    if (error != 0)
        return ev;

    // Without period mode the latest bar the interpreter computed decides,
    // stored at the end index.
    const int barCount = p->GetBarCount();
    // Example: the interpreter computed 100 bars and the end index is 97. shift is 99 - 97 = 2,
    // bar 99 is evaluated, and its mark is copied back to m_work[97], where TestSecurity looks.
    int shift = 0;
    if (!m_bPeriodMode && m_bLatestBar && barCount - 1 != ev.end)
        shift = barCount - 1 - ev.end;
    const int s = ev.start + shift;
    const int e = ev.end + shift;
    // With no computed bars the shifted start is -1, and the cleared range is left as the answer.
    if (s < 0 || e < s)
        return ev;
    int* out = m_work.data();
    if (shift != 0) {
        // A buffer of its own, because the shifted index may lie beyond the end of m_work.
        m_shifted.assign(size_t(e + 1), 0);
        out = m_shifted.data();
    }
    std::vector<CFormulaResultObj*> lines;
    for (int i = 0; i < entry.lineCount; ++i)
        lines.push_back(p->GetOutputLine(i));
    // Capped at 2^20 before the conversion, so that a huge stored value such as 3000000000 becomes
    // 1048576 and not a negative int.
    const int nearBack = int(std::min<uint32_t>(group->m_dwNearBack, 1u << 20));
    const int farBack = int(std::min<uint32_t>(group->m_dwFarBack, 1u << 20));
    // Lines that carry no value series are passed over.
    auto mark = [&](const CFormulaResultObj* line) {
        if (line && line->m_wKind == FML_LINE_VALUES && line->m_pValues)
            MarkConditionBars(out, line->m_pValues.get(), s, e, nearBack, farBack);
    };
    switch (entry.kind) {
    case COND_KIND_INDICATOR: {
        const int k = condition->m_test.m_wLineIndex;
        const CFormulaResultObj* line = k < int(lines.size()) ? lines[size_t(k)] : nullptr;
        // A line index beyond the outputs, or a line without one valid value, leaves the condition
        // not holding.
        if (!line || line->m_wKind != FML_LINE_VALUES || !line->m_pValues || line->m_pValues->GetFirstValid() < 0)
            break;
        // Bars before the first valid value are not compared. If values begin at 19, a range of 0
        // to 99 is tested from 19 on.
        const int from = std::max(s, line->m_pValues->GetFirstValid());
        if (from <= e)
            EvaluateConditionSeries(condition->m_test, out, line->m_pValues.get(), from, e, int(lines.size()),
                                    lines.data(), nearBack, farBack);
        break;
    }
    // Only the first output line decides.
    case COND_KIND_SCREENING: mark(lines.empty() ? nullptr : lines[0]); break;
    case COND_KIND_TRADESYS: {
        const int k = condition->m_test.m_wLineIndex;
        // Index 0 goes through all lines; other indexes count from 1, so 2 takes lines[1]. An
        // index past the last line marks nothing.
        if (k == 0)
            for (const CFormulaResultObj* line : lines)
                mark(line);
        else if (k <= int(lines.size()))
            mark(lines[size_t(k - 1)]);
        break;
    }
    case COND_KIND_COLORCANDLE:
        for (const CFormulaResultObj* line : lines)
            mark(line);
        break;
    default: break;
    }
    if (shift != 0)
        for (int i = ev.start; i <= ev.end; ++i)
            m_work[size_t(i)] = m_shifted[size_t(i + shift)];
    return ev;
}

void CPerformScreenFml::PreloadBars(std::span<CSecurities* const> securities)
{
    if (!m_prepared)
        return;
    // Loads ahead for the whole list. This is no snapshot: each batch still fetches its bars
    // through ShareBars.
    for (uint16_t period : m_prepared->periods)
        BarSource().PreloadBars(securities, period);
}

// Tests m_pSecurity and returns 1 for a hit, with the hit times in m_arrHitTimes. Within a group,
// list gathers the times; they are then joined with those of the earlier groups.
int CPerformScreenFml::TestSecurity()
{
    m_bars.Clear(); // what a previous security left for its caller
    m_arrHitTimes.clear();
    m_dwResultTime = 0;
    m_dwResultBars = 0;
    m_dwLastError = 0;
    // A guard, so that the bars are let go on each way out. It covers m_bars only; the lists of a
    // batch are cleared by EndLanes.
    struct SReleaseBars {
        CPerformScreenFml& run;
        ~SReleaseBars()
        {
            if (!run.m_bKeepBars)
                run.m_bars.Clear();
        }
    } release{*this};
    if (!m_pSecurity || m_condition.GetCount() == 0)
        return 0;
    const bool allGroups = m_condition.m_bAllGroupsMustHold != 0;
    int scalar = 0;
    bool noSeriesYet = true;
    bool hitsStarted = false;
    std::vector<uint32_t> list, times;
    for (int g = 0; g < m_condition.GetCount(); ++g) {
        const CConditionGroup* group = m_condition.GetGroup(g);
        const bool allOf = group->m_bAllMustHold != 0;
        scalar = 1;
        list.clear();
        bool firstSeries = true;
        bool groupHasSeries = false;
        bool listIsTrace = false; // the list holds only the end time of a condition without bars
        for (int c = 0; c < group->GetCount(); ++c) {
            const CCondition* condition = group->GetCondition(c);
            if (IsFieldCondition(*condition)) {
                // Tested together: the value of the lanes' snapshot.
                const float value = m_nLane >= 0 ? m_lanes[size_t(m_nLane)].fields[size_t(g)][size_t(c)]
                                                 : ReadConditionField(*m_pSecurity, *condition);
                const int r = TestConditionValue(condition->m_test, value);
                scalar = allOf ? (scalar && r) : (scalar || r);
                // One failed field test settles a group whose conditions must all hold, so the
                // costlier series after it are not run.
                if (allOf && !scalar)
                    break;
                continue;
            }
            noSeriesYet = false;
            groupHasSeries = true;
            const SEvaluation ev = EvaluateSeries(g, c);
            // Missing data fails a group that needs all its conditions; in the other kind of group
            // the condition is just passed over.
            if (ev.lacksData) {
                if (allOf) {
                    list.clear();
                    break;
                }
                continue;
            }
            // An end time of 0 stands for now.
            const uint32_t endTime = m_dwEndTime ? m_dwEndTime : uint32_t(CurrentTimeSeconds());
            times.clear();
            for (int i = ev.start; i <= ev.end; ++i)
                if (m_work[size_t(i)])
                    times.push_back(ev.hasBars ? m_pCur->GetTimeAt(i) : endTime);
            // The first series fills the list as it is; later ones narrow it in an all-of group
            // and add to it otherwise.
            if (firstSeries) {
                list = times;
                listIsTrace = !ev.hasBars;
                firstSeries = false;
            } else if (allOf) {
                // Without bars there is just a yes or no: no empties the list, yes leaves it as it
                // is.
                if (!ev.hasBars) {
                    if (!m_work[size_t(ev.end)])
                        list.clear();
                } else if (m_bPeriodMode && listIsTrace && list.size() == 1 && list[0] == endTime) {
                    // The lone end time only said that a condition without bars holds. In period
                    // mode it must not limit the hits to that moment, so the real bar times take
                    // its place.
                    list = times;
                    listIsTrace = false;
                } else {
                    // Each time stays when this condition holds at its bar. The end
                    // time a condition without bars left is this condition's end
                    // bar; a bar's own time is always checked, so a day at the end
                    // date is not kept when its week fails.
                    const uint16_t period = condition->m_wPeriod;
                    // For periods below CYCLE_DAY the look-up time is the last second of the China
                    // day of t, 86400 - 1 seconds after midnight; for the others it is the
                    // midnight itself.
                    std::erase_if(list, [&](uint32_t t) {
                        int at;
                        if (listIsTrace && t == endTime)
                            at = ev.end;
                        else if (period < CYCLE_DAY)
                            at = m_pCur->FindTime(uint32_t(ChinaDayStart(t) + 86399), false, 1);
                        else
                            at = m_pCur->FindTime(uint32_t(ChinaDayStart(t)), false, 1);
                        // A bar outside start to end was not decided by this condition, so its
                        // entry in m_work must not be read as an answer.
                        return !(at >= ev.start && at <= ev.end && m_work[size_t(at)]);
                    });
                    listIsTrace = false;
                }
            } else {
                // The same time may now stand in the list more than once.
                list.insert(list.end(), times.begin(), times.end());
                listIsTrace = listIsTrace && !ev.hasBars;
            }
            // Later conditions can only take times away, so an empty list ends the group.
            if (allOf && list.empty())
                break;
        }
        if (!scalar && allGroups)
            return 0;
        if (!noSeriesYet && allGroups && list.empty()) {
            m_arrHitTimes.clear();
            return 0;
        }
        // A group of quote-field tests alone has no times: it decides
        // through its flag and leaves the times of the other groups as they are.
        if (!groupHasSeries)
            continue;
        // A flag is needed, since an empty m_arrHitTimes may also mean that an earlier group was
        // tested and found nothing.
        if (!hitsStarted) {
            m_arrHitTimes = list;
            hitsStarted = true;
        } else if (allGroups) {
            KeepTimesSharedWith(m_arrHitTimes, list, DataCycle(m_wAnalysisPeriod));
        } else {
            AddTimesNotIn(m_arrHitTimes, list, DataCycle(m_wAnalysisPeriod));
        }
    }
    // Here a hit comes with no hit times at all, so callers must go by the return value and not by
    // m_arrHitTimes.
    if (noSeriesYet)
        return scalar ? 1 : 0;
    return !m_arrHitTimes.empty() && scalar == 1 ? 1 : 0;
}

void CPerformScreenFml::StartLanes(std::span<CSecurities* const> securities)
{
    m_lanes.resize(securities.size());
    for (size_t k = 0; k < securities.size(); ++k) {
        SLane& lane = m_lanes[k];
        lane.security = securities[k];
        // Marks each slot as not yet run, which is what makes the first lane to need a formula run
        // it for the batch. Must be done before any test.
        lane.errors.assign(size_t(m_prepared->slots), kNotRun);
    }
    SnapshotLanes();
}

void CPerformScreenFml::SnapshotLanes()
{
    // One take for all of them: each security's bars, fields and bindings
    // are of one moment, and a writer waits for these reads at most.
    CPoliteSharedLock take(m_pSnapshotLock);
    for (size_t k = 0; k < m_lanes.size(); ++k) {
        SLane& lane = m_lanes[k];
        // Sized even for a null security; its tests end at once in TestSecurity.
        lane.fields.assign(m_prepared->groups.size(), {});
        if (!lane.security)
            continue;
        // LoadBarsFor works on the current lane and security, so both are set before the loads
        // below.
        m_nLane = int(k);
        m_pSecurity = lane.security;
        // Every period a condition reads, so that no test loads bars later.
        for (uint16_t period : m_prepared->periods)
            LoadBarsFor(period);
        for (size_t g = 0; g < m_prepared->groups.size() && int(g) < m_condition.GetCount(); ++g) {
            const CConditionGroup* group = m_condition.GetGroup(int(g));
            const auto& entries = m_prepared->groups[g];
            lane.fields[g].assign(entries.size(), 0.0f);
            for (size_t c = 0; group && c < entries.size() && int(c) < group->GetCount(); ++c) {
                const CCondition* condition = group->GetCondition(int(c));
                if (!condition)
                    continue;
                // Read now and tested later, so the value fits the moment of the bars.
                if (IsFieldCondition(*condition))
                    lane.fields[g][c] = ReadConditionField(*lane.security, *condition);
                else if (entries[c].formula && entries[c].slot >= 0)
                    // Bound now: the code, name and finance the interpreter copies.
                    PerformerFor(entries[c].slot, int(k))->SetSecurity(lane.security, condition->m_wPeriod, 0, 0);
            }
        }
        SnapshotLaneExtras();
    }
    // Back to the state outside a batch; the caller picks the lane before each test.
    m_nLane = -1;
    m_pCur = &m_bars;
}

void CPerformScreenFml::EndLanes()
{
    // The bars go now (a shared history is let go at once); the lists stay for their room.
    for (SLane& lane : m_lanes) {
        for (auto& [period, list] : lane.bars) {
            list->Clear();
            m_spareBars.push_back(std::move(list));
        }
        lane.bars.clear();
    }
    m_lanes.clear();
    m_nLane = -1;
    // m_pCur may still point to a list that has just gone to the spares.
    m_pCur = &m_bars;
}

// Runs each for every security, batch by batch. With 8 lanes, 20 securities would go as 8, 8 and
// 4.
void CPerformScreenFml::TestTogether(std::span<CSecurities* const> securities, const std::function<void(size_t)>& each)
{
    for (size_t from = 0; from < securities.size(); from += kLanes) {
        const size_t n = std::min(securities.size() - from, size_t(kLanes));
        // Code that reads the live securities as it runs (DYNAINFO, FINANCE,
        // the ticks, other securities, references...) holds the lock over
        // the whole test of these securities, so that its reads and the
        // snapshot's are of one moment; every other test holds it only for
        // the snapshot.
        const bool wholeTest = m_prepared && m_prepared->readsLive;
        CPoliteSharedLock hold(wholeTest ? m_pMarketLock : nullptr);
        // One of the two locks is always null, so this thread does not take the market lock a
        // second time inside the snapshot.
        m_pSnapshotLock = wholeTest ? nullptr : m_pMarketLock;
        StartLanes(securities.subspan(from, n));
        for (size_t k = 0; k < n; ++k) {
            m_nLane = int(k);
            m_pSecurity = securities[from + k];
            // Gets the index in the whole list, not the lane: callers use it to find their outcome
            // entry.
            each(from + k);
        }
        EndLanes();
        m_pSnapshotLock = nullptr;
    }
}

// Lends the bars that the current security's test read, or null. In a batch they last until
// EndLanes; outside one they outlive TestSecurity only with m_bKeepBars.
const SDataList* CPerformScreenFml::BarsRead(uint16_t period) const
{
    if (m_nLane < 0)
        return m_bars.GetCount() > 0 && m_bars.GetCycle() == period ? &m_bars : nullptr;
    // Asks the list for its cycle, since a source may have set another one than the period it was
    // asked for.
    for (const auto& [loaded, list] : m_lanes[size_t(m_nLane)].bars)
        if (list->GetCount() > 0 && list->GetCycle() == period)
            return list.get();
    return nullptr;
}

void CPerformScreenFml::TestSecurities(std::span<CSecurities* const> securities, SScreenOutcome* outcomes)
{
    if (!m_prepared) {
        CScreenSecurities::TestSecurities(securities, outcomes);
        return;
    }
    // The outcome is copied within the callback, before the next lane's test overwrites the
    // members.
    TestTogether(securities, [&](size_t k) {
        SScreenOutcome& out = outcomes[k];
        out.hit = TestSecurity();
        out.resultTime = m_dwResultTime;
        out.resultBars = m_dwResultBars;
        out.matchDegree = m_fMatchDegree;
        out.error = m_dwLastError;
    });
}
