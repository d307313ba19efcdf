// The price pane's special groups: a screening condition's marks, a trading
// system's marks and a colour-candle formula's bar colours, each run over the
// chart's bars.

#include "chartcore/panes/CandleChartRegion.h"

#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/panes/PaneColours.h"
#include "chartcore/panes/PaneInterpreter.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/ScreenMarkObjArr.h"
#include "chartcore/series/TradeMarkObjArr.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/FormulaLanguage.h"
#include "foundation/util/DataCycle.h"

#include <algorithm>
#include <memory>

namespace {

// Palette entries for CalcColorCandles: bars start in the falling colour, and a formula line
// without a colour of its own paints in the rising one.
constexpr int kRisingEntry = 4;  // 阳线
constexpr int kFallingEntry = 5; // 阴线

} // namespace

// Makes the group on first use and reuses it later, dropping the old formula's series before the
// new one is bound. A null formula leaves a group with no parameters, for which the calculations
// produce no formula results.
CObjArrGroup& CCandleChartRegion::BindSpecialGroup(std::unique_ptr<CObjArrGroup>& group, CFormulaObject* formula,
                                                   const float* values)
{
    if (!group)
        group = std::make_unique<CObjArrGroup>(this);
    group->ClearObjArrs();
    group->m_pFormula = formula;
    // The count later sizes reads from the group's fixed parameter array, so it must not pass
    // kMaxParams.
    group->m_nParamCount = std::clamp(formula ? formula->GetParamCount() : 0, 0, CObjArrGroup::kMaxParams);
    group->SetParamValues(values);
    m_bDirty = true;
    return *group;
}

void CCandleChartRegion::SetTradeSystemFormula(CFormulaObject* formula, const float* values)
{
    // The trade group needs the value axis for its marks. The colour group gets none, because its
    // result is attached to the candles themselves.
    BindSpecialGroup(m_pTradeGroup, formula, values).m_pValueAxis = m_pValueAxis;
}

void CCandleChartRegion::SetColorCandleFormula(CFormulaObject* formula, const float* values)
{
    BindSpecialGroup(m_pColourGroup, formula, values);
    m_pCandles->m_bColourCandles = TRUE;
}

// Takes ownership of the run. A null run just removes the current condition. The run is kept
// beside the group because CalcScreenMarks asks it for marks and the mark series refers to it.
void CCandleChartRegion::SetScreenCondition(std::unique_ptr<IScreenMarkRun> run)
{
    RemoveSpecialGroup(kScreeningGroup);
    if (!run)
        return;
    m_pScreenGroup = std::make_unique<CObjArrGroup>(this);
    const SScreenMarkTerms& terms = run->Terms();
    // A combination of conditions has no formula of its own to name.
    if (terms.conditionKind != 5 && terms.formula) {
        m_pScreenGroup->m_pFormula = terms.formula;
        m_pScreenGroup->m_nParamCount =
            std::clamp(static_cast<int>(terms.params.size()), 0, CObjArrGroup::kMaxParams);
        m_pScreenGroup->SetParamValues(terms.params.empty() ? nullptr : terms.params.data());
    }
    m_pScreenGroup->m_pValueAxis = m_pValueAxis;
    m_pScreenRun = std::move(run);
    m_bDirty = true;
}

// The group stays owned by the pane; null means that kind is not set.
CObjArrGroup* CCandleChartRegion::GetSpecialGroup(int kind) const
{
    switch (kind) {
    case kScreeningGroup: return m_pScreenGroup.get();
    case kTradeSignalGroup: return m_pTradeGroup.get();
    case kColourCandleGroup: return m_pColourGroup.get();
    default: return nullptr;
    }
}

void CCandleChartRegion::CalcScreenMarks()
{
    if (!m_pScreenGroup)
        return;
    CObjArrGroup& group = *m_pScreenGroup;
    // Cleared before the checks below, so a chart that no longer qualifies is left without old
    // marks.
    group.ClearObjArrs();
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    // Realtime and tick charts get no screening marks.
    if (n < 1 || !m_pScreenRun || !m_pOwner || !m_pOwner->GetSecurity() || m_pOwner->GetDataCycle() < CYCLE_MIN1)
        return;
    auto marks = std::make_unique<float[]>(size_t(n));
    std::fill(marks.get(), marks.get() + n, 0.0f);
    // The run writes one float per bar into the array, indexed like the data list.
    m_pScreenRun->MarkBars(*m_pOwner->GetSecurity(), m_pOwner->GetDataCycle(), *m_pDataList, marks.get());
    auto series = std::make_unique<CScreenMarkObjArr>(this);
    series->SetCondition(*m_pScreenRun);
    series->m_pSecurity = m_pOwner->GetSecurity();
    series->m_pCandles = m_pCandles.get();
    series->SetAxes(m_pValueAxis, m_pTimeAxis);
    series->BindBars(GetBarList());
    // Ownership of the array passes to the series, with 0 to n - 1 as its range of bars.
    series->AttachValues(std::move(marks), n, 0, n - 1);
    // The group's list holds raw pointers, so release hands the series over to it.
    group.m_arrObjArrs.push_back(series.release());
}

// An unknown kind, or one that is not set, does nothing.
void CCandleChartRegion::RemoveSpecialGroup(int kind)
{
    if (kind == kScreeningGroup && m_pScreenGroup) {
        // The group's series read the run: the group goes first.
        m_pScreenGroup->ClearObjArrs();
        m_pScreenGroup.reset();
        m_pScreenRun.reset();
    } else if (kind == kTradeSignalGroup && m_pTradeGroup) {
        m_pTradeGroup->ClearObjArrs();
        m_pTradeGroup.reset();
    } else if (kind == kColourCandleGroup && m_pColourGroup) {
        // The bar colours live in the candles, so dropping the group is not enough: the flag and
        // the attached values have to go as well.
        m_pColourGroup.reset();
        m_pCandles->m_bColourCandles = FALSE;
        m_pCandles->ClearValues();
    }
}

void CCandleChartRegion::RemoveSpecialGroups()
{
    RemoveSpecialGroup(kColourCandleGroup);
    RemoveSpecialGroup(kScreeningGroup);
    RemoveSpecialGroup(kTradeSignalGroup);
}

// Runs the trading system, folds its output lines into one signal per bar, applies the stop rules
// and hangs the result on a mark series. Any failed check or run leaves the group without series.
void CCandleChartRegion::CalcTradeSignals()
{
    if (!m_pTradeGroup)
        return;
    CObjArrGroup& group = *m_pTradeGroup;
    group.ClearObjArrs();
    // Gives null for a missing formula as well as for one that is not a trading system, and the
    // test below catches both.
    auto* formula = dynamic_cast<CTradeSysFormula*>(group.m_pFormula);
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    if (n < 1 || !formula || !m_pOwner || !m_pOwner->GetSecurity() || m_pOwner->GetDataCycle() < CYCLE_TICK)
        return;
    IPaneInterpreter& run = GetPaneInterpreter();
    group.m_nRunError = RunGroupFormula(group, run);
    if (group.m_nRunError != 0) {
        run.ClearCode();
        return;
    }
    // These point at the interpreter's own results, so BuildSignals must be done with them before
    // ClearCode.
    std::vector<const CFormulaResultObj*> lines;
    for (int j = 0; j < run.GetOutputCount(); ++j)
        lines.push_back(run.GetOutputLine(j));
    auto signals = std::make_unique<float[]>(size_t(n));
    CTradeSysFormula::BuildSignals(lines, signals.get(), 0, n - 1);
    run.ClearCode();
    auto series = std::make_unique<CTradeMarkObjArr>(this);
    series->m_pFormula = formula;
    series->m_pCandles = m_pCandles.get();
    series->SetName(formula->m_strName);
    series->SetAxes(m_pValueAxis, m_pTimeAxis);
    series->SetDataList(m_pDataList);
    series->BindBars(GetBarList());
    std::copy(formula->m_colours.begin(), formula->m_colours.end(), series->m_crColours);
    std::vector<SHisData*> bars;
    bars.reserve(size_t(n));
    for (void* r : m_pDataList->m_arrRecords)
        bars.push_back(static_cast<SHisData*>(r));
    // Works in place on the signals and so comes before AttachValues, which takes the array away.
    formula->ApplyStopRules(signals.get(), bars, 0, n - 1);
    series->AttachValues(std::move(signals), n, 0, n - 1);
    group.m_arrObjArrs.push_back(series.release());
}

void CCandleChartRegion::CalcColorCandles()
{
    if (!m_pColourGroup)
        return;
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    if (n < 1)
        return;
    auto colours = std::make_unique<float[]>(size_t(n));
    // The starting colour is also the final one for bars no line marks, and for the whole chart
    // when there is no formula or the run fails.
    std::fill(colours.get(), colours.get() + n, static_cast<float>(PaneColour(kFallingEntry)));
    CObjArrGroup& group = *m_pColourGroup;
    if (group.m_pFormula && m_pOwner && m_pOwner->GetSecurity()) {
        IPaneInterpreter& run = GetPaneInterpreter();
        group.m_nRunError = RunGroupFormula(group, run);
        if (group.m_nRunError == 0) {
            const float rising = static_cast<float>(PaneColour(kRisingEntry));
            for (int j = 0; j < run.GetOutputCount(); ++j) {
                const CFormulaResultObj* line = run.GetOutputLine(j);
                const CDataObjArr* v = line ? line->m_pValues.get() : nullptr;
                if (!v || v->GetFirstValid() < 0)
                    continue;
                // A line without a colour carries the compiler's colour-candle default.
                const uint32_t c = line->m_dwColour;
                // Zero and values with the top bit set count as no colour, as does the default. A
                // float holds whole numbers up to 2 to the 24th exactly, enough for a 24-bit
                // colour.
                const bool own = static_cast<int32_t>(c) > 0 && c != kColorCandleDefaultColour;
                const float colour = own ? static_cast<float>(c) : rising;
                // A line may be shorter or longer than the bar list: with 100 bars and 98 values,
                // bars 98 and 99 keep the starting colour.
                const int end = std::min(n, v->GetCount());
                for (int i = v->GetFirstValid(); i < end; ++i)
                    if ((*v)[i] > 0)
                        colours[size_t(i)] = colour;
            }
        }
        run.ClearCode();
    }
    // Reached after a failed run too, so the candles do not keep colours from an earlier formula.
    m_pCandles->AttachValues(std::move(colours), n, 0, n - 1);
    m_pCandles->m_bColourCandles = TRUE;
}
