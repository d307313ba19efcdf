// "趋势线预警" of the chart's drawing menu: the chosen trend line becomes an
// alert condition of the alert monitor (through the service the alerts
// install), watching the chart's security in the chart's cycle.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartcore/panes/PaneDrawings.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/core/MessageBox.h"

void CChartLogicView::AddLineAlert()
{
    CMainChartWnd& chart = *m_mainChart;
    IPaneDrawing* drawing = chart.SelectedDrawing();
    if (!drawing || drawing->GetDrawingKind() != kTrendLineKind)
        return;
    const auto& add = ChartWindowServices().addTrendLineAlert;
    if (!add) {
        ShowNotProvided("趋势线预警");
        return;
    }
    switch (add(drawing, chart.GetSecurity(), chart.GetRegionCycle())) {
    case 0: QVMessageBox("趋势线预警已经加入预警列表", MB_OK | MB_ICONINFORMATION); return;
    case 1: Repaint(); return;
    default: return;
    }
}
