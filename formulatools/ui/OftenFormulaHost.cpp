/*
 * Ties the formula tree to the stored often-used lists and to the active chart. Reads and writes
 * reach a list through the same OftenFormulaList pointer, so a write changes the stored string in
 * place. Storing a list does not refresh anything: the templates and charts follow only when
 * OnOftenFormulaListsChanged is called.
 */
#include "formulatools/ui/OftenFormulaHost.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaTemplManager.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/OftenFormulas.h"
#include "shell/workspace/ChildWindowKinds.h"

std::string COftenFormulaHost::GetOftenFormulaList(const std::string& key)
{
    const std::string* list = OftenFormulaList(key);
    return list ? *list : std::string();
}

void COftenFormulaHost::SetOftenFormulaList(const std::string& key, const std::string& names)
{
    std::string* list = OftenFormulaList(key);
    // A null list or identical names return before NoteChanged, so setting the same names twice
    // marks nothing as changed.
    if (!list || *list == names)
        return;
    *list = names;
    g_generalCalcParam.NoteChanged(); // written with the general options soon after
}

void COftenFormulaHost::OnOftenFormulaListsChanged()
{
    // The templates reload first, so charts told by the callback find the rebuilt formulas.
    if (CFormulaTemplManager* templates = GetFormulaTemplManager())
        templates->LoadCommonFormulas(false);
    if (m_chartsChanged)
        m_chartsChanged();
}

int COftenFormulaHost::ShowFormulaInActiveChart(CFormulaObject* formula)
{
    auto* view = dynamic_cast<CSecChartView*>(ActiveViewOfKind(CWK_CHART));
    CMainChartWnd* chart = view ? view->Logic().MainChart() : nullptr;
    if (!formula || !chart)
        return 0;
    return chart->SetIndicator(formula, nullptr, false, nullptr, true) ? 1 : 0;
}
