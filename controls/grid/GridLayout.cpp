// The grid's geometry, scroll bars and painting. Every position is summed from
// the row heights and column widths; the scrollable part starts at the cached
// top-left cell. Scrolling repaints what it uncovers instead of moving pixels.
#include <QApplication>
#include <QStyle>

#include "controls/gdi/MemoryDC.h"
#include "controls/grid/GridCtrl.h"
#include "controls/popups/TitleTip.h"

namespace {

// The width of a vertical bar (and height of a horizontal one) as the window shows it.
int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

} // namespace

// --- Geometry -------------------------------------------------------------------

CCellID CGridCtrl::GetTopleftNonFixedCell(BOOL forceRecalculation)
{
    if (m_idTopLeftCell.IsValid() && !forceRecalculation)
        return m_idTopLeftCell;
    const int vpos = GetScrollPos32(SB_VERT);
    const int hpos = GetScrollPos32(SB_HORZ);
    int col = m_nFixedCols;
    for (int x = 0; x < hpos && col < m_nCols - 1;)
        x += GetColumnWidth(col++);
    int row = m_nFixedRows;
    for (int y = 0; y < vpos && row < m_nRows - 1;)
        y += GetRowHeight(row++);
    m_idTopLeftCell = CCellID(row, col);
    return m_idTopLeftCell;
}

CellRange CGridCtrl::GetVisibleNonFixedCellRange(CRect* rect, BOOL forceRecalculation)
{
    const CRect client = GetClientRect();
    const CCellID tl = GetTopleftNonFixedCell(forceRecalculation);
    int bottom = GetFixedRowHeight();
    int row = tl.row;
    for (; row < m_nRows; ++row) {
        bottom += GetRowHeight(row);
        if (bottom >= client.bottom) {
            bottom = client.bottom;
            break;
        }
    }
    int right = GetFixedColumnWidth();
    int col = tl.col;
    for (; col < m_nCols; ++col) {
        right += GetColumnWidth(col);
        if (right >= client.right) {
            right = client.right;
            break;
        }
    }
    if (rect)
        *rect = CRect(0, 0, right, bottom);
    return CellRange(tl.row, tl.col, std::min(row, m_nRows - 1), std::min(col, m_nCols - 1));
}

CellRange CGridCtrl::GetVisibleFixedCellRange(CRect* rect, BOOL forceRecalculation)
{
    const CRect client = GetClientRect();
    const CCellID tl = GetTopleftNonFixedCell(forceRecalculation);
    int bottom = GetFixedRowHeight();
    int row = tl.row;
    for (; row < m_nRows; ++row) {
        bottom += GetRowHeight(row);
        if (bottom >= client.bottom) {
            bottom = client.bottom;
            break;
        }
    }
    int right = 0;
    int col = 0;
    for (; col < m_nFixedCols; ++col) {
        right += GetColumnWidth(col);
        if (right >= client.right) {
            right = client.right;
            break;
        }
    }
    if (rect)
        *rect = CRect(0, 0, right, bottom);
    return CellRange(tl.row, 0, std::min(row, m_nRows - 1), std::min(col, m_nFixedCols - 1));
}

BOOL CGridCtrl::GetCellOrigin(int row, int col, CPoint* p)
{
    if (!p || !IsValid(row, col))
        return FALSE;
    const CCellID tl = GetTopleftNonFixedCell();
    if ((row >= m_nFixedRows && row < tl.row) || (col >= m_nFixedCols && col < tl.col))
        return FALSE;
    p->x = 0;
    if (col < m_nFixedCols) {
        for (int c = 0; c < col; ++c)
            p->x += GetColumnWidth(c);
    } else {
        p->x = GetFixedColumnWidth();
        for (int c = tl.col; c < col; ++c)
            p->x += GetColumnWidth(c);
    }
    p->y = 0;
    if (row < m_nFixedRows) {
        for (int r = 0; r < row; ++r)
            p->y += GetRowHeight(r);
    } else {
        p->y = GetFixedRowHeight();
        for (int r = tl.row; r < row; ++r)
            p->y += GetRowHeight(r);
    }
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int row, int col, CRect* rect)
{
    CPoint origin;
    if (!rect || !GetCellOrigin(row, col, &origin))
        return FALSE;
    *rect = CRect(origin.x, origin.y, origin.x + GetColumnWidth(col) - 1, origin.y + GetRowHeight(row) - 1);
    return TRUE;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL allowFixedCellCheck)
{
    const CCellID tl = GetTopleftNonFixedCell();
    CCellID cell;
    if (!allowFixedCellCheck && !IsValid(tl))
        return cell;

    const int fixedW = GetFixedColumnWidth();
    if (point.x < 0 || (!allowFixedCellCheck && point.x < fixedW)) {
        cell.col = -1;
    } else if (point.x < fixedW) {
        int x = 0, c = 0;
        for (; c < m_nFixedCols; ++c) {
            x += GetColumnWidth(c);
            if (x > point.x)
                break;
        }
        cell.col = c < m_nFixedCols ? c : -1;
    } else {
        int x = fixedW, c = tl.col;
        for (; c < m_nCols; ++c) {
            x += GetColumnWidth(c);
            if (x > point.x)
                break;
        }
        cell.col = c < m_nCols ? c : -1;
    }

    const int fixedH = GetFixedRowHeight();
    if (point.y < 0 || (!allowFixedCellCheck && point.y < fixedH)) {
        cell.row = -1;
    } else if (point.y < fixedH) {
        int y = 0, r = 0;
        for (; r < m_nFixedRows; ++r) {
            y += GetRowHeight(r);
            if (y > point.y)
                break;
        }
        cell.row = r < m_nFixedRows ? r : -1;
    } else {
        int y = fixedH, r = tl.row;
        for (; r < m_nRows; ++r) {
            y += GetRowHeight(r);
            if (y > point.y)
                break;
        }
        cell.row = r < m_nRows ? r : -1;
    }
    return cell;
}

BOOL CGridCtrl::IsCellVisible(int row, int col)
{
    CPoint origin;
    if (!IsWindow() || !GetCellOrigin(row, col, &origin))
        return FALSE;
    const CRect client = GetClientRect();
    return origin.x < client.right && origin.y < client.bottom;
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!m_bAllowDraw)
        return;
    CWnd* focus = GetFocus();
    auto restoreFocus = [focus] {
        if (focus && focus->IsWindow() && GetFocus() != focus)
            focus->SetFocus();
    };
    const CellRange visible = GetVisibleNonFixedCellRange();
    for (int c = visible.maxCol + 1; c <= col; ++c)
        if (GetColumnWidth(c) > 0)
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (int c = visible.minCol - 1; c >= col && c >= 0; --c)
        if (GetColumnWidth(c) > 0)
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    for (int r = visible.maxRow + 1; r <= row; ++r)
        if (GetRowHeight(r) > 0)
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    for (int r = visible.minRow - 1; r >= row && r >= 0; --r)
        if (GetRowHeight(r) > 0)
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);

    CRect cell;
    if (!GetCellRect(row, col, &cell)) {
        restoreFocus();
        return;
    }
    const CRect client = GetClientRect();
    while (cell.right > client.right && cell.left > GetFixedColumnWidth() && (m_nBarState & 0x1)) {
        const int before = GetScrollPos32(SB_HORZ);
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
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
    return getTrackPos ? si.nTrackPos : si.nPos;
}

BOOL CGridCtrl::SetScrollPos32(int bar, int pos, BOOL redraw)
{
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
    int visibleWidth = rect.Width();
    if (rect.Height() < scrollHeight)
        visibleWidth -= bar;
    int visibleHeight = rect.Height();
    if (visibleWidth < scrollWidth)
        visibleHeight -= bar;
    // A horizontal bar can make the rows need a vertical one after all.
    if (visibleHeight < scrollHeight && visibleWidth == rect.Width())
        visibleWidth -= bar;

    if (visibleHeight >= scrollHeight) {
        EnableScrollBars(SB_VERT, FALSE);
        m_nVScrollMax = 0;
    } else {
        EnableScrollBars(SB_VERT, TRUE);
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
    m_idTopLeftCell = CCellID();
}

void CGridCtrl::OnVScroll(UINT code, UINT, CWnd*)
{
    EndEditing();
    HideTitleTip();
    const int pos = GetScrollPos32(SB_VERT);
    const CCellID tl = GetTopleftNonFixedCell();
    CRect rect = GetClientRect();
    const int fixedH = GetFixedRowHeight();
    auto invalidateBelowFixed = [&] {
        CRect r = rect;
        r.top = fixedH;
        InvalidateRect(&r);
    };
    switch (code) {
    case SB_LINEUP:
        if (pos > 0 && tl.row > m_nFixedRows) {
            int row = tl.row - 1;
            while (row > m_nFixedRows && GetRowHeight(row) <= 0)
                --row;
            SetScrollPos32(SB_VERT, std::max(0, pos - GetRowHeight(row)));
            invalidateBelowFixed();
        }
        break;
    case SB_LINEDOWN:
        if (pos < m_nVScrollMax) {
            int row = tl.row;
            while (row < m_nRows - 1 && GetRowHeight(row) <= 0)
                ++row;
            SetScrollPos32(SB_VERT, pos + GetRowHeight(row));
            if (GetScrollPos32(SB_VERT) != pos)
                invalidateBelowFixed();
        }
        break;
    case SB_PAGEUP:
        if (pos > 0) {
            SetScrollPos32(SB_VERT, std::max(0, pos - (rect.Height() - fixedH)));
            invalidateBelowFixed();
        }
        break;
    case SB_PAGEDOWN:
        if (pos < m_nVScrollMax) {
            SetScrollPos32(SB_VERT, std::min(m_nVScrollMax, pos + (rect.Height() - fixedH)));
            invalidateBelowFixed();
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPos32(SB_VERT, GetScrollPos32(SB_VERT, TRUE));
        m_idTopLeftCell = CCellID();
        if (GetTopleftNonFixedCell() != tl)
            invalidateBelowFixed();
        break;
    case SB_TOP:
        if (pos > 0) {
            SetScrollPos32(SB_VERT, 0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (pos < m_nVScrollMax) {
            SetScrollPos32(SB_VERT, m_nVScrollMax);
            Invalidate();
        }
        break;
    default: break;
    }
}

void CGridCtrl::OnHScroll(UINT code, UINT, CWnd*)
{
    EndEditing();
    HideTitleTip();
    const int pos = GetScrollPos32(SB_HORZ);
    const CCellID tl = GetTopleftNonFixedCell();
    CRect rect = GetClientRect();
    const int fixedW = GetFixedColumnWidth();
    auto invalidateRightOfFixed = [&] {
        CRect r = rect;
        r.left = fixedW;
        InvalidateRect(&r);
    };
    switch (code) {
    case SB_LINELEFT:
        if (pos > 0 && tl.col > m_nFixedCols) {
            int col = tl.col - 1;
            while (col > m_nFixedCols && GetColumnWidth(col) <= 0)
                --col;
            SetScrollPos32(SB_HORZ, std::max(0, pos - GetColumnWidth(col)));
            invalidateRightOfFixed();
        }
        break;
    case SB_LINERIGHT:
        if (pos < m_nHScrollMax) {
            int col = tl.col;
            while (col < m_nCols - 1 && GetColumnWidth(col) <= 0)
                ++col;
            SetScrollPos32(SB_HORZ, pos + GetColumnWidth(col));
            if (GetScrollPos32(SB_HORZ) != pos)
                invalidateRightOfFixed();
        }
        break;
    case SB_PAGELEFT:
        if (pos > 0) {
            SetScrollPos32(SB_HORZ, std::max(0, pos - (rect.Width() - fixedW)));
            invalidateRightOfFixed();
        }
        break;
    case SB_PAGERIGHT:
        if (pos < m_nHScrollMax) {
            SetScrollPos32(SB_HORZ, std::min(m_nHScrollMax, pos + (rect.Width() - fixedW)));
            invalidateRightOfFixed();
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPos32(SB_HORZ, GetScrollPos32(SB_HORZ, TRUE));
        m_idTopLeftCell = CCellID();
        if (GetTopleftNonFixedCell() != tl)
            invalidateRightOfFixed();
        break;
    case SB_LEFT:
        if (pos > 0) {
            SetScrollPos32(SB_HORZ, 0);
            Invalidate();
        }
        break;
    case SB_RIGHT:
        if (pos < m_nHScrollMax) {
            SetScrollPos32(SB_HORZ, m_nHScrollMax);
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
        m_bAllowDraw = TRUE;
        if (resetScrollBars)
            ResetScrollBars();
        Refresh();
    }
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
    if (both.IntersectRect(visible, clip))
        dc->FillSolidRect(CRect(std::max(W, both.left), std::max(H, both.top), both.right, both.bottom),
                          m_cellDefault.GetBackClr());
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
    const CCellID tl = GetTopleftNonFixedCell();
    CRect visibleRect;
    const CellRange visible = GetVisibleNonFixedCellRange(&visibleRect);
    if (m_bVirtualMode)
        SendCacheHintToParent(visible);

    auto drawCell = [&](int row, int col, const CRect& rect) {
        if (CGridCellBase* cell = GetCell(row, col)) {
            cell->SetCoords(row, col);
            cell->Draw(dc, row, col, rect, FALSE);
        }
    };

    // The corner cells, without clip tests.
    int top = 0;
    for (int row = 0; row < m_nFixedRows; ++row) {
        const int h = GetRowHeight(row);
        if (h <= 0)
            continue;
        int left = 0;
        for (int col = 0; col < m_nFixedCols; ++col) {
            const int w = GetColumnWidth(col);
            if (w <= 0)
                continue;
            drawCell(row, col, CRect(left, top, left + w - 1, top + h - 1));
            left += w;
        }
        top += h;
    }

    // The fixed columns of the visible rows.
    top = fixedH;
    for (int row = visible.minRow; row <= visible.maxRow; ++row) {
        const int h = GetRowHeight(row);
        if (h <= 0)
            continue;
        if (top > clip.bottom)
            break;
        if (top + h - 1 >= clip.top) {
            int left = 0;
            for (int col = 0; col < m_nFixedCols; ++col) {
                const int w = GetColumnWidth(col);
                if (w <= 0)
                    continue;
                if (left > clip.right)
                    break;
                if (left + w - 1 >= clip.left)
                    drawCell(row, col, CRect(left, top, left + w - 1, top + h - 1));
                left += w;
            }
        }
        top += h;
    }

    // The fixed rows of the visible columns.
    top = 0;
    for (int row = 0; row < m_nFixedRows; ++row) {
        const int h = GetRowHeight(row);
        if (h <= 0)
            continue;
        if (top > clip.bottom)
            break;
        if (top + h - 1 >= clip.top) {
            int left = fixedW;
            for (int col = visible.minCol; col <= visible.maxCol; ++col) {
                const int w = GetColumnWidth(col);
                if (w <= 0)
                    continue;
                if (left > clip.right)
                    break;
                if (left + w - 1 >= clip.left)
                    drawCell(row, col, CRect(left, top, left + w - 1, top + h - 1));
                left += w;
            }
        }
        top += h;
    }

    // The visible scrollable cells.
    top = fixedH;
    for (int row = visible.minRow; row <= visible.maxRow; ++row) {
        const int h = GetRowHeight(row);
        if (h <= 0)
            continue;
        if (top > clip.bottom)
            break;
        if (top + h - 1 >= clip.top) {
            int left = fixedW;
            for (int col = visible.minCol; col <= visible.maxCol; ++col) {
                const int w = GetColumnWidth(col);
                if (w <= 0)
                    continue;
                if (left > clip.right)
                    break;
                if (left + w - 1 >= clip.left)
                    drawCell(row, col, CRect(left, top, left + w - 1, top + h - 1));
                left += w;
            }
        }
        top += h;
    }

    // Grid lines at the last pixel of each scrollable column and row; fixed cells draw their own edges.
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* oldPen = dc->SelectObject(&pen);
    if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) {
        int x = fixedW;
        for (int col = visible.minCol; col <= visible.maxCol; ++col) {
            const int w = GetColumnWidth(col);
            if (w <= 0)
                continue;
            x += w;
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
    (void)tl;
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
    const BOOL drawn = cell->Draw(dc, row, col, rect, TRUE);
    if (row >= m_nFixedRows && col >= m_nFixedCols) {
        CPen pen(PS_SOLID, 0, m_crGridLineColour);
        CPen* old = dc->SelectObject(&pen);
        if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) {
            dc->MoveTo(rect.left, rect.bottom);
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
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

void CGridCtrl::ShowSizingBand(const CRect& band)
{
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
    m_bSizingBandShown = false;
    InvalidateRect(&m_sizingBand, FALSE);
}
