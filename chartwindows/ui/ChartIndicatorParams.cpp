// "调整参数": the parameters of an indicator in a pane, changed live while
// the parameter dialog is open.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "formula/FmlParamGroup.h"
#include "formula/FormulaObject.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <array>

// A null pane stands for the chart's active pane; group is an index into that pane's groups. Does
// nothing for an index out of range or a formula without parameters.
void CChartLogicView::AdjustIndicatorParams(CIndicatorRegion* pane, int group)
{
    CMainChartWnd* chart = MainChart();
    if (!pane && chart)
        pane = chart->ActivePane();
    if (!pane || group < 0 || group >= static_cast<int>(pane->Groups().size()))
        return;
    CObjArrGroup* g = pane->Groups()[static_cast<size_t>(group)];
    CFormulaObject* formula = g->m_pFormula;
    if (!formula || formula->GetParamCount() <= 0)
        return;
    SChartWindowServices& services = ChartWindowServices();
    if (!services.adjustParams) {
        ShowNotProvided("调整参数");
        return;
    }
    // The values before the dialog, put back when it is cancelled; the dialog works on the second
    // copy.
    std::array<float, CObjArrGroup::kMaxParams> kept{};
    std::copy(g->m_fParamValues, g->m_fParamValues + CObjArrGroup::kMaxParams, kept.begin());
    std::array<float, CObjArrGroup::kMaxParams> values = kept;
    // Runs on every live change. When the pane returns false, the recalculation and redraw are
    // skipped. The raw pane pointer is captured, so the pane must outlive the dialog.
    auto apply = [this, pane, group](const float* v) {
        if (!pane->SetIndicatorParams(group, v))
            return;
        pane->CalculateIfChanged();
        pane->AutoScale(TRUE);
        if (CMainChartWnd* c = MainChart())
            c->Invalidate();
    };
    if (!services.adjustParams(m_pView, formula, values.data(), apply)) {
        apply(kept.data());
        return;
    }
    // Applied once more, so the accepted values hold even if the dialog made no live call.
    apply(values.data());
    if (GetMirrorSetting(SET_AUTO_SAVE_INDICATOR_PARAMS) == 0 || !services.paramSets)
        return;
    // Saved sets are kept per formula and data cycle; without a chart the view's cycle serves. A
    // set is added only when none is found, which avoids a duplicate for the pair.
    const uint16_t cycle = chart ? chart->GetDataCycle() : m_wCycle;
    CFormulaParam* set = services.paramSets->FindParam(formula, cycle);
    if (!set) {
        set = new CFormulaParam(formula, cycle);
        services.paramSets->Add(set);
    }
    set->SetValues(values.data());
    services.paramSets->SetModified();
}
