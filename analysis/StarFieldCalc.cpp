#include "analysis/StarFieldCalc.h"

#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/FormulaColumnRun.h"
#include "marketdata/BarList.h"
#include "screening/Condition.h"
#include "securities/FieldItemTables.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

// Realtime fields of the securities kind's axes 0..6.
constexpr uint32_t kSecAxisFields[] = {16, 17, 18, 42, 44, 54, 51};
constexpr uint32_t kTotalSharesField = 412;
constexpr uint32_t kFinanceFirstField = 453;
constexpr uint16_t kFinanceFieldCount = 32;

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
        return financeIndex < kFinanceFieldCount ? s.GetBaseInfoField(kFinanceFirstField + financeIndex) : previous;
    default: return previous;
    }
}

void RunFormulaAxis(const SStarCalcJob& job, const SStarAxisJob& axis, std::vector<float>& values,
                    const std::atomic<bool>* stop, std::atomic<size_t>& done, size_t total,
                    const std::function<void(size_t, size_t)>& progress)
{
    IFormulaBinding* binding = GetFormulaBinding();
    SMarketRunOptions options;
    options.params = axis.params;
    options.stop = stop;
    // A chunk at a time, so the bars of a whole market never sit in memory at once.
    constexpr size_t kChunk = 256;
    const size_t count = job.securities.size();
    for (size_t from = 0; from < count && !(stop && stop->load()); from += kChunk) {
        const size_t to = std::min(count, from + kChunk);
        std::vector<SMarketRunItem> items;
        std::vector<size_t> points;
        std::vector<std::unique_ptr<SHisDataList>> loaded;
        for (size_t i = from; i < to; ++i) {
            CSecurities* s = job.securities[i];
            values[i] = kStarMissing;
            loaded.push_back(std::make_unique<SHisDataList>());
            if (!s || !binding || !binding->LoadBars(*s, axis.period, false, *loaded.back())) {
                const size_t n = done.fetch_add(1) + 1;
                if (progress)
                    progress(n, total);
                continue;
            }
            items.push_back({s, loaded.back().get(), axis.period});
            points.push_back(i);
        }
        RunFormulaOverMarket(axis.formula.get(), items, options, [&](size_t i, const CActionPerformer& p, int error) {
            values[points[i]] = error == 0 ? CalcFormulaValue(p, axis.line) : kStarMissing;
            const size_t n = done.fetch_add(1) + 1;
            if (progress)
                progress(n, total);
        });
    }
}

} // namespace

SStarCalcJob MakeStarCalcJob(const CStarFieldObj& definition, uint64_t generation, const CFormulaTree* tree)
{
    SStarCalcJob job;
    job.generation = generation;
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
    result.securities = job.securities;
    size_t total = 0;
    for (const SStarAxisJob& axis : job.axes)
        if (axis.computed && axis.formula)
            total += job.securities.size();
    std::atomic<size_t> done{0};
    for (int a = 0; a < 2; ++a) {
        const SStarAxisJob& axis = job.axes[a];
        result.computed[a] = axis.computed;
        result.values[a] = axis.values;
        result.values[a].resize(job.securities.size(), kStarMissing);
        if (axis.computed && axis.formula)
            RunFormulaAxis(job, axis, result.values[a], stop, done, total, progress);
    }
    result.stopped = stop && stop->load();
    return result;
}

bool ApplyStarCalcResult(CStarFieldObj& definition, const SStarCalcResult& result)
{
    if (result.stopped || result.securities.size() != definition.m_points.size())
        return false;
    for (size_t i = 0; i < result.securities.size(); ++i)
        if (definition.m_points[i].security != result.securities[i])
            return false;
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
