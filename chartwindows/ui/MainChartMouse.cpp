/*
 * Turns mouse input on the main chart into pane selection, drags, zooms and menus. A press tests
 * what lies under it in a fixed order, and what it hits decides which drag flag is raised;
 * OnMouseMove reads the flags in an order of its own and the release clears them and acts on the
 * result. BeginDrag confines the pointer for the length of a drag, so a release must read its
 * confined point before EndDrag. The band's start point doubles as the anchor of the time axis
 * zoom. The three-argument HitPane also stores its answer in m_hitPane, which later steps rely on.
 */
#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/RegionOwner.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/ui/ChartDragCapture.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Messages.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

// Reaches to both sides of a border: with a pane bottom at 200, y from 198 to 202 grabs it.
constexpr int kSplitterBand = 2;
constexpr int kPriceAxisEndBand = 20; // the price axis' ends belong to no axis drag
constexpr int kSplitMinHeight = 20;   // a border drag leaves each pane this high
constexpr int kCursorNormal = 0, kCursorPan = 7, kCursorMeasure = 11;

} // namespace

// ---- hit tests

int CMainChartWnd::HitSplitter(int x, int y) const
{
    // The index names the pane above the border, and the last pane's bottom is no border: three
    // panes give 0 and 1. The test against the size of m_paneRects also lets the caller read the
    // rectangle at index + 1.
    for (int i = 0; i + 1 < static_cast<int>(m_paneRects.size()) && i + 1 < (IsRealMode() ? m_real.count : m_kline.count); ++i) {
        const CRect& r = m_paneRects[i];
        if (x >= r.left && x < r.right && y >= r.bottom - kSplitterBand && y <= r.bottom + kSplitterBand)
            return i;
    }
    return -1;
}

// Goes by the laid-out rectangles in both modes and leaves m_hitPane alone, unlike the overload
// with dataArea.
int CMainChartWnd::HitPane(int x, int y) const
{
    for (int i = 0; i < static_cast<int>(m_paneRects.size()); ++i)
        if (m_paneRects[i].PtInRect(CPoint(x, y)))
            return i;
    return -1;
}

// A pane without a region, or an intraday pane other than 0, yields an empty rectangle, which no
// point hits.
CRect CMainChartWnd::ValueAxisRect(int pane) const
{
    if (IsRealMode())
        return pane == 0 ? RealPrice().m_rcAxis : CRect();
    CIndicatorRegion* p = KLinePane(pane);
    return p ? p->GetValueAxis()->m_rcAxis : CRect();
}

const CRect& CMainChartWnd::KLineTimeAxisRect()
{
    return TimeAxis().m_rcAxis;
}

// Records the pane in m_hitPane as well as returning it, -1 on a miss, so even a call whose result
// is dropped matters. With dataArea only m_rcArea counts, without it the whole pane; the intraday
// chart ignores the switch.
int CMainChartWnd::HitPane(int x, int y, bool dataArea)
{
    const CPoint p(x, y);
    m_hitPane = -1;
    if (IsRealMode()) {
        // The intraday chart: its price area and its volume area.
        if (RealPriceRect().PtInRect(p) || RealVolumeRect().PtInRect(p))
            m_hitPane = 0;
        return m_hitPane;
    }
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        // While one pane is maximized the others are hidden and must not take the hit, whatever
        // rectangle they still hold.
        if (pane->m_nDisplayState == kPaneHidden)
            continue;
        if ((dataArea ? pane->m_rcArea : pane->GetPaneRect()).PtInRect(p)) {
            m_hitPane = i;
            break;
        }
    }
    return m_hitPane;
}

int CMainChartWnd::HitValueAxis(int x, int y) const
{
    if (IsRealMode())
        return -1; // the intraday chart's axes are no pane's
    const CPoint p(x, y);
    for (int i = 0; i < m_kline.count; ++i) {
        CRect axis = ValueAxisRect(i);
        if (KLinePane(i)->m_nDisplayState == kPaneHidden)
            continue;
        // Shortens only the price axis, at both ends: one running from 0 to 300 answers for y 20
        // to 279. One of 40 pixels or less is never hit here.
        if (i == 0)
            axis.DeflateRect(0, kPriceAxisEndBand);
        if (axis.PtInRect(p))
            return i;
    }
    return -1;
}

// ---- drags

void CMainChartWnd::RecordModifiers(UINT flags)
{
    m_ctrlDown = (flags & MK_CONTROL) != 0;
    m_shiftDown = (flags & MK_SHIFT) != 0;
}

// The chart and its owning view each hold the cursor kind, so both are set together; an owner that
// is no CMessage is passed over.
void CMainChartWnd::SetViewCursorKind(int kind)
{
    m_nCursorKind = kind;
    if (auto* view = dynamic_cast<CMessage*>(GetOwner()))
        view->m_nCursorKind = kind;
}

void CMainChartWnd::BeginDrag(const CRect& area)
{
    // The pointer stays in the drag's area as long as the button is held:
    // the points the drag sees are kept inside it, and the moves and the
    // release beyond the chart still reach it.
    m_dragArea.Confine(area);
    // Without an owner there is no window to capture, but the confinement above still holds.
    if (!GetOwner())
        return;
    // Made at the first drag and kept; EndDrag only stops it, so later drags use the same object.
    if (!m_pDragCapture)
        m_pDragCapture = std::make_shared<CChartDragCapture>(this);
    m_pDragCapture->Start(GetOwner()->GetOwnerWnd(), m_rcRegion);
}

void CMainChartWnd::EndDrag()
{
    m_dragArea.Release();
    if (m_pDragCapture)
        m_pDragCapture->Stop();
}

// Takes the band's pane from m_hitPane, so HitPane with dataArea must have run for this point
// first. Start and corner begin equal, so a press without a move is an empty band.
void CMainChartWnd::StartBand(int x, int y, const CRect& area)
{
    m_bandActive = true;
    m_bandPane = m_hitPane;
    m_bandStart = m_bandCorner = CPoint(x, y);
    BeginDrag(area);
}

void CMainChartWnd::MoveBand(int x, int y)
{
    // The marks are read before the corner changes, since afterwards the place of the old band,
    // which has to be repainted, would be lost.
    const std::vector<CRect> before = OverlayMarks();
    m_bandCorner = CPoint(x, y);
    RepaintOverlay(before);
}

void CMainChartWnd::ShiftPaneValues(int pane, int dy)
{
    CIndicatorRegion* p = KLinePane(pane);
    if (!p || dy == 0)
        return;
    CCoordinateAxis* axis = p->GetValueAxis();
    const int shift = ValueAxisShift(dy, axis->m_bUpsideDown);
    // When the axis refuses the shift, the overlays are not moved either; otherwise they would
    // slide away from the price scale.
    if (!axis->ShiftRange(shift, TRUE, FALSE))
        return;
    // The overlays on the price scale move with it; those relative to their
    // own base (ratio and percentage kinds) follow the next scaling.
    if (pane == 0 && m_pPricePane)
        for (const auto& item : m_pPricePane->Overlays())
            if (item->m_pAxis && item->m_pAxis->GetScaleKind() != AXIS_SCALE_RATIO &&
                item->m_pAxis->GetScaleKind() != AXIS_SCALE_PERCENT)
                item->m_pAxis->ShiftRange(shift, TRUE, FALSE);
    Invalidate();
}

// The two switches choose the movement: verticalOnly shifts the price scale alone, shiftOnly pans
// the bars, and neither zooms them. Pan mode adds a vertical shift of the pane under the mouse.
void CMainChartWnd::DragView(int x, int y, bool shiftOnly, bool verticalOnly)
{
    CTimeCoordinateAxis& time = TimeAxis();
    if (!verticalOnly && shiftOnly) {
        m_range.panAnchorX = m_panAnchor.x;
        // The anchor advances only when DragPan reports a change, so moves too small for it add up
        // until one is large enough.
        if (m_range.DragPan(x, time)) {
            m_panAnchor = CPoint(x, y);
            // In pan mode the bars in view change, the scales stay where the user moved them.
            AutoScalePanes(!m_panMode);
            Invalidate();
        }
    } else if (!verticalOnly) {
        // The zoom follows the mouse about the press point. A move inside
        // the dead zone counts toward the next one, so a slow drag zooms too.
        m_range.lastDragX = m_dragLast.x;
        // Returns before m_dragLast is updated: from a last x of 100, a move to 103 is held back,
        // and one to 104 zooms by the full four pixels.
        if (std::abs(x - m_dragLast.x) <= 3)
            return;
        if (m_range.DragZoom(x, m_bandStart.x, time)) {
            AutoScalePanes();
            Invalidate();
        }
    }
    if (m_panMode || verticalOnly) {
        // The pane is looked up anew at each move, so a pan that crosses a border goes on to shift
        // the pane it has entered.
        const int pane = verticalOnly ? 0 : HitPane(x, y, false);
        if (pane >= 0)
            ShiftPaneValues(pane, y - m_dragLast.y);
    }
    m_dragLast = CPoint(x, y);
}

void CMainChartWnd::TogglePanMode()
{
    SChartToolModes modes{m_panMode, m_measureMode};
    modes.TogglePan();
    m_panMode = modes.pan;
    m_measureMode = modes.measure;
    SetViewCursorKind(m_panMode ? kCursorPan : kCursorNormal);
    // Pan mode lets the user shift the value scales by hand; leaving it fits them to the bars in
    // view again.
    if (!m_panMode && !IsRealMode()) {
        AutoScalePanes();
        Invalidate();
    }
}

void CMainChartWnd::ToggleMeasureMode()
{
    // Both flags go through SChartToolModes and both are copied back, because turning one tool on
    // can change the other.
    SChartToolModes modes{m_panMode, m_measureMode};
    modes.ToggleMeasure();
    m_panMode = modes.pan;
    m_measureMode = modes.measure;
    SetViewCursorKind(m_measureMode ? kCursorMeasure : kCursorNormal);
}

void CMainChartWnd::ShowMenu(EChartMenu menu, int x, int y)
{
    if (m_menuSink)
        m_menuSink(m_menuContext, menu, x, y);
}

// ---- left button

void CMainChartWnd::OnRealLButtonDown(int x, int y)
{
    // The small box at the volume axis hides or shows the volume area.
    if (m_pRealChart && m_pRealChart->m_toggleRect.PtInRect(CPoint(x, y))) {
        m_pRealChart->m_showVolume = !m_pRealChart->m_showVolume;
        Refresh();
        return;
    }
    // A band already begun with the other button is not replaced.
    if (m_klineData.GetCount() < 1 || HitPane(x, y, true) < 0 || m_bandActive)
        return;
    m_lastMouse = CPoint(x, y);
    // The band is confined to the area it was pressed in, price or volume, and cannot run from one
    // into the other.
    StartBand(x, y, RealPriceRect().PtInRect(CPoint(x, y)) ? RealPriceRect() : RealVolumeRect());
}

void CMainChartWnd::OnLButtonDown(UINT flags, int x, int y)
{
    RecordModifiers(flags);
    if (OnToolStripLButtonDown(flags, x, y))
        return;
    if (IsRealMode()) {
        OnRealLButtonDown(x, y);
        return;
    }
    // Tested before axes and panes, because the border's band overlaps the panes on both sides.
    // While a pane is maximized the press falls through to them.
    const int split = HitSplitter(x, y);
    if (split >= 0 && !m_kline.zoomed) {
        m_splitDrag = true;
        m_splitIndex = split;
        m_splitY = y;
        const CRect& upper = m_paneRects[split];
        const CRect& lower = m_paneRects[split + 1];
        // The confinement itself enforces the minimum height: with panes from 100 to 300 and 300
        // to 400, the border can travel only between about 120 and 380.
        BeginDrag(CRect(upper.left + 1, upper.top + kSplitMinHeight, upper.right - 1, lower.bottom - kSplitMinHeight));
        InvalidateOverlay(nullptr);
        return;
    }
    if (OnPeriodButton(x, y)) {
        ShowMenu(CHART_MENU_CONTEXT, x, y);
        return;
    }
    // Set ahead of the axis and pane branches, since DragView measures its first step from these
    // points.
    m_dragLast = m_panAnchor = CPoint(x, y);
    const int axisPane = HitValueAxis(x, y);
    // The axis of an indicator pane only selects the pane; only the price axis can be dragged.
    if (axisPane >= 1) {
        if (m_kline.SelectPane(axisPane))
            Invalidate();
        return;
    }
    if (m_klineData.GetCount() < 1)
        return;
    if (axisPane == 0) {
        m_valueAxisDrag = true;
        BeginDrag(ValueAxisRect(0));
        return;
    }
    if (KLineTimeAxisRect().PtInRect(CPoint(x, y))) {
        m_timeAxisDrag = true;
        BeginDrag(KLineTimeAxisRect());
        return;
    }
    const int pane = HitPane(x, y, true);
    if (pane < 0)
        return;
    if (pane >= 1 && m_kline.SelectPane(pane))
        Invalidate();
    m_lastMouse = CPoint(x, y);
    // Measure mode comes before symbols and drawings, so a press in it places or moves none of
    // them.
    if (m_measureMode) {
        StartMeasure(pane, x, y);
        return;
    }
    if (PlacePickedSymbol(pane, x, y))
        return;
    if (PlaceThirdPoint(x, y))
        return;
    // An armed drawing tool places a drawing from the press.
    if (m_drawingTool > 0 && !m_pNewDrawing && BeginDrawing(pane, x, y))
        return;
    // A press on a drawing chooses it instead of starting a band; a drag
    // from there moves it (with Ctrl, a copy of it).
    if (HitChartObject(x, y, 0)) {
        // A series chosen by the press starts no band.
        if (SelectedDrawing())
            BeginMoveDrawing(x, y, (flags & MK_CONTROL) != 0 || m_drawingCopyMode);
        return;
    }
    // With the right button held, the gesture belongs to that button, so the left press starts no
    // band.
    if (!m_bandActive && !(flags & MK_RBUTTON))
        StartBand(x, y, m_paneRects[pane]);
}

void CMainChartWnd::OnLButtonUp(UINT flags, int x, int y)
{
    RecordModifiers(flags);
    // Must come before EndDrag, which releases the area the point is confined to.
    const CPoint p = ConfinedPoint(x, y);
    if (m_splitDrag) {
        // Flag and capture are cleared before the message box, whose own message loop would
        // otherwise let mouse moves go on dragging the border.
        m_splitDrag = false;
        EndDrag();
        InvalidateOverlay(nullptr);
        if (CurrentStack().zoomed) {
            QVMessageBox(LoadResString(62349), MB_OK); // "请先取消指标放大"
            return;
        }
        // The border moves only now: during the drag m_splitY was merely recorded and drawn, and
        // here it becomes new pane weights.
        if (KLinePaneWeights().ApplyBorderDrag(m_kline.count, m_paneRects, m_splitIndex, m_splitY, m_rcPaneArea.Height())) {
            RecalcLayout();
            Invalidate();
        }
        return;
    }
    if (m_measuring) {
        EndMeasure();
        return;
    }
    if (m_movingDrawing) {
        EndMoveDrawing(p.x, p.y);
        return;
    }
    if (m_pNewDrawing) {
        EndDragDrawing(p.x, p.y);
        return;
    }
    // Axis drags need no closing step, as DragView has applied each move already.
    m_valueAxisDrag = m_timeAxisDrag = m_timeAxisZoomDrag = false;
    if (!m_bandActive) {
        EndDrag();
        return;
    }
    // The band ends at the release; a pan-mode drag drew none, so it picks no range.
    if (!m_panMode)
        m_bandCorner = p;
    // Copied first, so that the range below does not depend on what CancelBand leaves in the
    // members.
    const CPoint start = m_bandStart, corner = m_bandCorner;
    CancelBand();
    EndDrag();
    if (p == start)
        return;
    m_range.RangeFromPixels(start.x, corner.x, m_klineData.GetCount(), TimeAxis(), !IsRealMode());
    // The intraday chart keeps the picked range in m_range but does not zoom to it.
    if (IsRealMode() || !BandPicksRange(m_range.reqFirst, m_range.reqLast))
        return;
    m_range.ApplyViewRange(TimeAxis());
    AutoScalePanes();
    Invalidate();
}

// ---- right button

void CMainChartWnd::OnRButtonDown(UINT flags, int x, int y)
{
    RecordModifiers(flags);
    m_dragLast = CPoint(x, y);
    if (m_klineData.GetCount() < 1)
        return;
    if (IsRealMode()) {
        // The indicator pane's menu acts on the pane clicked.
        if (const int pane = HitPane(x, y, false); pane >= 1 && m_real.SelectPane(pane))
            Invalidate();
        if (HitPane(x, y, true) >= 0 && !m_bandActive)
            StartBand(x, y, RealPriceRect().PtInRect(CPoint(x, y)) ? RealPriceRect() : RealVolumeRect());
        m_lastMouse = CPoint(x, y);
        return;
    }
    const int pane = HitPane(x, y, false);
    if (pane >= 1 && m_kline.SelectPane(pane))
        Invalidate();
    // The drawing under the point gets the drawing menu.
    SelectDrawingAt(x, y);
    // Keeps the number of bars in view at the press, as the zoom changes visibleBars while it
    // runs.
    m_range.dragStartBars = m_range.visibleBars;
    const int axisPane = HitValueAxis(x, y);
    // Where the rectangles meet, the time axis wins over the value axes.
    if (KLineTimeAxisRect().PtInRect(CPoint(x, y))) {
        m_timeAxisZoomDrag = true;
        m_bandStart = CPoint(x, y); // the zoom's anchor
        BeginDrag(KLineTimeAxisRect());
    } else if (axisPane >= 1) {
        return;
    } else if (axisPane == 0) {
        m_valueAxisDrag = true;
        m_bandStart = CPoint(x, y);
        BeginDrag(ValueAxisRect(0));
    } else if (pane >= 0) {
        m_lastMouse = CPoint(x, y);
        // The first hit took the whole pane, for selection; this one narrows it to the data area
        // and refreshes m_hitPane for StartBand.
        const int dataPane = HitPane(x, y, true);
        if (dataPane >= 0 && !m_bandActive)
            StartBand(x, y, m_paneRects[dataPane]);
    }
}

void CMainChartWnd::OnKLineRButtonUp(int x, int y)
{
    m_valueAxisDrag = m_timeAxisDrag = m_timeAxisZoomDrag = false;
    if (!m_bandActive || m_panMode) {
        // A pan-mode drag leaves no band behind to block the next one.
        CancelBand();
        ShowMenu(CHART_MENU_CONTEXT, x, y);
        return;
    }
    m_bandCorner = CPoint(x, y);
    // Computed before any menu is shown, so the range menu opens with the picked bars already in
    // m_range. A range BandPicksRange turns down gets the ordinary menu instead.
    m_range.RangeFromPixels(m_bandStart.x, m_bandCorner.x, m_klineData.GetCount(), TimeAxis());
    if (!BandPicksRange(m_range.reqFirst, m_range.reqLast)) {
        CancelBand();
        ShowMenu(CHART_MENU_CONTEXT, x, y);
        return;
    }
    // The band stays up while its menu is open.
    ShowMenu(CHART_MENU_RANGE, x, y);
    CancelBand();
}

void CMainChartWnd::OnRButtonUp(UINT flags, int x, int y)
{
    RecordModifiers(flags);
    const CPoint p = ConfinedPoint(x, y);
    // Capture and confinement end before a menu opens, so that the pointer is free to reach it.
    EndDrag();
    SetViewCursorKind(kCursorNormal); // the next move sets the cursor of what lies under it
    if (OnToolStripRButtonUp(flags, p.x, p.y))
        return;
    if (!IsRealMode() && m_klineData.GetCount() > 0) {
        OnKLineRButtonUp(p.x, p.y);
        return;
    }
    // Reached by the intraday chart and by a K-line chart without bars. Here the band is taken
    // down before the menu opens.
    if (m_bandActive && !m_panMode) {
        const CPoint start = m_bandStart;
        CancelBand();
        m_range.RangeFromPixels(start.x, p.x, m_klineData.GetCount(), TimeAxis(), false);
        if (p != start && BandPicksRange(m_range.reqFirst, m_range.reqLast)) {
            ShowMenu(CHART_MENU_RANGE, p.x, p.y);
            return;
        }
    }
    CancelBand();
    ShowMenu(CHART_MENU_CONTEXT, p.x, p.y);
}

// ---- moves

void CMainChartWnd::OnMouseMove(UINT flags, int x, int y)
{
    RecordModifiers(flags);
    const CPoint p = ConfinedPoint(x, y);
    // Windows can send a move without any movement, and moves beyond a drag's area may be confined
    // to the same point. Both stop here, after the modifier keys have been recorded.
    if (p == m_lastMouse)
        return;
    m_lastMouse = p;
    x = p.x;
    y = p.y;
    UpdateCursorKind(x, y);
    if (m_splitDrag) {
        m_splitY = y;
        InvalidateOverlay(nullptr);
        return;
    }
    // Called for its side effect: m_hitPane follows the mouse, and ToggleHotPaneOverlay acts on
    // that pane.
    HitPane(x, y, false);
    const bool bars = m_klineData.GetCount() > 0;
    if (bars && !IsRealMode()) {
        if (m_valueAxisDrag) {
            DragView(x, y, true, true);
            return;
        }
        if (m_timeAxisZoomDrag) {
            DragView(x, y, false, false);
            return;
        }
        if (m_timeAxisDrag) {
            DragView(x, y, true, false);
            return;
        }
    }
    if (m_measuring) {
        DrawMeasure(x, y);
        return;
    }
    if (m_movingDrawing) {
        MoveSelectedDrawing(x, y);
        return;
    }
    if (m_pNewDrawing) {
        DragNewDrawing(x, y);
        return;
    }
    if (m_bandActive) {
        // A pan is an active band that is never stretched: the corner stays at the start and the
        // view moves instead. The intraday chart draws its band even in pan mode.
        if (m_panMode && !IsRealMode())
            DragView(x, y, true, false);
        else
            MoveBand(x, y);
        return;
    }
    if (m_crosshairOn && m_rcRegion.PtInRect(p))
        MoveCrosshair(x, y, -1);
    else if (!m_crosshairOn && !IsRealMode())
        HoverTip(x, y);
}

// ---- double click

void CMainChartWnd::SetPaneMaximize(const SPaneMaximize& state)
{
    CPaneStack& stack = CurrentStack();
    stack.zoomed = state.maximized;
    stack.zoomPane = state.pane;
    // Starts at 1, so the price pane is never hidden. With four panes and pane 2 maximized, 1 and
    // 3 are hidden; restoring gives all three state 1. For the intraday chart only the stack's own
    // fields change.
    for (int i = 1; i < stack.count; ++i) {
        CIndicatorRegion* pane = IsRealMode() ? nullptr : KLinePane(i);
        if (pane)
            pane->m_nDisplayState = !state.maximized ? 1 : i == state.pane ? kPaneMaximized : kPaneHidden;
    }
    if (state.maximized)
        stack.SelectPane(state.pane);
}

void CMainChartWnd::ToggleMaximize(int pane)
{
    const CPaneStack& stack = CurrentStack();
    SetPaneMaximize(ToggleMaximizedPane({stack.zoomed, stack.zoomPane}, pane));
    // Needed because panes have just been hidden or shown, and the hit tests depend on the new
    // rectangles.
    RecalcLayout();
    Invalidate();
}

void CMainChartWnd::CycleMainAxisKind()
{
    // Uses the price pane unchecked: the double click comes here only after a hit on the price
    // pane's axis.
    CCoordinateAxis* axis = m_pPricePane->GetValueAxis();
    const int kind = NextMainAxisKind(axis->GetScaleKind());
    const int logarithmic = axis->IsLogarithmic() ? 1 : 0;
    SetMirrorSetting(SET_AXIS_SCALE_TYPE, kind);
    SetMirrorSetting(SET_AXIS_TYPE, logarithmic);
    axis->SetScaleType(kind, logarithmic);
    // The scales are fitted afresh, since the old range was set for the previous axis kind.
    AutoScalePanes();
    Invalidate();
}

void CMainChartWnd::OnLButtonDblClk(UINT, int x, int y)
{
    const CPoint p(x, y);
    if (IsRealMode()) {
        if (RealPrice().m_rcAxis.PtInRect(p)) {
            // For this run only: the axis kind the settings hold comes back at the next start.
            SetVolatileMirrorSetting(SET_INTRADAY_AXIS_TYPE,
                                     NextIntradayAxisKind(static_cast<int>(GetMirrorSetting(SET_INTRADAY_AXIS_TYPE))));
            Refresh();
            return;
        }
        if (RealPriceRect().PtInRect(p) || RealVolumeRect().PtInRect(p)) {
            ToggleCrosshair();
            if (m_crosshairOn)
                MoveCrosshair(x, y, -1);
        }
        return;
    }
    if (m_paneRects.empty())
        return;
    // Uses the full axis rectangle, so the end bands closed to axis drags still count for a double
    // click.
    if (ValueAxisRect(0).PtInRect(p) && !KLineTimeAxisRect().PtInRect(p)) {
        CycleMainAxisKind();
        return;
    }
    // A double click on a drawing opens its settings.
    if (!m_drawingTool && SelectDrawingAt(x, y)) {
        // Ends any running drag before the settings open, so that the pointer is not held in the
        // chart.
        EndDrag();
        if (auto* view = dynamic_cast<CChartLogicView*>(GetOwner()))
            view->EditSelectedDrawing(22921);
        return;
    }
    if (m_paneRects[0].PtInRect(p)) {
        ToggleCrosshair();
        if (m_crosshairOn)
            MoveCrosshair(x, y, -1);
        return;
    }
    if (HitPane(x, y, false) < 0)
        return;
    // Asks again for the data area only: a double click in the rest of an indicator pane does
    // nothing, and pane 0 is never maximized.
    const int pane = HitPane(x, y, true);
    if (pane >= 1)
        ToggleMaximize(pane);
}
