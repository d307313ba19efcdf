#include "analysis/StarFieldCalc.h"

#include "analysis/BlkAnaObj.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/FormulaColumnRun.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/ini/GlobalObjects.h"
#include "marketdata/BarList.h"
#include "platform/text/Format.h"
#include "screening/Condition.h"
#include "securities/FieldIds.h"
#include "securities/FieldItemTables.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

// Realtime fields of the securities kind's axes 0..6.
constexpr uint32_t kSecAxisFields[] = {16, 17, 18, 42, 44, 54, 51};

float RealField(CSecurities& s, uint32_t field)
{
    float v = kStarMissing;
    return s.GetRealField(field, v) ? v : kStarMissing;
}

// The value of a quote or finance axis, read on the GUI thread; previous
// when the axis names no field.
float FieldValue(CSecurities& s, uint16_t kind, uint16_t quoteIndex, uint16_t financeIndex, float previous)
{
    if (kind <= STAR_SEC_VOLUME_RATIO)
        return RealField(s, kSecAxisFields[kind]);
    switch (kind) {
    case STAR_SEC_FLOAT_SHARES: return s.GetFloatShares();
    case STAR_SEC_TOTAL_SHARES: return s.GetBaseInfoField(kTotalSharesField);
    case STAR_SEC_QUOTE_FIELD: {
        const uint32_t field = DynaInfoItemToFieldId(int(quoteIndex) + 3);
        return field ? RealField(s, field) : previous;
    }
    case STAR_SEC_FINANCE:
        return financeIndex < kFinanceValueFieldCount ? s.GetBaseInfoField(kFinanceValueFirstField + financeIndex) : previous;
    default: return previous;
    }
}

// The progress of one run: the workers' steps added up and told one at a time.
class CStarProgress {
public:
    CStarProgress(size_t total, const std::function<void(size_t, size_t)>& tell) : m_total(total), m_tell(tell) {}
    void Step(size_t count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done += count;
        if (m_tell)
            m_tell(m_done, m_total);
    }

private:
    std::mutex m_mutex;
    size_t m_done = 0;
    const size_t m_total;
    const std::function<void(size_t, size_t)>& m_tell;
};

void RunFormulaAxis(const SStarCalcJob& job, const SStarAxisJob& axis, std::vector<float>& values,
                    const std::atomic<bool>* stop, CStarProgress& progress)
{
    IFormulaBinding* binding = GetFormulaBinding();
    SMarketRunOptions options;
    options.threads = 1; // each worker runs its own chunk
    options.params = axis.params;
    options.stop = stop;
    // Each worker takes a chunk, loads its bars and runs the formula over
    // them: loading is most of the work, so it is spread too, and the bars of
    // a whole market never sit in memory at once.
    constexpr size_t kChunk = 32;
    const size_t count = job.securities.size();
    std::atomic<size_t> next{0};
    RunOnWorkerThreads(ChooseWorkerThreadCount(job.threads, count, kChunk), [&](int) {
        for (;;) {
            const size_t from = next.fetch_add(kChunk);
            if (from >= count || (stop && stop->load()))
                break;
            const size_t to = std::min(count, from + kChunk);
            std::vector<SMarketRunItem> items;
            std::vector<size_t> points;
            std::vector<std::unique_ptr<SHisDataList>> loaded;
            for (size_t i = from; i < to; ++i) {
                CSecurities* s = job.securities[i];
                values[i] = kStarMissing;
                loaded.push_back(std::make_unique<SHisDataList>());
                if (!s || !binding || !binding->LoadBars(*s, axis.period, false, *loaded.back())) {
                    progress.Step(1);
                    continue;
                }
                items.push_back({s, loaded.back().get(), axis.period});
                points.push_back(i);
            }
            RunFormulaOverMarket(axis.formula.get(), items, options,
                                 [&](size_t i, const CActionPerformer& p, int error) {
                                     values[points[i]] = error == 0 ? CalcFormulaValue(p, axis.line) : kStarMissing;
                                     progress.Step(1);
                                 });
        }
    });
}

// The one item of a blocks axis, added to analysis; false when the axis has
// nothing to compute (no standard item of the kind, no formula, a field no
// quote or finance index names, an item that does not compile).
bool AddBlockAxisItem(CBlkAnaObj& analysis, const CStarFieldObj& definition, int a, const CFormulaTree* tree)
{
    const uint16_t kind = definition.AxisKind(a);
    if (kind < STAR_BLK_FORMULA) {
        const CBlkAnaItem* standard = g_blkAnaObj ? g_blkAnaObj->GetItem(kind) : nullptr;
        if (!standard)
            return false;
        CBlkAnaItem* item = analysis.AddItem();
        item->CopyFrom(*standard);
        item->m_pOwner = &analysis;
        return analysis.CompileItems();
    }
    std::string expression;
    if (kind == STAR_BLK_QUOTE_FIELD) {
        const int n = int(definition.AxisQuoteIndex(a)) + 3;
        if (!DynaInfoItemToFieldId(n))
            return false;
        expression = Format("DYNAINFO(%d)", n);
    } else if (kind == STAR_BLK_FINANCE) {
        // FINANCE2(n) reads finance field 450 + n for n 3..34: the fields 453..484
        // the finance index names (FINANCE's own numbering skips some of them).
        if (definition.AxisFinanceIndex(a) >= kFinanceValueFieldCount)
            return false;
        expression = Format("FINANCE2(%d)", int(definition.AxisFinanceIndex(a)) + 3);
    } else if (kind != STAR_BLK_FORMULA) {
        return false;
    }
    CBlkAnaItem* item = analysis.AddItem();
    item->m_wAggregation = definition.AxisStatistic(a);
    if (kind != STAR_BLK_FORMULA) {
        item->m_strCaption = definition.GetAxisCaption(a);
        item->m_strExpression = expression;
        return analysis.CompileItems();
    }
    const CCondition& c = definition.AxisCondition(a);
    const CFormulaObject* formula = IsFormulaConditionKind(c.m_nKind) ? c.FindSource(tree) : nullptr;
    if (!formula)
        return false;
    // The item runs a copy of the compiled formula (its parameter names and
    // code) with the condition's values, period and output line: nothing is
    // compiled again, so a formula whose source is locked runs as well.
    item->m_strCaption = c.m_strName;
    item->m_strExpression = formula->m_strSource;
    item->m_wCycle = c.m_wPeriod;
    item->m_wLine = c.m_test.m_wLineIndex;
    const int count = std::clamp(c.m_nParamCount, 0, std::min(kConditionParamCount, CBlkAnaItem::kMaxParams));
    item->m_nParamCount = uint32_t(count);
    std::copy(c.m_fParams, c.m_fParams + count, item->m_arrParams.begin());
    CIndiAnaysisFormula* copy = item->GetOrCreateFormula();
    copy->CopyFrom(*formula);
    return !copy->DecryptOperand().empty();
}

void MakeBlocksJob(const CStarFieldObj& definition, SStarCalcJob& job, const CFormulaTree* tree)
{
    job.blocks.reserve(definition.m_points.size());
    for (const SStarPoint& p : definition.m_points)
        job.blocks.push_back(p.block);
    if (job.blocks.empty())
        return;
    // The blocks as they are now: the worker reads these, never the blocks.
    const std::vector<SBlkAnaBlock> snapshots = SnapshotBlkAnaBlocks(job.blocks);
    for (int a = 0; a < 2; ++a) {
        SStarAxisJob& axis = job.axes[a];
        for (const SStarPoint& p : definition.m_points)
            axis.values.push_back(a == 0 ? p.x : p.y);
        auto analysis = std::make_shared<CBlkAnaObj>();
        if (!AddBlockAxisItem(*analysis, definition, a, tree))
            continue; // the axis and its range stay
        analysis->SetBlocks(snapshots);
        axis.blocks = std::move(analysis);
        axis.computed = true;
    }
}

// One blocks axis on the worker; false when it computed nothing (busy set
// when the lock was held).
bool RunBlocksAxis(const SStarCalcJob& job, const SStarAxisJob& axis, std::vector<float>& values,
                   std::vector<std::string>& texts, const std::atomic<bool>* stop, CStarProgress& progress,
                   bool& busy)
{
    CBlkAnaObj& analysis = *axis.blocks;
    analysis.m_nThreads = job.threads;
    // The analysis goes on while its flag is set; the run's stop clears it
    // at the next chunk of securities.
    std::atomic<bool> running{!(stop && stop->load())};
    SBlkAnaProgress steps;
    steps.step = [&](int count) {
        progress.Step(size_t(std::max(count, 0)));
        if (stop && stop->load())
            running.store(false);
    };
    bool skipped = false;
    const bool ok = analysis.TryCalculateLocked(&running, &steps, 0, analysis.GetCount() - 1, true, &skipped);
    busy = busy || skipped;
    const auto& rows = analysis.Rows();
    if (!ok || rows.size() != job.blocks.size())
        return false;
    texts.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const float v = rows[i]->values[0];
        values[i] = IsBlkAnaNoValue(v) ? kStarMissing : v;
        texts[i] = rows[i]->riseText;
    }
    return true;
}

} // namespace

SStarCalcJob MakeStarCalcJob(const CStarFieldObj& definition, uint64_t generation, const CFormulaTree* tree)
{
    SStarCalcJob job;
    job.generation = generation;
    job.pointKind = definition.m_wPointKind;
    if (definition.m_wPointKind == STAR_POINTS_BLOCKS) {
        MakeBlocksJob(definition, job, tree);
        return job;
    }
    if (definition.m_wPointKind != STAR_POINTS_SECURITIES)
        return job;
    job.securities.reserve(definition.m_points.size());
    for (const SStarPoint& p : definition.m_points)
        job.securities.push_back(p.security);
    for (int a = 0; a < 2; ++a) {
        SStarAxisJob& axis = job.axes[a];
        const uint16_t kind = definition.AxisKind(a);
        if (kind > STAR_SEC_FINANCE)
            continue;
        axis.values.reserve(definition.m_points.size());
        for (const SStarPoint& p : definition.m_points)
            axis.values.push_back(a == 0 ? p.x : p.y);
        if (kind == STAR_SEC_FORMULA) {
            const CCondition& c = definition.AxisCondition(a);
            const CFormulaObject* formula = IsFormulaConditionKind(c.m_nKind) ? c.FindSource(tree) : nullptr;
            if (!formula)
                continue; // no formula: the axis and its range stay
            axis.formula = CopyFormulaForRun(*formula);
            const int count = std::clamp(c.m_nParamCount, 0, kConditionParamCount);
            axis.params.assign(c.m_fParams, c.m_fParams + count);
            axis.line = c.m_test.m_wLineIndex;
            axis.period = c.m_wPeriod;
            axis.computed = axis.formula != nullptr;
            continue;
        }
        for (size_t i = 0; i < definition.m_points.size(); ++i)
            if (CSecurities* s = definition.m_points[i].security)
                axis.values[i] = FieldValue(*s, kind, definition.AxisQuoteIndex(a), definition.AxisFinanceIndex(a),
                                            axis.values[i]);
        axis.computed = true;
    }
    return job;
}

SStarCalcResult RunStarCalcJob(const SStarCalcJob& job, const std::atomic<bool>* stop,
                               const std::function<void(size_t, size_t)>& progress)
{
    SStarCalcResult result;
    result.generation = job.generation;
    result.pointKind = job.pointKind;
    result.securities = job.securities;
    result.blocks = job.blocks;
    const size_t points = job.pointKind == STAR_POINTS_BLOCKS ? job.blocks.size() : job.securities.size();
    size_t total = 0;
    for (const SStarAxisJob& axis : job.axes) {
        if (axis.computed && axis.formula)
            total += job.securities.size();
        if (axis.computed && axis.blocks)
            total += axis.blocks->Records().size();
    }
    CStarProgress steps(total, progress);
    for (int a = 0; a < 2; ++a) {
        const SStarAxisJob& axis = job.axes[a];
        result.computed[a] = axis.computed;
        result.values[a] = axis.values;
        result.values[a].resize(points, kStarMissing);
        if (axis.computed && axis.formula)
            RunFormulaAxis(job, axis, result.values[a], stop, steps);
        if (axis.computed && axis.blocks && !result.busy)
            result.computed[a] = RunBlocksAxis(job, axis, result.values[a], result.texts, stop, steps, result.busy);
    }
    result.stopped = stop && stop->load();
    return result;
}

bool ApplyStarCalcResult(CStarFieldObj& definition, const SStarCalcResult& result)
{
    if (result.stopped || result.busy || result.pointKind != definition.m_wPointKind)
        return false;
    const bool blocks = result.pointKind == STAR_POINTS_BLOCKS;
    if ((blocks ? result.blocks.size() : result.securities.size()) != definition.m_points.size())
        return false;
    for (size_t i = 0; i < definition.m_points.size(); ++i)
        if (blocks ? definition.m_points[i].block != result.blocks[i]
                   : definition.m_points[i].security != result.securities[i])
            return false;
    if (result.texts.size() == definition.m_points.size())
        for (size_t i = 0; i < definition.m_points.size(); ++i)
            definition.m_points[i].text = result.texts[i];
    for (int a = 0; a < 2; ++a) {
        if (!result.computed[a] || result.values[a].size() != definition.m_points.size())
            continue;
        for (size_t i = 0; i < definition.m_points.size(); ++i)
            (a == 0 ? definition.m_points[i].x : definition.m_points[i].y) = result.values[a][i];
        TakeStarAxisRange(result.values[a], definition.AxisMaximum(a), definition.AxisMinimum(a));
    }
    return true;
}

// ---- the calculator ---------------------------------------------------------------

struct CStarFieldCalculator::Shared {
    CStarFieldCalculator* owner = nullptr;
    std::atomic<bool> stop{false};
};

CStarFieldCalculator::CStarFieldCalculator(Post post) : m_post(std::move(post)), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

CStarFieldCalculator::~CStarFieldCalculator()
{
    m_shared->stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    // A result posted but not yet run finds no owner and is dropped.
    m_shared.reset();
}

void CStarFieldCalculator::Request(SStarCalcJob job, bool replace)
{
    if (!m_running) {
        Start(std::move(job));
        return;
    }
    if (replace) {
        m_shared->stop.store(true);
        m_dropRunning = true;
    }
    m_pending = std::move(job);
}

void CStarFieldCalculator::Cancel()
{
    m_pending.reset();
    if (m_running) {
        m_shared->stop.store(true);
        m_dropRunning = true;
    }
}

void CStarFieldCalculator::Start(SStarCalcJob job)
{
    if (m_thread.joinable())
        m_thread.join();
    m_shared->stop.store(false);
    m_running = true;
    m_dropRunning = false;
    const uint64_t serial = ++m_serial;
    std::weak_ptr<Shared> weak = m_shared;
    Post post = m_post;
    m_thread = std::thread([weak, post, serial, job = std::move(job), shared = m_shared.get()]() {
        size_t lastPercent = 0;
        auto progress = [&](size_t done, size_t total) {
            // A hundred steps at most reach the owner's queue, not one per security.
            const size_t percent = total ? done * 100 / total : 100;
            if (percent == lastPercent && done != total)
                return;
            lastPercent = percent;
            post([weak, done, total] {
                if (auto s = weak.lock(); s && s->owner->onProgress && s->owner->m_running)
                    s->owner->onProgress(done, total);
            });
        };
        auto result = std::make_shared<SStarCalcResult>(RunStarCalcJob(job, &shared->stop, progress));
        post([weak, serial, result] {
            if (auto s = weak.lock())
                s->owner->Finished(serial, std::move(*result));
        });
    });
}

void CStarFieldCalculator::Finished(uint64_t serial, SStarCalcResult result)
{
    if (serial != m_serial || !m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    const bool drop = m_dropRunning;
    m_dropRunning = false;
    if (m_pending) {
        SStarCalcJob next = std::move(*m_pending);
        m_pending.reset();
        Start(std::move(next));
    }
    if (!drop && !result.stopped && onResult)
        onResult(result);
}
