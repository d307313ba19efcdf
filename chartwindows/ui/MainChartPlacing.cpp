// Placing a new drawing with the mouse, and moving or copying the selected
// one. The drawing being placed or copied is not yet any pane's: it is
// painted over the kept chart picture (only its pane is repainted on a
// move) and filed with the pane at the release. The pointer is held in the
// pane by clamping the points the drag sees.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneDrawings.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartwindows/MeasureLabels.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <algorithm>
#include <cmath>

namespace {

// The horizontal and vertical lines are placed by a click: a drag moves the
// whole line with the mouse.
bool PlacedByClick(int kind)
{
    return kind == 5 || kind == 6;
}

// The kinds that stand after a click at the press as well as after a drag:
// the lines above, golden section a, the Fibonacci lines and the up and
// down arrows.
bool StandsAfterAClick(int kind)
{
    return PlacedByClick(kind) || kind == 25 || kind == 50 || kind == 27 || kind == 28;
}

// The Gann fan and box and the speed lines: the second point must lie right
// of the first.
bool OpensToTheRight(int kind)
{
    return kind == 37 || kind == 39 || kind == 40;
}

// The regression lines and channels: placed on the price pane only, over
// at least 0.9 bar.
bool IsRangeFitKind(int kind)
{
    return kind >= 41 && kind <= 46;
}
constexpr double kMinFitBars = 0.9;

// How far above the pane's foot a cycle line writes its cycle numbers.
constexpr int kCycleNumberRise = 16;

} // namespace

bool CMainChartWnd::SetDrawingTool(int kind)
{
    if (kind == 0) {
        EndDrawingTool();
        return true;
    }
    IPaneDrawingStore* store = GetPaneDrawingStore();
    if (!store || !store->CanPlaceKind(kind))
        return false;
    DiscardNewDrawing();
    ClearDrawingSelection();
    m_drawingTool = kind;
    Invalidate();
    return true;
}

void CMainChartWnd::EndDrawingTool()
{
    DiscardNewDrawing();
    m_drawingTool = 0;
}

void CMainChartWnd::DiscardNewDrawing()
{
    if (!m_pNewDrawing)
        return;
    if (IPaneDrawingStore* store = GetPaneDrawingStore())
        store->DiscardDrawing(m_pNewDrawing);
    m_pNewDrawing = nullptr;
    m_newDrawingPane = -1;
    m_awaitingThirdPoint = false;
    EndDrag();
    InvalidateOverlay(nullptr);
}

bool CMainChartWnd::BeginDrawing(int pane, int x, int y)
{
    IPaneDrawingStore* store = GetPaneDrawingStore();
    CIndicatorRegion* region = KLinePane(pane);
    if (!store || !region || !GetSecurity())
        return false;
    if (IsRangeFitKind(m_drawingTool) && pane != 0)
        return false;
    if (m_drawingTool == kTextDrawingKind)
        return PlaceTextDrawing(pane, x, y);
    IPaneDrawing* drawing = store->NewDrawing(m_drawingTool, GetSecurity());
    if (!drawing)
        return false;
    drawing->SetPaneArea(region->m_rcArea);
    drawing->SetPaneLinks(region->GetTimeAxis(), region->GetValueAxis(), region->DrawingBars());
    // A drawing of three points gets its third with a click after the drag
    // that placed the first two; until then the third stands on the second.
    const int count = drawing->PlacedPointCount();
    for (int i = 0; i < count; ++i)
        drawing->SetPlacedPoint(i, x, y);
    m_newDrawingPoint = std::min(count - 1, 1);
    m_awaitingThirdPoint = false;
    m_pNewDrawing = drawing;
    m_newDrawingPane = pane;
    m_newDrawingStart = m_newDrawingEnd = CPoint(x, y);
    BeginDrag(region->m_rcArea);
    InvalidateOverlay(&region->m_rcArea);
    return true;
}

bool CMainChartWnd::PlaceThirdPoint(int x, int y)
{
    if (!m_pNewDrawing || !m_awaitingThirdPoint || m_newDrawingPane < 0 || m_newDrawingPane >= m_kline.Size())
        return false;
    BeginDrag(KLinePane(m_newDrawingPane)->m_rcArea);
    DragNewDrawing(x, y);
    return true;
}

void CMainChartWnd::DragNewDrawing(int x, int y)
{
    // The press placed every point; the drag carries the second one and
    // those after it, and then the mouse carries the third (held in the pane).
    const int last = m_pNewDrawing->PlacedPointCount() - 1;
    if (m_awaitingThirdPoint && m_newDrawingPane >= 0 && m_newDrawingPane < m_kline.Size()) {
        const CRect& area = KLinePane(m_newDrawingPane)->m_rcArea;
        x = std::clamp(x, static_cast<int>(area.left), static_cast<int>(area.right) - 1);
        y = std::clamp(y, static_cast<int>(area.top), static_cast<int>(area.bottom) - 1);
    }
    if (PlacedByClick(m_pNewDrawing->GetDrawingKind()))
        for (int i = 0; i <= last; ++i)
            m_pNewDrawing->SetPlacedPoint(i, x, y);
    else
        for (int i = std::max(m_newDrawingPoint, 0); i <= last && (i == m_newDrawingPoint || !m_awaitingThirdPoint); ++i)
            m_pNewDrawing->SetPlacedPoint(i, x, y);
    m_newDrawingEnd = CPoint(x, y);
    // The label may stand beyond the pane, over the axis.
    InvalidateOverlay(&m_rcRegion);
}

void CMainChartWnd::EndDragDrawing(int x, int y)
{
    DragNewDrawing(x, y);
    IPaneDrawing* drawing = m_pNewDrawing;
    const int pane = m_newDrawingPane;
    // A click without a drag places no line; the tool ends as after a drawing.
    const bool thirdPlaced = m_awaitingThirdPoint;
    const bool clickOnly =
        !thirdPlaced && !StandsAfterAClick(drawing->GetDrawingKind()) && CPoint(x, y) == m_newDrawingStart;
    const bool leftward = OpensToTheRight(drawing->GetDrawingKind()) && x <= m_newDrawingStart.x;
    const CTimeCoordinateAxis& time = TimeAxis();
    const bool tooNarrow = IsRangeFitKind(drawing->GetDrawingKind()) &&
                           std::fabs(time.LinearPixelToValue(static_cast<float>(x)) -
                                     time.LinearPixelToValue(static_cast<float>(m_newDrawingStart.x))) < kMinFitBars;
    CIndicatorRegion* region = pane >= 0 && pane < m_kline.Size() ? KLinePane(pane) : nullptr;
    if (clickOnly || tooNarrow || leftward || !region || !drawing->SettleDrawing()) {
        DiscardNewDrawing();
        ToolDoneAfterDrawing();
        return;
    }
    if (!thirdPlaced && drawing->PlacedPointCount() >= 3) {
        // The first two points stand; the mouse now carries the third.
        EndDrag();
        m_awaitingThirdPoint = true;
        m_newDrawingPoint = 2;
        return;
    }
    m_awaitingThirdPoint = false;
    m_pNewDrawing = nullptr;
    m_newDrawingPane = -1;
    EndDrag();
    region->AttachDrawings();
    if (!region->AddPaintObject(drawing)) {
        if (IPaneDrawingStore* store = GetPaneDrawingStore())
            store->DiscardDrawing(drawing);
    } else {
        ClearDrawingSelection();
        drawing->SetDrawingSelected(true);
        m_pSelDrawing = drawing;
        m_selDrawingPane = pane;
    }
    ToolDoneAfterDrawing();
    Invalidate();
}

bool CMainChartWnd::BeginMoveDrawing(int x, int y, bool copy)
{
    IPaneDrawing* selected = SelectedDrawing();
    CIndicatorRegion* region = selected ? KLinePane(m_selDrawingPane) : nullptr;
    if (!region || GetMirrorSetting(SET_LOCK_DRAWINGS) != 0)
        return false;
    if (copy) {
        // Ctrl held: the drag carries a copy, filed where it is let go.
        IPaneDrawingStore* store = GetPaneDrawingStore();
        IPaneDrawing* duplicate = store ? store->CopyDrawing(selected) : nullptr;
        if (!duplicate)
            return false;
        m_pNewDrawing = duplicate;
        m_newDrawingPane = m_selDrawingPane;
        m_newDrawingStart = CPoint(x, y);
    }
    m_movingDrawing = true;
    m_drawingMoved = false;
    m_grabbedPoint = copy ? -1 : selected->GrabbedPoint();
    m_moveLast = CPoint(x, y);
    BeginDrag(region->m_rcArea);
    return true;
}

void CMainChartWnd::MoveSelectedDrawing(int x, int y)
{
    const int dx = x - m_moveLast.x, dy = y - m_moveLast.y;
    if (dx == 0 && dy == 0)
        return;
    m_moveLast = CPoint(x, y);
    m_drawingMoved = true;
    if (m_pNewDrawing) {
        m_pNewDrawing->MoveDrawingBy(dx, dy);
        if (CIndicatorRegion* region = KLinePane(m_newDrawingPane))
            InvalidateOverlay(&region->m_rcArea);
        return;
    }
    if (IPaneDrawing* selected = SelectedDrawing()) {
        // A grabbed handle moves its own point; the body moves the whole drawing.
        if (m_grabbedPoint >= 0)
            selected->SetPlacedPoint(m_grabbedPoint, x, y);
        else
            selected->MoveDrawingBy(dx, dy);
        Invalidate();
    }
}

void CMainChartWnd::EndMoveDrawing(int x, int y)
{
    MoveSelectedDrawing(x, y);
    m_movingDrawing = false;
    EndDrag();
    IPaneDrawingStore* store = GetPaneDrawingStore();
    if (IPaneDrawing* copy = m_pNewDrawing) {
        CIndicatorRegion* region =
            m_newDrawingPane >= 0 && m_newDrawingPane < m_kline.Size() ? KLinePane(m_newDrawingPane) : nullptr;
        if (!m_drawingMoved || !region) {
            DiscardNewDrawing(); // a Ctrl click copies nothing
            return;
        }
        m_pNewDrawing = nullptr;
        copy->SettleDrawing();
        const int pane = m_newDrawingPane;
        m_newDrawingPane = -1;
        region->AttachDrawings();
        if (!region->AddPaintObject(copy)) {
            if (store)
                store->DiscardDrawing(copy);
        } else {
            ClearDrawingSelection();
            copy->SetDrawingSelected(true);
            m_pSelDrawing = copy;
            m_selDrawingPane = pane;
        }
        Invalidate();
        return;
    }
    if (!m_drawingMoved)
        return;
    if (IPaneDrawing* selected = SelectedDrawing()) {
        selected->SettleDrawing();
        Invalidate();
    }
    if (store)
        store->MarkModified();
}

const IPaneDrawing* CMainChartWnd::DragLabelDrawing(CPoint* from, CPoint* to, int* pane) const
{
    const IPaneDrawing* drawing = nullptr;
    if (m_pNewDrawing && !m_movingDrawing && m_newDrawingEnd != m_newDrawingStart) {
        drawing = m_pNewDrawing;
        *from = m_newDrawingStart, *to = m_newDrawingEnd, *pane = m_newDrawingPane;
    } else if (m_movingDrawing && !m_pNewDrawing && m_drawingMoved && m_grabbedPoint == 1) {
        drawing = SelectedDrawing();
        if (drawing)
            *from = drawing->PlacedPoint(0), *to = m_moveLast, *pane = m_selDrawingPane;
    }
    return drawing && ShowsDragLabel(drawing->GetDrawingKind()) ? drawing : nullptr;
}

std::string CMainChartWnd::PlacementLabel() const
{
    // The labelled kinds show their slope and angle, or their bar count,
    // while they are dragged out or their second point is carried.
    CPoint a, b;
    int pane = -1;
    const IPaneDrawing* drawing = DragLabelDrawing(&a, &b, &pane);
    if (!drawing)
        return {};
    const int kind = drawing->GetDrawingKind();
    CTimeCoordinateAxis& time = const_cast<CMainChartWnd*>(this)->TimeAxis();
    const double t1 = time.LinearPixelToValue(static_cast<float>(a.x));
    const double t2 = time.LinearPixelToValue(static_cast<float>(b.x));
    if (!ShowsSlopeDragLabel(kind)) {
        auto timeAt = [&time](double t) {
            return std::isfinite(t) ? time.GetTimeAt(static_cast<int>(std::clamp(t, -1e9, 1e9))) : 0u;
        };
        return BarCountDragLabel(kind, t1, t2, timeAt(t1), timeAt(t2));
    }
    CCoordinateAxis* values = m_pPricePane->GetValueAxis();
    return SlopeLabel(a.x, a.y, b.x, b.y, t1, t2, values->PixelToValue(static_cast<float>(a.y)),
                      values->PixelToValue(static_cast<float>(b.y)));
}

CRect CMainChartWnd::PlacementLabelBox(const CSize& text) const
{
    CPoint start, end;
    int pane = -1;
    const IPaneDrawing* drawing = DragLabelDrawing(&start, &end, &pane);
    const int kind = drawing ? drawing->GetDrawingKind() : 0;
    int top;
    if (ShowsSlopeDragLabel(kind)) {
        top = end.y - text.cy - 3;
    } else if (kind == 21) {
        // Beside the cycle numbers along the pane's foot.
        const CIndicatorRegion* region =
            pane >= 0 && pane < m_kline.Size() ? const_cast<CMainChartWnd*>(this)->KLinePane(pane) : nullptr;
        top = (region ? region->m_rcArea.bottom - kCycleNumberRise : end.y) + 3;
    } else {
        top = end.y + 3;
    }
    return CRect(end.x + 3, top, end.x + 3 + text.cx + 10, top + text.cy + 3);
}

void CMainChartWnd::PaintPlacementLabel(CDC* dc, const SChartPaintContext& pc)
{
    const std::string text = PlacementLabel();
    if (text.empty())
        return;
    CChartDcGuard guard(dc);
    CFont font;
    if (pc.fonts)
        font.CreateFontIndirect(&pc.fonts[CHART_FONT_CHART]);
    if (font.IsCreated())
        dc->SelectObject(&font);
    const CRect box = PlacementLabelBox(dc->GetTextExtent(text));
    const COLORREF back = pc.Colour(CHART_CLR_BACKGROUND);
    dc->FillSolidRect(box, back);
    const IPaneDrawingStore* store = GetPaneDrawingStore();
    dc->SetTextColor(store ? store->DefaultDrawingColour() : RGB(255, 153, 0));
    dc->SetBkColor(back);
    dc->SetBkMode(OPAQUE);
    dc->DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
