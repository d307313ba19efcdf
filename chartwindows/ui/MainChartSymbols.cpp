// Placing a symbol drawing: while the symbol picker is shown with a
// selection, a press into a K-line pane files a symbol of that selection at
// the point; the picker stays open for the next one.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneDrawings.h"
#include "chartwindows/ui/ChartWindowServices.h"

bool CMainChartWnd::PlacePickedSymbol(int pane, int x, int y)
{
    const auto& take = ChartWindowServices().takePickedSymbol;
    CIndicatorRegion* region = KLinePane(pane);
    if (!take || !region || !GetSecurity())
        return false;
    IPaneDrawing* symbol = take(GetSecurity());
    if (!symbol)
        return false;
    EndDrawingTool();
    symbol->SetPaneArea(region->m_rcArea);
    symbol->SetPaneLinks(region->GetTimeAxis(), region->GetValueAxis(), region->DrawingBars());
    for (int i = 0; i < symbol->PlacedPointCount(); ++i)
        symbol->SetPlacedPoint(i, x, y);
    region->AttachDrawings();
    ClearDrawingSelection();
    if (!region->AddPaintObject(symbol))
        if (IPaneDrawingStore* store = GetPaneDrawingStore())
            store->DiscardDrawing(symbol);
    Invalidate();
    return true;
}
