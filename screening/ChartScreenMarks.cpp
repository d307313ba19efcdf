/*
 * Tests one condition on the bars a caller hands in and writes one mark per bar. The constructor
 * turns the request into a composite condition, gives it to the test object and records the
 * resulting terms. MarkBars then lends the bars to that test object through a CChartBars source,
 * runs the test, and has the hit times turned into marks. The test object is set up anew inside
 * each MarkBars call, so two calls on the same run must not overlap.
 */
#include "screening/ChartScreenMarks.h"

#include "foundation/ini/TimeLimits.h"
#include "formula/FormulaObject.h"
#include "screening/Condition.h"

#include <algorithm>

// The condition reads the chart's bars, as the chart shows them (adjusted,
// cut by a replay), so every hit lands on a bar of the chart.
class CChartScreenMarkRun::CChartBars : public IScreenBarSource {
public:
    CChartBars(const SDataList& bars, uint16_t cycle) : m_bars(bars), m_cycle(cycle) {}
    bool LoadBars(CSecurities&, uint16_t period, SHisDataList& out) override
    {
        // Bars of another period are refused, not converted: if the chart shows period 8, a
        // condition that asks for period 5 gets no bars from here.
        if (period != m_cycle)
            return false;
        std::vector<SHisData> copy;
        copy.reserve(size_t(m_bars.GetCount()));
        for (int i = 0; i < m_bars.GetCount(); ++i)
            copy.push_back(*static_cast<const SHisData*>(m_bars.GetAt(i)));
        out.Assign(std::move(copy));
        out.SetCycle(m_cycle);
        out.m_dwAdjustFlags = m_bars.m_dwAdjustFlags;
        return true;
    }

private:
    // Borrowed, so the list must outlive this source; MarkBars keeps the source on its stack for a
    // single run.
    const SDataList& m_bars;
    uint16_t m_cycle;
};

CChartScreenMarkRun::CChartScreenMarkRun(const SScreenMarkRequest& request, const CFormulaTree* tree)
{
    CComposeCondition condition;
    if (request.condition) {
        condition.Copy(request.condition);
    } else if (request.formula) {
        condition.SetFromFormula(request.formula, request.cycle);
        // SetFromFormula has already filled in the formula's defaults, which the request's values
        // now replace. The array must hold a value for each parameter of the formula, up to 16.
        if (CCondition* first = condition.GetFirstCondition(); first && request.params)
            first->SetParams(request.formula->GetParamCount(), request.params);
    }
    CCondition* first = condition.GetFirstCondition();
    if (!first)
        return;
    // A condition made from one formula follows the chart's period, the one period CChartBars
    // serves. A composite's conditions keep the periods they were stored with.
    if (condition.m_dwConditionKind != COND_KIND_COMPOSITE)
        first->m_wPeriod = request.cycle;
    // A negative target period leaves the test object's own holding period, direction and gain in
    // force; the terms below are read back from it and so report what is really used.
    if (request.targetPeriod >= 0) {
        m_test.m_nHoldBars = request.targetPeriod;
        m_test.m_wDirection = request.longShort > 0 ? 1 : 0;
        m_test.m_fTargetGain = request.targetProfit;
    }
    m_test.SetCondition(&condition, tree);
    m_terms.conditionKind = static_cast<uint16_t>(condition.m_dwConditionKind);
    m_terms.direction = m_test.m_wDirection;
    m_terms.targetPeriod = m_test.m_nHoldBars;
    m_terms.targetProfit = m_test.m_fTargetGain;
    m_terms.compositeName = condition.m_strName;
    if (m_terms.conditionKind != COND_KIND_COMPOSITE) {
        first->GetDescription(m_terms.conditionText, false, false, tree);
        // Formula-based conditions (kinds 0 and 1) name the group by their formula.
        if (first->m_nKind == COND_KIND_INDICATOR || first->m_nKind == COND_KIND_SCREENING) {
            m_terms.formula = first->FindSource(tree);
            m_terms.params.assign(first->m_fParams, first->m_fParams + std::clamp(first->m_nParamCount, 0, 16));
        }
    }
    m_valid = true;
}

CChartScreenMarkRun::~CChartScreenMarkRun() = default;

void CChartScreenMarkRun::MarkBars(CSecurities& security, uint16_t cycle, const SDataList& bars, float* marks)
{
    const int n = bars.GetCount();
    if (!marks || n < 1)
        return;
    // Cleared before the validity check, so a run without a condition still leaves defined marks,
    // all 0.
    std::fill(marks, marks + n, 0.0f);
    if (!m_valid)
        return;
    CChartBars source(bars, cycle);
    m_test.SetBarSource(&source);
    m_test.m_pSecurity = &security;
    m_test.m_bPeriodMode = 1;
    m_test.m_bLatestBar = 0;
    m_test.m_wTestPeriod = cycle;
    m_test.m_dwStartTime = uint32_t(GetDateOnly(bars.GetTimeAt(0)));
    m_test.m_dwEndTime = uint32_t(GetDayEnd(bars.GetTimeAt(n - 1)));
    m_test.TestSecurity();
    MarkSignalsOnBars(bars, m_test.HitTimes(), m_test.Settings(), marks);
    // The source is a local and the security belongs to the caller, so the test object, which
    // lives on, must not keep pointers to either.
    m_test.m_bars.Clear();
    m_test.SetBarSource(nullptr);
    m_test.m_pSecurity = nullptr;
}

std::unique_ptr<IScreenMarkRun> MakeChartScreenMarkRun(const SScreenMarkRequest& request)
{
    auto run = std::make_unique<CChartScreenMarkRun>(request);
    if (!run->IsValid())
        return nullptr;
    return run;
}

void InstallChartScreenMarks() { SetScreenMarkRunMaker(&MakeChartScreenMarkRun); }

void RemoveChartScreenMarks() { SetScreenMarkRunMaker(nullptr); }
