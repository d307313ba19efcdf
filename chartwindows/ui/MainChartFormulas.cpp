/*
 * Rebuilds the indicator groups of each K-line pane against the current formula tree, dropping
 * formulas the tree no longer contains, then recalculates and rescales the panes.
 */
#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaTree.h"

#include <vector>

void CMainChartWnd::ReresolveIndicators()
{
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        if (!pane)
            continue;
        // A formula that left the tree may be gone: it is only compared, never read.
        std::vector<CFormulaObject*> kept;
        for (const CObjArrGroup* group : pane->Groups())
            if (m_pFormulaTree && m_pFormulaTree->Contains(group->m_pFormula))
                kept.push_back(group->m_pFormula);
        // The formulas to keep are collected first, because this loop empties the groups they are
        // read from.
        while (pane->RemoveIndicator(0)) {
        }
        for (CFormulaObject* formula : kept)
            pane->AddIndicator(formula);
        pane->Calculate();
    }
    AutoScalePanes();
    Invalidate();
}
