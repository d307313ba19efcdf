// The chart view's drawing commands: removing the selected drawing or all of
// the chart's, the drawing settings, and the drawing list's files (through
// the service the drawings install).

#include "chartwindows/ui/ChartLogicView.h"

#include "chartwindows/ChartCommands.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"
#include "shell/commands/CommandTreeItems.h"

namespace {

// The tool's own name, as the quick tool bar lists it.
std::string DrawingToolName(UINT id)
{
    for (const SCommandTreeItem& item : CommandTreeItems())
        if (item.command == id && item.parent != 0)
            return item.caption;
    return "画线工具";
}

constexpr UINT kIdsDeleteAllDrawings = 62596; // "确定删除该证券所有画线?"
constexpr UINT kSymbolToolCommand = 22848;     // "符号": the picker, whose selection the next click places

} // namespace

void CChartLogicView::RunDrawingCommand(UINT id)
{
    if (id == 22845)
        id = 22917; // the drawing tool bar's save button
    CMainChartWnd& chart = *m_mainChart;
    switch (id) {
    case 22842:
        if (chart.DeleteSelectedDrawing())
            Repaint();
        return;
    case 22921:
    case 22922: EditSelectedDrawing(id); return;
    case 22930: AddLineAlert(); return;
    case 22918:
        // Only the user's Yes removes them; a box closed any other way keeps them.
        if (QVMessageBox(LoadResString(kIdsDeleteAllDrawings), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        chart.DeleteAllDrawings();
        Repaint();
        return;
    default: break;
    }
    const auto& files = ChartWindowServices().drawingFiles;
    if (!files) {
        ShowNotProvided(FindChartCommand(id) ? FindChartCommand(id)->name : "画线");
        return;
    }
    chart.ClearDrawingSelection();
    if (files(id, m_pView, chart.GetSecurity(), chart.GetRegionCycle())) {
        RefreshRegions();
        Repaint();
    }
}

void CChartLogicView::RunDrawingSetting(UINT id, int setting)
{
    SetMirrorSetting(setting, GetMirrorSetting(setting) != 0 ? 0 : 1);
    if (id == 22843) {
        // The drawing list takes the lock from its setting.
        if (const auto& files = ChartWindowServices().drawingFiles)
            files(id, m_pView, nullptr, 0);
        return;
    }
    if (id == 22911 && GetMirrorSetting(setting) != 0)
        m_mainChart->ClearDrawingSelection(); // a hidden drawing cannot stay chosen
    Repaint();
}

void CChartLogicView::RunDrawingTool(UINT id)
{
    CMainChartWnd& chart = *m_mainChart;
    if (id == 22831) {
        chart.EndDrawingTool();
        return;
    }
    if (chart.IsRealMode())
        return; // drawings live on the K-line panes only
    if (id == kSymbolToolCommand) {
        ShowSymbolPicker();
        return;
    }
    const int kind = DrawingKindOfTool(id);
    if (!chart.SetDrawingTool(kind)) {
        const std::string name = DrawingToolName(id);
        ShowNotProvided(name);
        return;
    }
    Repaint();
}

void CChartLogicView::EditSelectedDrawing(UINT id)
{
    CMainChartWnd& chart = *m_mainChart;
    IPaneDrawing* drawing = chart.SelectedDrawing();
    if (!drawing)
        return;
    const auto& edit = ChartWindowServices().editDrawing;
    if (!edit) {
        ShowNotProvided(FindChartCommand(id) ? FindChartCommand(id)->name : "设置画线");
        return;
    }
    if (edit(id, m_pView, drawing, chart.DataList().GetCount(), [this] { Repaint(); }))
        Repaint();
}

void CChartLogicView::ShowSymbolPicker()
{
    const auto& show = ChartWindowServices().showSymbolPicker;
    if (!show) {
        ShowNotProvided(DrawingToolName(kSymbolToolCommand));
        return;
    }
    m_mainChart->EndDrawingTool();
    show(m_pView);
}
