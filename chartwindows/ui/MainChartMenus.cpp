// What the right-button menus of the main chart need from the chart: the
// facts at the point and the indicator pane's list of common indicators.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaObject.h"
#include "formula/core/FormulaLanguage.h"
#include "formula/FormulaTemplManager.h"
#include "platform/gui/Menu.h"

#include <algorithm>

namespace {

constexpr UINT kSetAsCommonCommand = 22986;

} // namespace

SChartPointFacts CMainChartWnd::PointFacts(int x, int y)
{
    SChartPointFacts f;
    f.realMode = IsRealMode();
    const CPoint p(x, y);
    f.pane = HitPane(x, y);
    f.drawingSelected = SelectedDrawing() != nullptr;
    f.onPeriodButton = OnPeriodButton(x, y);
    if (f.realMode) {
        f.inRealVolumeArea = m_pRealChart && RealVolumeRect().PtInRect(p);
        return f;
    }
    if (m_klineData.GetCount() < 1)
        return f;
    f.valueAxisPane = HitValueAxis(x, y);
    f.onTimeAxis = KLineTimeAxisRect().PtInRect(p);
    // A title piece of the price pane picks its group: the kind goes to the
    // menu's commands, the main indicator gives the indicator menu.
    int kind = -1;
    if (CObjArrGroup* group = HitGroupTitle(x, y, &kind, true); group && kind >= 0) {
        ClearSeriesSelection();
        m_selKind = kind;
        m_pSelGroup = group;
        m_selSeriesPane = 0;
        m_selSeriesIndex = -2; // a group picked by its title: no series of it
        f.mainTitleHit = kind == 0;
        f.specialTitleKind = kind;
    }
    f.seriesSelected = m_selKind == 0 && SelectedSeries() != nullptr;
    return f;
}

void CMainChartWnd::AddCommonIndicatorMenu(CMenu& menu)
{
    CMenu list;
    list.CreatePopupMenu();
    const CCommonFmlGroup& common = CommonIndicators(IsRealMode());
    const int count = std::min(common.GetCount(),
                               static_cast<int>(kLastCommonIndicatorCommand - kFirstCommonIndicatorCommand + 1));
    for (int i = 0; i < count; ++i)
        list.AppendMenu(MF_STRING, kFirstCommonIndicatorCommand + i, common.Entry(i)->m_strName);
    if (count > 0)
        list.AppendMenu(MF_SEPARATOR);
    list.AppendMenu(MF_STRING, 23271, "新增常用指标");
    list.AppendMenu(MF_STRING, 23272, "删除常用指标");
    list.AppendMenu(MF_SEPARATOR);
    list.AppendMenu(MF_STRING, 32849, "更多指标...");
    int at = menu.GetMenuItemCount();
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (menu.GetMenuItemID(i) == kSetAsCommonCommand)
            at = i;
    menu.InsertMenu(static_cast<UINT>(at), MF_BYPOSITION | MF_POPUP, &list, "常用指标");
}

void CMainChartWnd::CompleteSpecialGroupMenu(int popup, CMenu& menu)
{
    const CObjArrGroup* group = SelectedGroup();
    const CFormulaObject* formula = group ? group->m_pFormula : nullptr;
    for (unsigned id : SpecialGroupMenuRemovals(popup, formula != nullptr,
                                                formula && formula->GetKind() == FML_KIND_SCREENING))
        menu.DeleteMenu(id, MF_BYCOMMAND);
}
