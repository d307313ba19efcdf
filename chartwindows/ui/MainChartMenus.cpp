// What the right-button menus of the main chart need from the chart: the
// facts at the point and the indicator pane's list of common indicators.

#include "chartwindows/ui/MainChartWnd.h"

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
    if (f.realMode) {
        f.inRealVolumeArea = m_pRealChart && RealVolumeRect().PtInRect(p);
        return f;
    }
    if (m_klineData.GetCount() < 1)
        return f;
    f.valueAxisPane = HitValueAxis(x, y);
    f.onTimeAxis = KLineTimeAxisRect().PtInRect(p);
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
