/*
 * Finds the stretches of a chart in which a condition holds. The condition's formula runs over
 * bars loaded for the evaluated security in the condition's own period, which may differ from the
 * chart's; its output lines are turned into one flag per bar, the flags into time ranges, and
 * those into index ranges on the chart. Calculate drives these steps in order and returns FALSE
 * when one fails or no range lands on the chart.
 */
#include "analysis/AreaStatObj.h"

#include "analysis/ValueLines.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/FormulaLanguage.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/util/DataCycle.h"
#include "marketdata/BarList.h"
#include "screening/ConditionEvaluation.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

// Writes 1 into flags where the condition's kind says the run's output
// lines mark a bar; the caller zeroed them.
void MarkBars(const CCondition& condition, CActionPerformer& run, int lineCount, int n, std::vector<int>& flags)
{
    // The list keeps a null for an unusable line instead of dropping it, so positions still match
    // the condition's line index.
    std::vector<CFormulaResultObj*> lines;
    for (int i = 0; i < lineCount; ++i) {
        // A test against another line reads it at every bar: a line of values
        // short of the bars is left out.
        CFormulaResultObj* line = run.GetOutputLine(i);
        const bool usable = line && (line->m_wKind != FML_LINE_VALUES || IsValueLine(line, n));
        lines.push_back(usable ? line : nullptr);
    }
    switch (condition.m_nKind) {
    case COND_KIND_INDICATOR: {
        // An index past the last output yields null: with three lines, 2 is the last that can be
        // tested, and 3 leaves all flags at zero.
        const int k = condition.m_test.m_wLineIndex;
        const CFormulaResultObj* line = k < lineCount ? lines[static_cast<size_t>(k)] : nullptr;
        if (!IsValueLine(line, n) || line->m_pValues->GetFirstValid() < 0)
            return;
        // Values before the line's first valid bar are no values: never tested.
        const int from = std::max(0, line->m_pValues->GetFirstValid());
        // A line whose first valid bar lies beyond the last one has nothing to test.
        if (from <= n - 1)
            EvaluateConditionSeries(condition.m_test, flags.data(), line->m_pValues.get(), from, n - 1, lineCount,
                                    lines.data(), 0, 0);
        return;
    }
    case COND_KIND_SCREENING:
        // Only the first output line decides; further lines of the formula are ignored.
        if (!lines.empty() && IsValueLine(lines[0], n))
            MarkConditionBars(flags.data(), lines[0]->m_pValues.get(), 0, n - 1, 0, 0);
        return;
    case COND_KIND_COLORCANDLE:
        // Unlike a screening, every usable output line is applied, all to the same flags.
        for (const CFormulaResultObj* line : lines)
            if (IsValueLine(line, n))
                MarkConditionBars(flags.data(), line->m_pValues.get(), 0, n - 1, 0, 0);
        return;
    default: return; // a trading system's signals and the other kinds mark nothing
    }
}

} // namespace

// Picks the security the condition is tested on: the chart's own, its market's index or a chosen
// one. The result is null for an unknown source or a security without a market. The index case
// dereferences the chart's security, so callers must rule out null first, as Calculate does.
CSecurities* CAreaStatObj::EvaluatedSecurity(CSecurities* chartSecurity) const
{
    switch (m_nSource) {
    case AREA_SOURCE_CHART: return chartSecurity;
    case AREA_SOURCE_INDEX: {
        const CSecMarket* market = chartSecurity->GetMarket();
        return market ? market->GetIndexSecurity() : nullptr;
    }
    case AREA_SOURCE_CHOSEN: return m_pChosen;
    default: return nullptr;
    }
}

bool CAreaStatObj::LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) const
{
    // A loader set on the object replaces the formula binding entirely; its failure does not fall
    // back to the binding.
    if (m_loader)
        return m_loader(security, period, out);
    IFormulaBinding* binding = GetFormulaBinding();
    return binding && binding->LoadBars(security, period, false, out);
}

BOOL CAreaStatObj::Calculate(CSecurities* chartSecurity, const SDataList* chartBars)
{
    // Cleared before any check, so a failed call does not leave the ranges of an earlier one
    // behind.
    m_arrTimeRanges.clear();
    m_arrIndexRanges.clear();
    if (!chartSecurity || !chartBars || chartBars->GetCount() == 0)
        return FALSE;
    if (m_nSource == AREA_SOURCE_CHOSEN && !m_pChosen)
        return FALSE;
    m_pEvaluated = EvaluatedSecurity(chartSecurity);
    CFormulaObject* formula = m_condition.FindSource(m_pTree);
    if (!m_pEvaluated || !formula)
        return FALSE;

    SHisDataList bars;
    const uint16_t period = m_condition.m_wPeriod;
    if (!LoadBars(*m_pEvaluated, period, bars) || bars.GetCount() == 0)
        return FALSE;
    // Bars that arrive without a cycle take the condition's period; one the loader has set is
    // kept.
    if (bars.GetCycle() == 0)
        bars.SetCycle(period);
    const int n = bars.GetCount();

    PooledPerformer run = TakePooledPerformerScoped();
    run->SetFormula(formula);
    // The smaller count is used, so a condition with four stored values passes only two to a
    // formula that takes two.
    run->SetParamValues(std::min(m_condition.m_nParamCount, formula->GetParamCount()), m_condition.m_fParams);
    // MarkBars only sets flags, so all of them must start at zero, one for each loaded bar.
    m_arrFlags.assign(static_cast<size_t>(n), 0);
    run->SetSecurity(m_pEvaluated, CYCLE_DAY, 0, 0);
    run->SetDataList(&bars);
    const int error = run->Run();
    // The output lines belong to the run, so they are read before it is released below.
    if (error == 0)
        MarkBars(m_condition, *run, static_cast<int>(formula->Outputs().size()), n, m_arrFlags);
    // The performer comes from a pool and outlives this call, while bars is a local; its pointers
    // to the bars and the formula are dropped here, after a failed run too, which is why the error
    // is returned only afterwards.
    run->SetDataList(nullptr);
    run->ReleaseBinding();
    run->SetFormula(nullptr);
    if (error != 0)
        return FALSE;

    m_arrTimeRanges = AreaRunsOfFlags(m_arrFlags, bars);
    // The runs carry times rather than bar numbers because the loaded bars and the chart's need
    // not line up; matches outside the chart can leave this empty, which counts as no result.
    m_arrIndexRanges = MapAreaRunsToChart(m_arrTimeRanges, *chartBars, period);
    return m_arrIndexRanges.empty() ? FALSE : TRUE;
}
