// The user's drawings on the K-line chart: choosing one with the mouse and
// removing one or all of them. The panes hold the drawings (their sets in
// the drawing list); the chart only remembers which one is selected.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneDrawings.h"

namespace {

bool SetHolds(const IPaneDrawingSet* set, const IPaneDrawing* drawing)
{
    if (!set || !drawing)
        return false;
    for (int i = 0; i < set->DrawingCount(); ++i)
        if (set->DrawingAt(i) == drawing)
            return true;
    return false;
}

} // namespace

IPaneDrawing* CMainChartWnd::SelectedDrawing() const
{
    // The list may have been read again, or the pane rebuilt, since the
    // drawing was chosen: it counts only while its pane still holds it.
    if (!m_pSelDrawing || IsRealMode() || m_selDrawingPane < 0 || m_selDrawingPane >= m_kline.Size())
        return nullptr;
    CIndicatorRegion* pane = KLinePane(m_selDrawingPane);
    return pane && SetHolds(pane->AttachedDrawings(), m_pSelDrawing) ? m_pSelDrawing : nullptr;
}

void CMainChartWnd::ClearDrawingSelection()
{
    if (IPaneDrawing* selected = SelectedDrawing())
        selected->SetDrawingSelected(false);
    m_pSelDrawing = nullptr;
    m_selDrawingPane = -1;
}

bool CMainChartWnd::SelectDrawingAt(int x, int y)
{
    const bool had = SelectedDrawing() != nullptr;
    ClearDrawingSelection();
    const int index = IsRealMode() ? -1 : HitPane(x, y, true);
    CIndicatorRegion* pane = index >= 0 ? KLinePane(index) : nullptr;
    IPaneDrawing* hit = nullptr;
    if (pane) {
        pane->AttachDrawings();
        hit = pane->HitPaintObject(x, y);
    }
    if (hit) {
        hit->SetDrawingSelected(true);
        m_pSelDrawing = hit;
        m_selDrawingPane = index;
    }
    if (hit || had)
        Invalidate();
    return hit != nullptr;
}

bool CMainChartWnd::DeleteSelectedDrawing()
{
    IPaneDrawing* selected = SelectedDrawing();
    if (!selected)
        return false;
    CIndicatorRegion* pane = KLinePane(m_selDrawingPane);
    m_pSelDrawing = nullptr;
    m_selDrawingPane = -1;
    const bool removed = pane->RemovePaintObject(selected) != 0;
    Invalidate();
    return removed;
}

int CMainChartWnd::DeleteAllDrawings()
{
    ClearDrawingSelection();
    int panes = 0;
    for (int i = 0; i < m_kline.Size(); ++i)
        if (CIndicatorRegion* pane = KLinePane(i)) {
            pane->AttachDrawings();
            panes += pane->RemoveAllPaintObjects() ? 1 : 0;
        }
    Invalidate();
    return panes;
}
