// The main chart's formulas in its panes: putting one into a pane, writing
// the panes back into the mode's list, and the keyboard's stepping through
// the common indicators and the formula tree.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"

namespace {

// Moving averages and the like: drawn in or over the main pane.
bool IsMainPaneFormula(const CFormulaObject* formula)
{
    // A null formula or one of another class makes the cast null, and the answer is false.
    const auto* indicator = dynamic_cast<const CIndiAnaysisFormula*>(formula);
    return indicator && (indicator->m_bMainChart || indicator->m_bMainChartOverlay);
}

bool IsIndicator(const CFormulaObject* formula)
{
    return formula && formula->GetKind() == FML_KIND_INDICATOR;
}

} // namespace

// Pane 0 is the main pane and does not count as active, so the result is null while the index is 0
// or out of range.
CIndicatorRegion* CMainChartWnd::ActivePane() const
{
    const CPaneStack& s = IsRealMode() ? m_real : m_kline;
    return s.activeIndex >= 1 && s.activeIndex < s.count ? StackPane(s, s.activeIndex) : nullptr;
}

// Compares pointers. PutIndicator relies on the -1 to refuse a pane that is not in the current
// mode's stack.
int CMainChartWnd::StackIndexOf(const CPaneStack& stack, const CIndicatorRegion* pane) const
{
    for (int i = 0; i < stack.Size(); ++i)
        if (StackPane(stack, i) == pane)
            return i;
    return -1;
}

// The scale is fitted to calculated values, so AutoScale follows Calculate. With no bars the pane
// is only tied to the data list.
void CMainChartWnd::RecomputePane(CIndicatorRegion* pane)
{
    pane->SetDataList(&m_klineData);
    if (m_klineData.GetCount() > 0) {
        pane->Calculate();
        pane->AutoScale(TRUE);
    }
}

// Wraps PutIndicator so that PaneSetChanged runs after a successful change and not after a
// refusal.
BOOL CMainChartWnd::SetIndicator(CFormulaObject* formula, CIndicatorRegion* pane, bool toggle, const float* params,
                                 bool redraw)
{
    const BOOL put = PutIndicator(formula, pane, toggle, params, redraw);
    if (put)
        PaneSetChanged();
    return put;
}

// Without a pane the formula's kind picks one: main-pane formulas go to pane 0, other indicators
// to the selected lower pane. Each refusal returns before anything has been changed, so FALSE
// means the panes are as they were.
BOOL CMainChartWnd::PutIndicator(CFormulaObject* formula, CIndicatorRegion* pane, bool toggle, const float* params,
                                 bool redraw)
{
    if (!formula)
        return FALSE;
    CPaneStack& s = CurrentStack();
    CIndicatorRegion* main = StackPane(s, 0);
    if (pane && StackIndexOf(s, pane) < 0)
        return FALSE;
    CIndicatorRegion* target = pane ? pane : main;
    if (!target)
        return FALSE;
    if (!IsIndicator(formula)) {
        // Trading signals and colour candles are the price pane's special
        // groups; choosing the shown one again takes it away.
        auto* price = dynamic_cast<CCandleChartRegion*>(main);
        const uint32_t kind = formula->GetKind();
        if (IsRealMode() || !price || (kind != FML_KIND_TRADESYS && kind != FML_KIND_COLORCANDLE))
            return FALSE;
        const bool trade = kind == FML_KIND_TRADESYS;
        const CObjArrGroup* shown = trade ? price->GetTradeGroup() : price->GetColourGroup();
        // Neither toggle nor params is looked at here: the same formula is removed even if new
        // values come with it.
        if (shown && shown->m_pFormula == formula)
            price->RemoveSpecialGroup(trade ? CCandleChartRegion::kTradeSignalGroup
                                            : CCandleChartRegion::kColourCandleGroup);
        else if (trade)
            price->SetTradeSystemFormula(formula, params);
        else
            price->SetColorCandleFormula(formula, params);
        RecomputePane(main);
        if (redraw) {
            RecalcLayout();
            Invalidate();
        }
        return TRUE;
    }
    if (!pane) {
        if (IsMainPaneFormula(formula)) {
            target = main;
            // Choosing a main-pane formula without naming a pane works as a switch, whatever the
            // caller passed for toggle.
            toggle = true;
        } else if (s.count >= 2 && s.activeIndex >= 1 && s.activeIndex < s.count) {
            target = StackPane(s, s.activeIndex);
        } else {
            return FALSE;
        }
    }
    // The rule works one way: other indicators are kept out of the main pane, but a caller may
    // name a lower pane for a main-pane formula.
    const bool toMain = target == main;
    if (toMain && !IsMainPaneFormula(formula))
        return FALSE;
    if (toMain && toggle && target->GetFirstFormula() == formula) {
        target->RemoveIndicator(0); // toggled off
    } else {
        // The new formula becomes the first group; the others keep their
        // values and follow it.
        std::vector<std::pair<CFormulaObject*, std::vector<float>>> rest;
        // Starts at 1 because group 0 is the one being replaced: A, B, C with D put in becomes D,
        // B, C.
        for (size_t i = 1; i < target->Groups().size(); ++i) {
            const CObjArrGroup* g = target->Groups()[i];
            // The values are copied out because the groups holding them are removed before they
            // are added again.
            rest.emplace_back(g->m_pFormula, std::vector<float>(g->m_fParamValues, g->m_fParamValues + g->m_nParamCount));
        }
        while (!target->Groups().empty())
            target->RemoveIndicator(0);
        target->AddIndicator(formula, params);
        for (auto& [f, values] : rest)
            target->AddIndicator(f, values.data());
    }
    RecomputePane(target);
    // Has to follow the change of groups, since it writes the panes as they now stand into the
    // mode's list.
    UpdateIndicatorList();
    if (redraw) {
        RecalcLayout();
        Invalidate();
    }
    return TRUE;
}

void CMainChartWnd::UpdateIndicatorList()
{
    CurrentStack().UpdateIndicatorList();
}

void CMainChartWnd::CycleCommonIndicator(bool back)
{
    const CPaneStack& s = CurrentStack();
    const CCommonFmlGroup& tabs = CommonIndicators(IsRealMode());
    const int n = tabs.GetCount();
    if (s.count < 2 || s.activeIndex < 1 || n == 0)
        return;
    // With five entries, forward from 4 gives 0 and back from 0 gives 4. The index moves even when
    // the entry turns out to be no indicator, so the next key press goes on past it.
    m_commonFmlIndex += back ? -1 : 1;
    if (m_commonFmlIndex < 0)
        m_commonFmlIndex = n - 1;
    if (m_commonFmlIndex >= n)
        m_commonFmlIndex = 0;
    CFormulaObject* formula = tabs.Entry(m_commonFmlIndex)->m_pFormula;
    if (IsIndicator(formula))
        SetIndicator(formula, nullptr, false, nullptr, true);
}

// Leaves m_commonFmlIndex alone, so CycleCommonIndicator later goes on from its own last position.
void CMainChartWnd::PutCommonIndicator(int i)
{
    const CCommonFmlGroup& common = CommonIndicators(IsRealMode());
    if (i < 0 || i >= common.GetCount())
        return;
    CFormulaObject* formula = common.Entry(i)->m_pFormula;
    if (IsIndicator(formula))
        SetIndicator(formula, nullptr, false, nullptr, true);
}

// Replaces the active pane's first formula with its nearest neighbour in the tree that fits a
// lower pane. Nothing happens without an active pane or a tree.
void CMainChartWnd::StepIndicator(bool backwards)
{
    const CPaneStack& s = CurrentStack();
    CIndicatorRegion* active = ActivePane();
    if (s.count < 2 || !active || !m_pFormulaTree)
        return;
    const CFormulaObject* start = active->GetFirstFormula();
    // The tree's order wraps around: one lap at most.
    for (CFormulaObject* f = m_pFormulaTree->GetNeighbour(start, backwards); f && f != start;
         f = m_pFormulaTree->GetNeighbour(f, backwards)) {
        // Main-pane formulas are skipped because SetIndicator, given no pane, would send them to
        // pane 0 instead of the active one.
        if (IsIndicator(f) && !IsMainPaneFormula(f)) {
            SetIndicator(f, nullptr, false, nullptr, true);
            return;
        }
    }
}
