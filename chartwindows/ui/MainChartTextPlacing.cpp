// Placing a text drawing: the press asks for the words ("请输入文字"),
// and the text stands with its top-left corner where the mouse was.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneDrawings.h"
#include "chartcore/RegionOwner.h"
#include "controls/ui/ShowTextDlg.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

void CMainChartWnd::ToolDoneAfterDrawing()
{
    // The tool stays armed for the next drawing only when the user asked so.
    if (GetMirrorSetting(SET_KEEP_DRAWING_MODE) == 0)
        m_drawingTool = 0;
}

bool CMainChartWnd::PlaceTextDrawing(int pane, int x, int y)
{
    CShowTextDlg dlg(GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    dlg.m_strCaption = "请输入文字";
    dlg.m_bEditable = TRUE;
    // Closed by anything but OK: nothing is placed and the tool stays armed.
    if (dlg.DoModal() != IDOK)
        return true;
    AddTextDrawing(pane, x, y, dlg.m_strText);
    return true;
}

bool CMainChartWnd::AddTextDrawing(int pane, int x, int y, const std::string& text)
{
    IPaneDrawingStore* store = GetPaneDrawingStore();
    CIndicatorRegion* region = pane >= 0 && pane < m_kline.Size() ? KLinePane(pane) : nullptr;
    if (text.empty() || !store || !region || !GetSecurity())
        return false;
    IPaneDrawing* drawing = store->NewDrawing(kTextDrawingKind, GetSecurity());
    if (!drawing)
        return false;
    drawing->SetDrawingText(text);
    drawing->SetPaneArea(region->m_rcArea);
    drawing->SetPaneLinks(region->GetTimeAxis(), region->GetValueAxis(), region->DrawingBars());
    for (int i = 0; i < drawing->PlacedPointCount(); ++i)
        drawing->SetPlacedPoint(i, x, y);
    region->AttachDrawings();
    const bool filed = region->AddPaintObject(drawing) != FALSE;
    if (!filed)
        store->DiscardDrawing(drawing);
    ToolDoneAfterDrawing();
    Invalidate();
    return filed;
}
