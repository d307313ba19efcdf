// The grid's geometry, scroll bars and painting. Every position is summed from
// the row heights and column widths; the scrollable part starts at the cached
// top-left cell. Scrolling repaints what it uncovers instead of moving pixels.
#include <QApplication>
#include <QPointer>
#include <QStyle>

#include "controls/gdi/MemoryDC.h"
#include "controls/grid/GridCtrl.h"
#include "controls/grid/GridDropTarget.h"
#include "controls/popups/TitleTip.h"

namespace {

// The width of a vertical bar (and height of a horizontal one) as the window shows it.
int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

} // namespace

// --- Geometry -------------------------------------------------------------------

CCellID CGridCtrl::GetTopleftNonFixedCell(BOOL forceRecalculation)
{
    // SetScrollPos32 and ResetScrollBars store a default CCellID here to mark the cache stale, and
    // the next call works it out again from the bars. Code that changes row heights, column widths
    // or fixed counts has to clear it too or pass forceRecalculation, since the test sees nothing
    // but the cell itself.
    if (m_idTopLeftCell.IsValid() && !forceRecalculation)
        return m_idTopLeftCell;
    const int vpos = GetScrollPos32(SB_VERT);
    const int hpos = GetScrollPos32(SB_HORZ);
    // The walk adds whole columns until their sum reaches the scroll position, so a position
    // inside a column rounds up to the next one. With columns 50 wide and hpos 60 the sum goes 0,
    // 50, 100 and the walk stops two columns past the fixed ones. The bound m_nCols - 1 keeps the
    // last column as the furthest top-left, whatever the position says.
    int col = m_nFixedCols;
    for (int x = 0; x < hpos && col < m_nCols - 1;)
        x += GetColumnWidth(col++);
    int row = m_nFixedRows;
    for (int y = 0; y < vpos && row < m_nRows - 1;)
        y += GetRowHeight(row++);
    m_idTopLeftCell = CCellID(row, col);
    return m_idTopLeftCell;
}

namespace {

// Walks sizes from index first while they fit before limit, starting at edge:
// the last index reached (partly shown included) and, in edge, where it ends
// (limit when it reaches it).
template <class Size>
int LastShown(int first, int end, int limit, int* edge, Size size)
{
    // If every size fits, the loop runs out and the result is end, one past the last index, so
    // callers clamp it. With first 2, sizes of 40, edge 30 and limit 100, edge goes 70, then 110,
    // which is cut to 100, and the result is 3.
    int i = first;
    for (; i < end; ++i) {
        *edge += size(i);
        if (*edge >= limit) {
            *edge = limit;
            break;
        }
    }
    return i;
}

// The index under a position p along one axis: the fixed part (0..fixedCount) up
// to fixedExtent, then the scrollable part from topLeft; -1 when none.
template <class Size>
int IndexAt(int p, int fixedExtent, int fixedCount, int topLeft, int count, bool allowFixed, Size size)
{
    // The fixed part is the half-open range from 0 to fixedExtent, so a point exactly at
    // fixedExtent already belongs to the scrollable part.
    if (p < 0 || (!allowFixed && p < fixedExtent))
        return -1;
    const bool inFixed = p < fixedExtent;
    int edge = inFixed ? 0 : fixedExtent;
    const int end = inFixed ? fixedCount : count;
    int i = inFixed ? 0 : topLeft;
    for (; i < end; ++i) {
        edge += size(i);
        // The strict comparison gives a border pixel to the following index and passes over sizes
        // of 0, because they leave edge where it was. With fixedExtent 30, topLeft 4 and sizes of
        // 50, p 79 gives 4 and p 80 gives 5.
        if (edge > p)
            break;
    }
    // Running off the end means the point lies beyond the last row or column.
    return i < end ? i : -1;
}

} // namespace

CellRange CGridCtrl::GetVisibleNonFixedCellRange(CRect* rect, BOOL forceRecalculation)
{
    const CRect client = GetClientRect();
    const CCellID tl = GetTopleftNonFixedCell(forceRecalculation);
    int bottom = GetFixedRowHeight();
    const int row = LastShown(tl.row, m_nRows, client.bottom, &bottom, [this](int r) { return GetRowHeight(r); });
    int right = GetFixedColumnWidth();
    const int col = LastShown(tl.col, m_nCols, client.right, &right, [this](int c) { return GetColumnWidth(c); });
    // The rectangle starts at the client origin, not at the first scrollable cell, so it covers
    // the fixed part as well. Its right and bottom are where the cells end, or the client edge if
    // they reach it; EraseBkgnd relies on this to find the empty area.
    if (rect)
        *rect = CRect(0, 0, right, bottom);
    // The clamp is for the case where LastShown returns the count itself because all the remaining
    // rows or columns fit.
    return CellRange(tl.row, tl.col, std::min(row, m_nRows - 1), std::min(col, m_nCols - 1));
}

CellRange CGridCtrl::GetVisibleFixedCellRange(CRect* rect, BOOL forceRecalculation)
{
    const CRect client = GetClientRect();
    const CCellID tl = GetTopleftNonFixedCell(forceRecalculation);
    // The range pairs the fixed columns with the scrollable rows now on screen. The fixed rows at
    // the top are not in it, although the rectangle, starting at 0, spans them.
    int bottom = GetFixedRowHeight();
    const int row = LastShown(tl.row, m_nRows, client.bottom, &bottom, [this](int r) { return GetRowHeight(r); });
    int right = 0;
    const int col = LastShown(0, m_nFixedCols, client.right, &right, [this](int c) { return GetColumnWidth(c); });
    if (rect)
        *rect = CRect(0, 0, right, bottom);
    return CellRange(tl.row, 0, std::min(row, m_nRows - 1), std::min(col, m_nFixedCols - 1));
}

BOOL CGridCtrl::GetCellOrigin(int row, int col, CPoint* p)
{
    if (!p || !IsValid(row, col))
        return FALSE;
    const CCellID tl = GetTopleftNonFixedCell();
    // A scrollable cell before the top-left one has been scrolled away and has no origin. One past
    // the right or bottom edge still gets an origin, outside the client area, so success here does
    // not mean that the cell can be seen.
    if ((row >= m_nFixedRows && row < tl.row) || (col >= m_nFixedCols && col < tl.col))
        return FALSE;
    // A fixed index from 0, a scrollable one after the fixed part from the top-left cell.
    auto offset = [](int index, int fixedCount, int fixedExtent, int topLeft, auto size) {
        const bool fixed = index < fixedCount;
        // With a fixed width of 30, top-left column 4 and widths of 50, column 6 starts at 30 + 50
        // + 50 = 130. Columns between the fixed ones and the top-left are left out of the sum.
        int at = fixed ? 0 : fixedExtent;
        for (int i = fixed ? 0 : topLeft; i < index; ++i)
            at += size(i);
        return at;
    };
    p->x = offset(col, m_nFixedCols, GetFixedColumnWidth(), tl.col, [this](int c) { return GetColumnWidth(c); });
    p->y = offset(row, m_nFixedRows, GetFixedRowHeight(), tl.row, [this](int r) { return GetRowHeight(r); });
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int row, int col, CRect* rect)
{
    // The rectangle's right and bottom are the last pixels inside the cell, not one past them: a
    // cell 50 wide at x 30 gives left 30 and right 79. Callers that need an exclusive edge add 1,
    // as InvalidateCellRect does.
    CPoint origin;
    if (!rect || !GetCellOrigin(row, col, &origin))
        return FALSE;
    *rect = CRect(origin.x, origin.y, origin.x + GetColumnWidth(col) - 1, origin.y + GetRowHeight(row) - 1);
    return TRUE;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL allowFixedCellCheck)
{
    const CCellID tl = GetTopleftNonFixedCell();
    if (!allowFixedCellCheck && !IsValid(tl))
        return CCellID();
    const bool fixedToo = allowFixedCellCheck != 0;
    // Row and column are looked up independently, so a point below the last row but within a
    // column gives row -1 with a real column. Callers have to check both parts.
    return CCellID(IndexAt(point.y, GetFixedRowHeight(), m_nFixedRows, tl.row, m_nRows, fixedToo,
                           [this](int r) { return GetRowHeight(r); }),
                   IndexAt(point.x, GetFixedColumnWidth(), m_nFixedCols, tl.col, m_nCols, fixedToo,
                           [this](int c) { return GetColumnWidth(c); }));
}

BOOL CGridCtrl::IsCellVisible(int row, int col)
{
    CPoint origin;
    if (!IsWindow() || !GetCellOrigin(row, col, &origin))
        return FALSE;
    // GetCellOrigin has already refused cells scrolled off to the left or top, so the far edges
    // are all that remain to test. A partly shown cell counts as visible.
    const CRect client = GetClientRect();
    return origin.x < client.right && origin.y < client.bottom;
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!m_bAllowDraw)
        return;
    // The window with the focus may go meanwhile (an editor ends when the grid scrolls).
    QPointer<QWidget> focus = QApplication::focusWidget();
    // QPointer turns null when its widget is destroyed, so a deleted editor is not given the focus
    // back. If the focus has not moved, nothing is done.
    auto restoreFocus = [focus] {
        if (focus && QApplication::focusWidget() != focus)
            focus->setFocus();
    };
    // The range is taken once, before any scrolling, and the four loops count from it, sending one
    // line step for each row or column to cross. Those of size 0 are not counted because
    // ScrollGrid steps over them itself; a message for each would scroll too far.
    const CellRange visible = GetVisibleNonFixedCellRange();
    for (int c = visible.maxCol + 1; c <= col; ++c)
        if (GetColumnWidth(c) > 0)
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    // For a fixed column this walks down past the first scrollable one, which brings the grid back
    // to its start. The surplus messages change nothing, since ScrollGrid ignores a line up at the
    // first scrollable index.
    for (int c = visible.minCol - 1; c >= col && c >= 0; --c)
        if (GetColumnWidth(c) > 0)
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    for (int r = visible.maxRow + 1; r <= row; ++r)
        if (GetRowHeight(r) > 0)
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    for (int r = visible.minRow - 1; r >= row && r >= 0; --r)
        if (GetRowHeight(r) > 0)
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);

    // The loops above stop once the cell is within the range, where the last column or row may be
    // cut off by the window edge. The rest of the method deals with that.
    CRect cell;
    if (!GetCellRect(row, col, &cell)) {
        restoreFocus();
        return;
    }
    const CRect client = GetClientRect();
    // Steps on while the cell runs past the right edge, but stops once it touches the fixed
    // columns: a cell wider than the window can get no better than that. Bit 0x1 is the horizontal
    // bar's.
    while (cell.right > client.right && cell.left > GetFixedColumnWidth() && (m_nBarState & 0x1)) {
        const int before = GetScrollPos32(SB_HORZ);
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        // A position that did not change means the bar is at its end, and without this test the
        // loop would not finish.
        if (!GetCellRect(row, col, &cell) || GetScrollPos32(SB_HORZ) == before) {
            restoreFocus();
            return;
        }
    }
    while (cell.bottom > client.bottom && cell.top > GetFixedRowHeight() && (m_nBarState & 0x2)) {
        const int before = GetScrollPos32(SB_VERT);
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        if (!GetCellRect(row, col, &cell) || GetScrollPos32(SB_VERT) == before) {
            restoreFocus();
            return;
        }
    }
    restoreFocus();
}

CPoint CGridCtrl::GetPointInCell(int row, int col, CPoint point)
{
    CPoint origin;
    // The result for a cell without an origin is the same as for a point exactly on a cell's
    // corner, so callers cannot tell the two apart.
    if (!GetCellOrigin(row, col, &origin))
        return CPoint(0, 0);
    return point - origin;
}

// --- Scrolling ---------------------------------------------------------------------

int CGridCtrl::GetScrollPos32(int bar, BOOL getTrackPos)
{
    SCROLLINFO si;
    if (!GetScrollInfo(bar, &si, getTrackPos ? SIF_TRACKPOS : SIF_POS))
        return 0;
    // The track position is where the user is holding the thumb during a drag, which can differ
    // from the position last set.
    return getTrackPos ? si.nTrackPos : si.nPos;
}

BOOL CGridCtrl::SetScrollPos32(int bar, int pos, BOOL redraw)
{
    // The top-left cell is derived from the positions of both bars, so moving either one makes it
    // stale.
    m_idTopLeftCell = CCellID();
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, &si, redraw);
    return TRUE;
}

void CGridCtrl::EnableScrollBars(int bar, BOOL enable)
{
    // The window shows a bar while its range exceeds its page; the bits say what the grid asked for.
    if (bar == SB_HORZ || bar == SB_BOTH)
        m_nBarState = enable ? (m_nBarState | 0x1) : (m_nBarState & ~0x1);
    if (bar == SB_VERT || bar == SB_BOTH)
        m_nBarState = enable ? (m_nBarState | 0x2) : (m_nBarState & ~0x2);
}

void CGridCtrl::ResetScrollBars()
{
    // Cleared before the early returns, so that a call made while drawing is off still drops the
    // old top-left cell.
    m_idTopLeftCell = CCellID();
    if (!m_bAllowDraw || !IsWindow())
        return;
    // The whole client area, as if no bar were shown.
    CRect rect(0, 0, GetWidget()->width(), GetWidget()->height());
    if (rect.Width() == 0 || rect.Height() == 0)
        return;
    rect.left += GetFixedColumnWidth();
    rect.top += GetFixedRowHeight();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    // The fixed cells fill the window in one direction and leave no room to scroll, so both bars
    // are turned off and both maxima become 0.
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        EnableScrollBars(SB_BOTH, FALSE);
        m_nHScrollMax = m_nVScrollMax = 0;
        SetScrollInfo(SB_HORZ, &si, TRUE);
        SetScrollInfo(SB_VERT, &si, TRUE);
        return;
    }
    const long scrollWidth = GetVirtualWidth() - GetFixedColumnWidth();
    const long scrollHeight = GetVirtualHeight() - GetFixedRowHeight();
    const int bar = ScrollBarExtent();
    // Each bar takes room from the other direction, so the order matters. With no fixed cells, a
    // 300 by 200 window, content 310 by 190 and bars of 16, the height fits at first and
    // visibleWidth stays 300. That is less than 310, so visibleHeight drops to 184, which no
    // longer holds 190, and visibleWidth becomes 284: both bars are needed.
    int visibleWidth = rect.Width();
    if (rect.Height() < scrollHeight)
        visibleWidth -= bar;
    int visibleHeight = rect.Height();
    if (visibleWidth < scrollWidth)
        visibleHeight -= bar;
    // A horizontal bar can make the rows need a vertical one after all.
    if (visibleHeight < scrollHeight && visibleWidth == rect.Width())
        visibleWidth -= bar;

    // A maximum of 0 doubles as the sign that there is nothing to scroll: ScrollGrid's tests of
    // pos against scrollMax then fail, and the page below is set to 0.
    if (visibleHeight >= scrollHeight) {
        EnableScrollBars(SB_VERT, FALSE);
        m_nVScrollMax = 0;
    } else {
        EnableScrollBars(SB_VERT, TRUE);
        // The range includes both its ends, hence the - 1. By the Win32 rule the furthest position
        // is maximum - page + 1, so content of 190 in a view of 184 has maximum 189 and stops at
        // 6, exactly the part that does not fit.
        m_nVScrollMax = static_cast<int>(scrollHeight - 1);
    }
    if (visibleWidth >= scrollWidth) {
        EnableScrollBars(SB_HORZ, FALSE);
        m_nHScrollMax = 0;
    } else {
        EnableScrollBars(SB_HORZ, TRUE);
        m_nHScrollMax = static_cast<int>(scrollWidth - 1);
    }
    si.nMin = 0;
    si.nMax = m_nHScrollMax;
    si.nPage = m_nHScrollMax > 0 ? static_cast<UINT>(visibleWidth) : 0;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = m_nVScrollMax;
    si.nPage = m_nVScrollMax > 0 ? static_cast<UINT>(visibleHeight) : 0;
    SetScrollInfo(SB_VERT, &si, TRUE);
    // Cleared again because a new range or page can move the scroll position after the first
    // clearing.
    m_idTopLeftCell = CCellID();
}

// The position that comes with the message is dropped. Win32 scroll messages carry 16 bits of it,
// so ScrollGrid asks the bar for the full value instead.
void CGridCtrl::OnVScroll(UINT code, UINT, CWnd*) { ScrollGrid(SB_VERT, code); }

void CGridCtrl::OnHScroll(UINT code, UINT, CWnd*) { ScrollGrid(SB_HORZ, code); }

void CGridCtrl::ScrollGrid(int bar, UINT code)
{
    // Both calls come before the position and top-left cell are read, so that anything they change
    // is already counted.
    EndEditing();
    HideTitleTip();
    const bool vert = bar == SB_VERT;
    const int pos = GetScrollPos32(bar);
    // This is a copy, not a view of the cache, so the thumb case can still compare against it
    // after the cache has been cleared.
    const CCellID tl = GetTopleftNonFixedCell();
    const CRect rect = GetClientRect();
    // Rows down the vertical bar, columns along the horizontal one.
    const int first = vert ? m_nFixedRows : m_nFixedCols;
    const int count = vert ? m_nRows : m_nCols;
    const int top = vert ? tl.row : tl.col;
    const int fixedSize = vert ? GetFixedRowHeight() : GetFixedColumnWidth();
    const int scrollMax = vert ? m_nVScrollMax : m_nHScrollMax;
    const int page = (vert ? rect.Height() : rect.Width()) - fixedSize;
    auto size = [&](int i) { return vert ? GetRowHeight(i) : GetColumnWidth(i); };
    // The grid never moves pixels: it repaints what scrolled.
    auto invalidateScrolled = [&] {
        CRect r = rect;
        (vert ? r.top : r.left) = fixedSize;
        InvalidateRect(&r);
    };
    switch (code) {
    // In Win32, SB_LINELEFT and SB_LINERIGHT have the same values as SB_LINEUP and SB_LINEDOWN,
    // and the page and end codes pair up likewise, so one switch serves both bars.
    case SB_LINEUP:
        if (pos > 0 && top > first) {
            // Steps back over rows or columns of size 0 and moves by the size of the first one
            // that shows. At position 60 with a row of 25 above the top one, the new position is
            // 35.
            int i = top - 1;
            while (i > first && size(i) <= 0)
                --i;
            SetScrollPos32(bar, std::max(0, pos - size(i)));
            invalidateScrolled();
        }
        break;
    case SB_LINEDOWN:
        if (pos < scrollMax) {
            // The step is the size of the first row or column with a size, from the top-left on,
            // so the position lands where the next one begins.
            int i = top;
            while (i < count - 1 && size(i) <= 0)
                ++i;
            SetScrollPos32(bar, pos + size(i));
            // The bar may refuse to go further even though pos is below scrollMax, since the page
            // keeps the last position short of the maximum. Reading it back avoids a needless
            // repaint.
            if (GetScrollPos32(bar) != pos)
                invalidateScrolled();
        }
        break;
    case SB_PAGEUP:
        if (pos > 0) {
            SetScrollPos32(bar, std::max(0, pos - page));
            invalidateScrolled();
        }
        break;
    case SB_PAGEDOWN:
        if (pos < scrollMax) {
            SetScrollPos32(bar, std::min(scrollMax, pos + page));
            invalidateScrolled();
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPos32(bar, GetScrollPos32(bar, TRUE));
        m_idTopLeftCell = CCellID();
        // Drawing starts at a whole cell, so a drag that stays within the same row or column would
        // paint the same picture and is not repainted.
        if (GetTopleftNonFixedCell() != tl)
            invalidateScrolled();
        break;
    case SB_TOP:
        if (pos > 0) {
            SetScrollPos32(bar, 0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (pos < scrollMax) {
            SetScrollPos32(bar, scrollMax);
            Invalidate();
        }
        break;
    default: break;
    }
}

void CGridCtrl::OnSize(UINT, int, int)
{
    // A size change made while handling one is not handled again.
    if (m_bInOnSize || !IsWindow())
        return;
    // Drops are taken from the first size on, when the window exists.
    if (!m_pDropTarget) {
        // The missing object marks the first size message; later ones find it and do not register
        // again.
        m_pDropTarget = std::make_unique<CGridDropTarget>();
        m_pDropTarget->Register(this);
    }
    // A scroll bar shown or hidden changes the client area but not the
    // window: the bars were decided from the whole window already, and
    // deciding them again would only show or hide them once more.
    const CSize outer(GetWidget()->width(), GetWidget()->height());
    m_bWindowResized = outer != m_windowSize;
    m_windowSize = outer;
    if (!m_bWindowResized)
        return;
    // EndEditing and ResetScrollBars can change the client area and so bring another size message.
    // The flag turns that one away at the top, and has to be cleared on every way out from here.
    m_bInOnSize = true;
    EndEditing();
    ResetScrollBars();
    m_bInOnSize = false;
}

// --- Painting ----------------------------------------------------------------------

void CGridCtrl::OnPaint()
{
    CPaintDC paint(this);
    if (m_bDoubleBuffer) {
        CMemoryDC dc(&paint);
        OnDraw(&dc);
        // The band is inverted last, over freshly drawn cells and once per paint. Taking it away
        // therefore needs a repaint without it, not a second inversion.
        if (m_bSizingBandShown)
            dc.InvertRect(m_sizingBand);
    } else {
        OnDraw(&paint);
        if (m_bSizingBandShown)
            paint.InvertRect(m_sizingBand);
    }
}

void CGridCtrl::Refresh()
{
    if (IsWindow() && m_bAllowDraw)
        Invalidate(TRUE);
}

void CGridCtrl::SetRedraw(BOOL allow, BOOL resetScrollBars)
{
    if (allow && !m_bAllowDraw) {
        // Set before ResetScrollBars, which returns early while drawing is off. Resizes handled in
        // that time did not update the bars, so callers that allow drawing again should normally
        // ask for the reset.
        m_bAllowDraw = TRUE;
        if (resetScrollBars)
            ResetScrollBars();
        Refresh();
    }
    // This turns drawing off. Allowing it when it is already allowed changes nothing and causes no
    // repaint.
    m_bAllowDraw = allow;
}

void CGridCtrl::EraseBkgnd(CDC* dc)
{
    CRect clip;
    if (dc->GetClipBox(&clip) == RGN_ERROR)
        return;
    CRect visible;
    GetVisibleNonFixedCellRange(&visible);
    const int W = GetFixedColumnWidth();
    const int H = GetFixedRowHeight();
    if (clip.left < W && clip.top < H)
        dc->FillSolidRect(CRect(clip.left, clip.top, W, H), m_cellFixedRowColDef.GetBackClr());
    if (clip.left < W && clip.top < visible.bottom)
        dc->FillSolidRect(CRect(clip.left, clip.top, W, visible.bottom), m_cellFixedColDef.GetBackClr());
    if (clip.top < H && clip.right > W && clip.left < visible.right)
        dc->FillSolidRect(CRect(W - 1, clip.top, visible.right, H), m_cellFixedRowDef.GetBackClr());
    CRect both;
    // The visible rectangle includes the fixed part, so the left and top are moved in to W and H
    // to keep the default cell colour to the scrollable area.
    if (both.IntersectRect(visible, clip))
        dc->FillSolidRect(CRect(std::max(W, both.left), std::max(H, both.top), both.right, both.bottom),
                          m_cellDefault.GetBackClr());
    // The area beyond the cells is filled as two strips that do not overlap: the right one takes
    // the full clip height, and the bottom one ends where the right one begins.
    if (visible.right < clip.right)
        dc->FillSolidRect(CRect(visible.right, clip.top, clip.right, clip.bottom), m_crGridBkColour);
    if (visible.bottom < clip.bottom && clip.left < visible.right)
        dc->FillSolidRect(CRect(clip.left, visible.bottom, visible.right, clip.bottom), m_crGridBkColour);
}

void CGridCtrl::OnDraw(CDC* dc)
{
    CRect clip;
    if (!m_bAllowDraw || dc->GetClipBox(&clip) == RGN_ERROR)
        return;
    EraseBkgnd(dc);

    const int fixedH = GetFixedRowHeight();
    const int fixedW = GetFixedColumnWidth();
    CRect visibleRect;
    const CellRange visible = GetVisibleNonFixedCellRange(&visibleRect);
    // The parent hears which cells are coming before GetCell asks for any of them, and an empty
    // range at the end of the method tells it that the pass is over.
    if (m_bVirtualMode)
        SendCacheHintToParent(visible);

    auto drawCell = [&](int row, int col, const CRect& rect) {
        // Where there is no cell object, the background laid by EraseBkgnd stays as it is.
        if (CGridCellBase* cell = GetCell(row, col)) {
            cell->SetCoords(row, col);
            cell->Draw(dc, row, col, rect, FALSE);
        }
    };

    // One group of cells: rows first..last from y top, columns first..last from x left.
    // Rows and columns of size 0 are skipped; cells outside the clip box too, unless told not to.
    auto drawGroup = [&](int firstRow, int lastRow, int top, int firstCol, int lastCol, int left, bool clipped) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const int h = GetRowHeight(row);
            if (h <= 0)
                continue;
            // Rows run downwards, so the first one below the clip box ends the group. Rows above
            // it are not drawn but still have to add their height to top. With rows of 20 from y
            // 30 and a clip top of 75, the rows ending at 49 and 69 are passed over and the one
            // ending at 89 is drawn.
            if (clipped && top > clip.bottom)
                break;
            if (!clipped || top + h - 1 >= clip.top) {
                int x = left;
                for (int col = firstCol; col <= lastCol; ++col) {
                    const int w = GetColumnWidth(col);
                    if (w <= 0)
                        continue;
                    if (clipped && x > clip.right)
                        break;
                    if (!clipped || x + w - 1 >= clip.left)
                        drawCell(row, col, CRect(x, top, x + w - 1, top + h - 1));
                    x += w;
                }
            }
            top += h;
        }
    };
    drawGroup(0, m_nFixedRows - 1, 0, 0, m_nFixedCols - 1, 0, false);                              // the corner
    drawGroup(visible.minRow, visible.maxRow, fixedH, 0, m_nFixedCols - 1, 0, true);               // fixed columns
    drawGroup(0, m_nFixedRows - 1, 0, visible.minCol, visible.maxCol, fixedW, true);               // fixed rows
    drawGroup(visible.minRow, visible.maxRow, fixedH, visible.minCol, visible.maxCol, fixedW, true); // the cells

    // Grid lines at the last pixel of each scrollable column and row; fixed cells draw their own edges.
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    // GDI needs the pen out of the context before it is destroyed, so the old one is kept and
    // selected back after the lines.
    CPen* oldPen = dc->SelectObject(&pen);
    if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) {
        int x = fixedW;
        for (int col = visible.minCol; col <= visible.maxCol; ++col) {
            const int w = GetColumnWidth(col);
            if (w <= 0)
                continue;
            x += w;
            // x has already moved past the column, so x - 1 is its last pixel, the same one that
            // GetCellRect reports as right. Lines start below the fixed rows and end with the
            // visible cells.
            dc->MoveTo(x - 1, fixedH);
            dc->LineTo(x - 1, visibleRect.bottom);
        }
    }
    if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) {
        int y = fixedH;
        for (int row = visible.minRow; row <= visible.maxRow; ++row) {
            const int h = GetRowHeight(row);
            if (h <= 0)
                continue;
            y += h;
            dc->MoveTo(fixedW, y - 1);
            dc->LineTo(visibleRect.right, y - 1);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectStockObject(NULL_PEN);
    if (m_bVirtualMode)
        SendCacheHintToParent(CellRange());
}

BOOL CGridCtrl::RedrawCell(int row, int col, CDC* dc)
{
    CRect rect;
    if (!m_bAllowDraw || !IsCellVisible(row, col) || !GetCellRect(row, col, &rect))
        return FALSE;
    // Outside painting the window draws nothing: the cell is painted next time.
    if (!dc || !dc->HasTarget()) {
        InvalidateCellRect(row, col);
        return TRUE;
    }
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return TRUE;
    // The cell's rectangle includes the pixels of its grid lines, so the lines are drawn again
    // after the cell.
    const BOOL drawn = cell->Draw(dc, row, col, rect, TRUE);
    if (row >= m_nFixedRows && col >= m_nFixedCols) {
        CPen pen(PS_SOLID, 0, m_crGridLineColour);
        CPen* old = dc->SelectObject(&pen);
        if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) {
            dc->MoveTo(rect.left, rect.bottom);
            // LineTo leaves out its end point and rect.right is the last pixel inside, so the + 1
            // is needed to reach the corner.
            dc->LineTo(rect.right + 1, rect.bottom);
        }
        if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) {
            dc->MoveTo(rect.right, rect.top);
            dc->LineTo(rect.right, rect.bottom + 1);
        }
        dc->SelectObject(old);
    }
    return drawn;
}

BOOL CGridCtrl::RedrawRow(int row)
{
    BOOL all = TRUE;
    // A cell that cannot be redrawn, such as one scrolled out of view, makes the result FALSE but
    // does not stop the others.
    for (int col = 0; col < m_nCols; ++col)
        if (!RedrawCell(row, col))
            all = FALSE;
    return all;
}

BOOL CGridCtrl::InvalidateCellRect(int row, int col)
{
    CRect rect;
    if (!IsWindow() || !m_bAllowDraw || !IsValid(row, col) || !IsCellVisible(row, col) || !GetCellRect(row, col, &rect))
        return FALSE;
    // InvalidateRect takes exclusive edges: a cell from 30 to 79 has to be passed as 30 to 80, or
    // its grid line pixels would not be repainted.
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

void CGridCtrl::ShowSizingBand(const CRect& band)
{
    // The old place is invalidated before m_sizingBand is overwritten; otherwise a moved band
    // would leave its inverted pixels behind.
    if (m_bSizingBandShown)
        InvalidateRect(&m_sizingBand, FALSE);
    m_sizingBand = band;
    m_bSizingBandShown = true;
    InvalidateRect(&m_sizingBand, FALSE);
}

void CGridCtrl::HideSizingBand()
{
    if (!m_bSizingBandShown)
        return;
    // The flag is cleared while the rectangle is kept, so the coming paint redraws that area
    // without the band.
    m_bSizingBandShown = false;
    InvalidateRect(&m_sizingBand, FALSE);
}
