/*
 * Finds the bars of a set of securities where the locate condition holds and gathers statistics on
 * the days around them. RunPasses looks up the formulas, hands the securities to worker threads
 * and merges what they gave; EvaluateSecurity handles one security on one thread and writes only
 * to that security's SecurityResult. The price pass yields the located times that the indicator
 * and condition passes need, so these run behind it or take the points of an earlier run from
 * m_arrPoints. m_nRunning must be nonzero before a run starts, since zero means stop. The
 * remaining code copies, stores and reads back the definition.
 */
#include "analysis/LocateAnaObj.h"

#include "analysis/LocateRows.h"
#include "analysis/ValueLines.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/DataObjArr.h"
#include "formula/core/FormulaLanguage.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/objmodel/QVObject.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/PathUtil.h"
#include "marketdata/BarList.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "screening/ConditionEvaluation.h"
#include "screening/SecurityVectors.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <map>

// What one security gave, merged in range order after the threads are done.
struct CLocateAnaObj::SecurityResult {
    std::vector<uint32_t> times; // the located points, found or given
    // Rows lie end to end, 2N + 1 floats each: with N = 20, two points give 82 floats. priceRows
    // has one row per time; indicatorRows can have fewer, as points without a row there are left
    // out.
    std::vector<float> priceRows, indicatorRows;
    // Either empty or 2N + 1 long, which is why the merge loops over the size of totals.
    std::vector<uint32_t> totals, hits;
    std::unique_ptr<CDataObjArr> indicatorLine, conditionFlags;
};

// One condition as a run uses it: found once, before the threads start.
struct CLocateAnaObj::Pass {
    const CCondition* condition = nullptr;
    // Null switches the pass off for every security.
    CFormulaObject* formula = nullptr;
    bool readsQuotes = false;
};

namespace {

// Also the index into the passes and wanted arrays of RunPasses, whose initializers follow this
// order.
enum PassIndex : int { PASS_PRICE = 0, PASS_INDICATOR = 1, PASS_CONDITION = 2, PASS_COUNT = 3 };

// Binds, runs over the bars and leaves the output lines in run. False on an error.
bool RunOver(CActionPerformer& run, CSecurities& security, SHisDataList& bars)
{
    // The bars are only borrowed: the caller has to detach them before its list goes out of scope.
    run.SetSecurity(&security, CYCLE_DAY, 0, 0);
    run.SetDataList(&bars);
    return run.Run() == 0;
}

// 1 into flags first..last where the condition holds; flags were zeroed.
void MarkFlags(const CCondition& condition, CActionPerformer& run, int lineCount, int n, int first, int last,
               std::vector<int>& flags)
{
    // An unusable line becomes null instead of being left out, so the condition's line index still
    // fits.
    std::vector<CFormulaResultObj*> lines;
    for (int i = 0; i < lineCount; ++i) {
        CFormulaResultObj* line = run.GetOutputLine(i);
        const bool usable = line && (line->m_wKind != FML_LINE_VALUES || IsValueLine(line, n));
        lines.push_back(usable ? line : nullptr);
    }
    if (condition.m_nKind == COND_KIND_INDICATOR) {
        const int k = condition.m_test.m_wLineIndex;
        // A stored line index past the formula's outputs gives null here, and nothing is marked.
        const CFormulaResultObj* line = k < lineCount ? lines[size_t(k)] : nullptr;
        if (!IsValueLine(line, n) || line->m_pValues->GetFirstValid() < 0)
            return;
        // Bars before the line's first valid value are skipped: with first = 10 and a first valid
        // index of 33, evaluation begins at 33, and nothing is marked if last is below that.
        const int from = std::max(first, line->m_pValues->GetFirstValid());
        if (from <= last)
            EvaluateConditionSeries(condition.m_test, flags.data(), line->m_pValues.get(), from, last, lineCount,
                                    lines.data(), 0, 0);
    } else if (condition.m_nKind == COND_KIND_SCREENING) {
        // A screening formula is judged by its first output line alone.
        if (!lines.empty() && IsValueLine(lines[0], n))
            MarkConditionBars(flags.data(), lines[0]->m_pValues.get(), first, last, 0, 0);
    }
}

int LineCount(const CFormulaObject* formula)
{
    return int(formula->Outputs().size());
}

} // namespace

CLocateAnaObj::CLocateAnaObj()
{
    m_wKindId = QVKIND_LOCATEANA;
    m_bVersioned = 0;
    m_priceBlock.Reset();
    m_indicatorBlock.Reset();
}

CLocateAnaObj::~CLocateAnaObj() = default;

// m_bOwnFormulas and m_ownFormulas are not copied, so a new object looks formulas up in the tree
// until TakeFormulaCopies is called on it, after this copy. Tree, list and securities are shared
// by pointer and must outlive the object.
void CLocateAnaObj::CopyDefinition(const CLocateAnaObj& other)
{
    m_arrRange = other.m_arrRange;
    m_locateCondition = other.m_locateCondition;
    m_indicatorCondition = other.m_indicatorCondition;
    m_secondCondition = other.m_secondCondition;
    m_dwStartDate = other.m_dwStartDate;
    m_dwEndDate = other.m_dwEndDate;
    m_nDays = other.m_nDays;
    m_loader = other.m_loader;
    m_pTree = other.m_pTree;
    m_pList = other.m_pList;
    m_strFolder = other.m_strFolder;
    m_nThreads = other.m_nThreads;
}

// Copies are matched by the address of the condition, not by its content, so only the three
// members get them. A condition held elsewhere, such as the locals in Serialize, is looked up in
// the tree even after TakeFormulaCopies.
CFormulaObject* CLocateAnaObj::FormulaOf(const CCondition& condition) const
{
    if (condition.m_nKind != COND_KIND_INDICATOR && condition.m_nKind != COND_KIND_SCREENING)
        return nullptr;
    if (m_bOwnFormulas) {
        const CCondition* own[] = {&m_locateCondition, &m_indicatorCondition, &m_secondCondition};
        for (int k = 0; k < 3; ++k)
            if (own[k] == &condition)
                return m_ownFormulas[k].get();
    }
    return condition.FindSource(m_pTree);
}

void CLocateAnaObj::TakeFormulaCopies()
{
    // Switched off first, so that FormulaOf goes to the tree and not to copies taken earlier.
    m_bOwnFormulas = false;
    const CCondition* own[] = {&m_locateCondition, &m_indicatorCondition, &m_secondCondition};
    for (int k = 0; k < 3; ++k) {
        CFormulaObject* formula = FormulaOf(*own[k]);
        m_ownFormulas[k] = formula ? CopyFormulaForRun(*formula) : nullptr;
    }
    // Set even when a copy is null: that condition then counts as having no formula, and the tree
    // is not asked again.
    m_bOwnFormulas = true;
}

void CLocateAnaObj::ClearSeriesCache(int which, int count)
{
    auto& cache = which == 1 ? m_arrIndicatorCache : m_arrConditionCache;
    // Clearing before the resize frees the old series and makes every slot start null.
    cache.clear();
    if (count > 0)
        cache.resize(size_t(count));
}

// A set loader replaces the binding altogether: when it fails, the binding is not tried. With
// neither of them the result is false.
bool CLocateAnaObj::LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) const
{
    bool loaded = false;
    if (m_loader) {
        loaded = m_loader(security, period, out);
    } else if (IFormulaBinding* binding = GetFormulaBinding()) {
        loaded = binding->LoadBars(security, period, false, out);
    }
    if (loaded && out.GetCycle() == 0)
        out.SetCycle(period);
    // A list without bars counts as a failure, so the passes need no check for an empty one.
    return loaded && out.GetCount() > 0;
}

// Running the passes together lets the points of each security feed its other two passes directly,
// without going through m_arrPoints. Progress returns to 0 of 0 whether the run completed or was
// stopped.
int CLocateAnaObj::Calculate()
{
    const int result = RunPasses(true, true, true);
    m_nProgressTotal = 0;
    m_nProgressDone = 0;
    return result;
}

// Works on the m_arrPoints of an earlier price pass. If there are none, the pass still completes,
// with an empty block.
int CLocateAnaObj::CalcIndicatorStat()
{
    return RunPasses(false, true, false);
}

int CLocateAnaObj::CalcConditionStat()
{
    return RunPasses(false, false, true);
}

// Runs on a worker thread: it reads the object and writes only to out, so securities need no locks
// between them. The price pass has to come first because it fills out.times; in a run without it,
// RunPasses has filled them beforehand.
void CLocateAnaObj::EvaluateSecurity(size_t s, Pass* passes, SecurityResult& out) const
{
    CSecurities* security = m_arrRange[s];
    if (!security)
        return;
    const int n = m_nDays, columns = 2 * n + 1;
    // Each period's bars once for the security, shared by the passes.
    std::map<uint16_t, SHisDataList> loaded;
    // Remembers failures too, so a period that cannot be loaded is tried once per security.
    std::map<uint16_t, bool> ok;
    const auto bars = [&](uint16_t period) -> SHisDataList* {
        auto it = ok.find(period);
        if (it == ok.end())
            it = ok.emplace(period, LoadBars(*security, period, loaded[period])).first;
        // Inserting into a std::map leaves pointers to its other entries valid, so list and days
        // can be held at the same time.
        return it->second ? &loaded[period] : nullptr;
    };
    const auto span = [&](const SHisDataList& list, int& first, int& last) {
        first = list.FindTime(m_dwStartDate, false, 0);
        last = list.FindTime(m_dwEndDate, false, 1);
    };
    std::vector<int> flags;

    if (Pass& p = passes[PASS_PRICE]; p.formula && p.readsQuotes) {
        const uint16_t period = p.condition->m_wPeriod;
        SHisDataList* list = bars(period);
        // Price rows are built from daily closes, so located bars of any other period need the day
        // bars as well.
        SHisDataList* days = period == CYCLE_DAY ? list : bars(CYCLE_DAY);
        int first = -1, last = -1;
        if (list && days)
            span(*list, first, last);
        PooledPerformer run = TakePooledPerformerScoped();
        run->SetFormula(p.formula);
        // The smaller count wins: a condition storing 5 values for a formula that declares 3
        // passes 3.
        run->SetParamValues(std::min(p.condition->m_nParamCount, p.formula->GetParamCount()), p.condition->m_fParams);
        if (list && days && first >= 0 && first < last && RunOver(*run, *security, *list)) {
            const int count = list->GetCount();
            flags.assign(size_t(count), 0);
            MarkFlags(*p.condition, *run, LineCount(p.formula), count, first, last, flags);
            std::vector<float> row(static_cast<size_t>(columns));
            // Ends one short of the last bar because LocatedDayIndex looks at bar j + 1: with 100
            // bars, j reaches 98 at most.
            for (int j = first; j <= std::min(last, count - 2); ++j) {
                if (!flags[size_t(j)])
                    continue;
                const int d = LocatedDayIndex(*list, j, *days, period);
                // A point without a price row is dropped here, so the later passes do not see it
                // either.
                if (d < 0 || !LocatePriceRow(*days, d, n, row.data()))
                    continue;
                // The time is kept and not the index, since the other passes may run over bars of
                // another period.
                out.times.push_back(list->GetTimeAt(j));
                out.priceRows.insert(out.priceRows.end(), row.begin(), row.end());
            }
        }
        // The bars live only as long as this call while the performer is pooled, so it is detached
        // from them, the binding and the formula on every path, also when the run failed or was
        // skipped.
        run->SetDataList(nullptr);
        run->ReleaseBinding();
        run->SetFormula(nullptr);
    }

    if (Pass& p = passes[PASS_INDICATOR]; p.formula && p.readsQuotes && !out.times.empty()) {
        SHisDataList* list = bars(p.condition->m_wPeriod);
        int first = -1, last = -1;
        if (list)
            span(*list, first, last);
        PooledPerformer run = TakePooledPerformerScoped();
        run->SetFormula(p.formula);
        run->SetParamValues(std::min(p.condition->m_nParamCount, p.formula->GetParamCount()), p.condition->m_fParams);
        const int k = p.condition->m_test.m_wLineIndex;
        if (list && first >= 0 && last >= first && RunOver(*run, *security, *list) && k < LineCount(p.formula)) {
            const CFormulaResultObj* line = run->GetOutputLine(k);
            // The whole line is copied for the cache while the run is still bound, even if no
            // point gets a row from it.
            if (line && line->m_pValues)
                out.indicatorLine = std::make_unique<CDataObjArr>(*line->m_pValues);
            const int count = list->GetCount();
            if (IsValueLine(line, count) && line->m_pValues->GetFirstValid() >= 0) {
                const int from = std::max(first, line->m_pValues->GetFirstValid());
                std::vector<float> row(static_cast<size_t>(columns));
                for (uint32_t time : out.times) {
                    if (from >= last)
                        break;
                    // Maps the located time to the last indicator bar at or before it, as the two
                    // periods may differ.
                    const int i = list->FindTime(time, false, 1);
                    if (LocateIndicatorRow(*line->m_pValues, from, i, n, row.data()))
                        out.indicatorRows.insert(out.indicatorRows.end(), row.begin(), row.end());
                }
            }
        }
        run->SetDataList(nullptr);
        run->ReleaseBinding();
        run->SetFormula(nullptr);
    }

    if (Pass& p = passes[PASS_CONDITION]; p.formula && p.readsQuotes && !out.times.empty()) {
        SHisDataList* list = bars(p.condition->m_wPeriod);
        int first = -1, last = -1;
        if (list)
            span(*list, first, last);
        PooledPerformer run = TakePooledPerformerScoped();
        run->SetFormula(p.formula);
        run->SetParamValues(std::min(p.condition->m_nParamCount, p.formula->GetParamCount()), p.condition->m_fParams);
        if (list && first >= 0 && last >= first && RunOver(*run, *security, *list)) {
            const int count = list->GetCount();
            flags.assign(size_t(count), 0);
            MarkFlags(*p.condition, *run, LineCount(p.formula), count, first, last, flags);
            // The flags of the whole history are kept as floats, one per bar, for the condition
            // cache.
            out.conditionFlags = std::make_unique<CDataObjArr>(count, 0);
            for (int b = 0; b < count; ++b)
                (*out.conditionFlags)[b] = float(flags[size_t(b)]);
            out.totals.assign(size_t(columns), 0);
            out.hits.assign(size_t(columns), 0);
            // Each point adds its own window, so a bar close to two points is counted for both, at
            // a different offset each time.
            for (uint32_t time : out.times)
                CountLocateCondition(flags.data(), count, list->FindTime(time, false, 1), n, out.totals.data(),
                                     out.hits.data());
        }
        run->SetDataList(nullptr);
        run->ReleaseBinding();
        run->SetFormula(nullptr);
    }
}

// Works in stages: look up formulas and lower the done flags, evaluate the securities on threads,
// merge in range order, fill the statistics. The result is the running flag, so a run with nothing
// to do still gives 1 while that flag is 1; the done flags tell which results were filled.
int CLocateAnaObj::RunPasses(bool price, bool indicator, bool condition)
{
    const size_t count = m_arrRange.size();
    const int n = m_nDays;
    Pass passes[PASS_COUNT];
    passes[PASS_PRICE].condition = &m_locateCondition;
    passes[PASS_INDICATOR].condition = &m_indicatorCondition;
    passes[PASS_CONDITION].condition = &m_secondCondition;
    const bool wanted[PASS_COUNT] = {price, indicator, condition};
    for (int k = 0; k < PASS_COUNT; ++k)
        if (wanted[k])
            passes[k].formula = FormulaOf(*passes[k].condition);
    // The tables hold at most 200 days each side.
    const bool usable = count > 0 && n >= 1 && n <= kLocateMaxDays;
    const bool doPrice = price && usable && passes[PASS_PRICE].formula;
    const bool doIndicator = indicator && usable && passes[PASS_INDICATOR].formula;
    const bool doCondition = condition && usable && passes[PASS_CONDITION].formula;
    // Lowered before any work, so a run that ends early does not leave a flag standing for older
    // results.
    if (price)
        m_bPriceDone = 0;
    if (indicator)
        m_bIndicatorDone = 0;
    if (condition)
        m_bConditionDone = 0;
    if (price && !doPrice) {
        // No located points can be found: nothing else is counted either.
        return m_nRunning.load();
    }
    // The threads look only at the pass entries, so a pass ruled out by the day count or an empty
    // range must lose its formula as well.
    if (!doPrice)
        passes[PASS_PRICE].formula = nullptr;
    if (!doIndicator)
        passes[PASS_INDICATOR].formula = nullptr;
    if (!doCondition)
        passes[PASS_CONDITION].formula = nullptr;
    for (Pass& p : passes) {
        if (!p.formula)
            continue;
        // Asked once here: the answer is cached in the formula, which the
        // threads then only read.
        PooledPerformer run = TakePooledPerformerScoped();
        run->SetFormula(p.formula);
        p.readsQuotes = run->HasCodeKind(0) != 0;
        run->SetFormula(nullptr);
    }

    const int steps = int(doPrice) + int(doIndicator) + int(doCondition);
    m_nProgressDone = 0;
    // One step per security and pass: 500 securities with three passes give 1500.
    m_nProgressTotal = int(std::min<size_t>(count * size_t(steps), INT32_MAX));

    std::vector<SecurityResult> results(count);
    if (!doPrice) {
        // The points of the last price pass, in range order.
        for (const LocatePoint& point : m_arrPoints) {
            const int s = FindPtrIndex(m_arrRange, point.m_pSecurity);
            // Points whose security is not in the range are ignored.
            if (s >= 0)
                results[size_t(s)].times.push_back(point.m_dwTime);
        }
    }
    // fetch_add gives each index to exactly one thread, so each results slot has a single writer.
    std::atomic<size_t> next{0};
    const int threads = ChooseWorkerThreadCount(m_nThreads, count, 4);
    RunOnWorkerThreads(threads, [&](int) {
        for (;;) {
            // Looked at between securities only: one already begun is finished before the stop
            // takes effect.
            if (m_nRunning.load() == 0)
                return;
            const size_t s = next.fetch_add(1);
            if (s >= count)
                return;
            EvaluateSecurity(s, passes, results[s]);
            // Added in full even if the security was null or had no bars, so that a completed run
            // reaches the total.
            m_nProgressDone += steps;
        }
    });

    const int columns = 2 * n + 1;
    // Old results are cleared for a stopped run too, which leaves the points found so far, empty
    // statistics and done flags at 0. The Reset is also needed because FillLocateStatBlock adds to
    // the bucket counts it finds.
    if (doPrice) {
        m_priceBlock.Reset();
        m_arrPoints.clear();
        m_arrPoints.reserve(1000);
        // Going by range index and not by finishing order makes the list independent of the thread
        // count.
        for (size_t s = 0; s < count; ++s)
            for (uint32_t time : results[s].times)
                m_arrPoints.push_back({m_arrRange[s], time});
    }
    if (doIndicator) {
        ClearSeriesCache(1, int(count));
        m_indicatorBlock.Reset();
    }
    if (doCondition) {
        ClearSeriesCache(0, int(count));
        std::fill(std::begin(m_nCondTotals), std::end(m_nCondTotals), 0u);
        std::fill(std::begin(m_nCondHits), std::end(m_nCondHits), 0u);
        std::fill(std::begin(m_fCondRatios), std::end(m_fCondRatios), 0.f);
        m_fMaxRatio = kLocateNoValue;
    }
    if (m_nRunning.load() == 0)
        return 0;

    std::vector<float> rows;
    if (doPrice) {
        for (const SecurityResult& r : results)
            rows.insert(rows.end(), r.priceRows.begin(), r.priceRows.end());
        FillLocateStatBlock(m_priceBlock, rows, n, LocateStatKind::Price);
        m_bPriceDone = 1;
    }
    if (doIndicator) {
        rows.clear();
        for (size_t s = 0; s < count; ++s) {
            rows.insert(rows.end(), results[s].indicatorRows.begin(), results[s].indicatorRows.end());
            // Stays null for a security that gave no line, so cache index and range index remain
            // equal.
            m_arrIndicatorCache[s] = std::move(results[s].indicatorLine);
        }
        FillLocateStatBlock(m_indicatorBlock, rows, n, LocateStatKind::Indicator);
        m_bIndicatorDone = 1;
    }
    if (doCondition) {
        for (size_t s = 0; s < count; ++s) {
            m_arrConditionCache[s] = std::move(results[s].conditionFlags);
            for (size_t c = 0; c < results[s].totals.size(); ++c) {
                m_nCondTotals[c] += results[s].totals[c];
                m_nCondHits[c] += results[s].hits[c];
            }
        }
        float maximum = 0;
        for (int c = 0; c < columns; ++c) {
            // An offset for which no point had a bar gives 0 instead of a division by zero; 3 hits
            // in 12 give 0.25.
            m_fCondRatios[c] = m_nCondTotals[c] ? float(double(m_nCondHits[c]) / m_nCondTotals[c]) : 0.f;
            maximum = std::max(maximum, m_fCondRatios[c]);
        }
        m_fMaxRatio = maximum;
        m_bConditionDone = 1;
    }
    return m_nRunning.load();
}

// The name is appended to m_strFolder, so "..", "a/b" and "a\b" are refused: they would lead to a
// place other than an entry of that folder.
bool CLocateAnaObj::IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           IsValidFileName(name) != 0;
}

// Fails without touching the disk until SetLocateFolder has given a folder.
BOOL CLocateAnaObj::LoadFromFile(const std::string& name)
{
    if (m_strFolder.empty() || !IsPlainFileName(name))
        return FALSE;
    return LoadFile(m_strFolder + "/" + name) ? TRUE : FALSE;
}

BOOL CLocateAnaObj::SaveToFile(const std::string& name)
{
    if (m_strFolder.empty() || !IsPlainFileName(name))
        return FALSE;
    return SaveFile(m_strFolder + "/" + name) ? TRUE : FALSE;
}

// The order in the archive is base data, header, start, end, N, the three conditions each behind a
// 0 or 1, then the securities. Storing and reading must change together.
void CLocateAnaObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    const CSecuritiesList* list = m_pList ? m_pList : CSecuritiesList::GetGlobal();
    CCondition* conditions[] = {&m_locateCondition, &m_indicatorCondition, &m_secondCondition};
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_dwStartDate << m_dwEndDate << uint32_t(m_nDays);
        for (CCondition* c : conditions) {
            // A condition whose formula is not found is stored as a lone 0, without its other
            // settings.
            const uint32_t has = FormulaOf(*c) ? 1 : 0;
            ar << has;
            if (has)
                c->Serialize(ar);
        }
        SerializeSecurityList(ar, m_arrRange, list);
        return;
    }
    if (!SerializeFileHeader(ar, true))
        return;
    // Read whole before anything is taken: a damaged file leaves the
    // definition as it was.
    uint32_t start = 0, end = 0, days = 0;
    ar >> start >> end >> days;
    // Compared unsigned, so a negative day count appears as a huge number and is refused too.
    if (days < uint32_t(kLocateMinDays) || days > uint32_t(kLocateMaxDays))
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    CCondition read[3];
    for (CCondition& c : read) {
        uint32_t has = 0;
        ar >> has;
        if (has > 1)
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        // Read even if its formula turns out to be gone, because the data behind it is reached
        // only by consuming it.
        if (has)
            c.Serialize(ar);
        // A formula no longer in the tree: a condition without formula.
        if (!has || !FormulaOf(c))
            c = CCondition();
    }
    std::vector<CSecurities*> range;
    SerializeSecurityList(ar, range, list);
    m_dwStartDate = start;
    m_dwEndDate = end;
    m_nDays = int32_t(days);
    for (int k = 0; k < 3; ++k)
        *conditions[k] = read[k];
    m_arrRange = std::move(range);
}
