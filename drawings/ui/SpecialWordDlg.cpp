/*
 * Shows the character table as a paged grid and turns a press into a table index. Painting, hit
 * testing and scrolling each ask Grid() for the layout anew, so no cell size is stored that a
 * resize could leave stale. The scroll bar and the wheel both change m_nPosition through ScrollTo;
 * painting and pressing read it through CharIndexOf, which keeps the painted cell and the pressed
 * cell on the same index. The outer window only keeps the grid window at its own client size.
 */
#include "drawings/ui/SpecialWordDlg.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "drawings/SpecialCharTable.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/Messages.h"

#include <algorithm>

namespace {

constexpr COLORREF kPageBackground = RGB(255, 255, 255);
constexpr COLORREF kWordGridLine = RGB(192, 192, 192);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);

int CharacterCount() { return static_cast<int>(SpecialCharTable().size()); }

} // namespace

SCharGrid CSpecialStatic::Grid() const
{
    // The window's own scroll bar stands beside the client area.
    const CRect client = GetClientRect();
    // The client width lacks the bar, so its width is added back before the layout is computed.
    return CharGridFor(client.Width() + kCharScrollBarWidth, client.Height(), CharacterCount());
}

int CSpecialStatic::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    UpdateScrollBar();
    return 0;
}

void CSpecialStatic::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    UpdateScrollBar();
}

void CSpecialStatic::UpdateScrollBar()
{
    const SCharGrid grid = Grid();
    // A resize can lower the last position: 5 with a new maximum of 3 becomes 3.
    m_nPosition = std::min(m_nPosition, grid.maxPosition);
    SCROLLINFO info;
    // SIF_DISABLENOSCROLL greys the bar instead of hiding it. Grid() adds the bar's width
    // unconditionally, which holds only while the bar is there.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = grid.maxPosition;
    // With a page of 1 the bar can reach nMax itself; a larger page would end it earlier.
    info.nPage = 1;
    info.nPos = m_nPosition;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void CSpecialStatic::ClearSelection()
{
    m_nSelected = m_nSelRow = m_nSelColumn = -1;
    Invalidate();
}

void CSpecialStatic::ScrollTo(int position)
{
    // The wheel may ask for -1 or for one past the maximum; both stay at the end they ran into.
    m_nPosition = std::clamp(position, 0, Grid().maxPosition);
    SetScrollPos(SB_VERT, m_nPosition, TRUE);
    Invalidate();
}

void CSpecialStatic::OnPaint()
{
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    const SCharGrid grid = Grid();
    dc.FillSolidRect(client, kPageBackground);
    CPen linePen(PS_SOLID, 1, kWordGridLine);
    CPen* old = dc.SelectObject(&linePen);
    for (int c = 0; c <= kCharColumns; ++c) {
        dc.MoveTo(c * grid.cell, 0);
        dc.LineTo(c * grid.cell, client.bottom);
    }
    for (int r = 0; r <= grid.visibleRows; ++r) {
        dc.MoveTo(0, r * grid.cell);
        dc.LineTo(kCharColumns * grid.cell, r * grid.cell);
    }
    // linePen is destroyed before dc, so it must not still be selected then.
    dc.SelectObject(old);
    dc.SetBkMode(TRANSPARENT);
    // The page in view only, with its last row in part.
    const auto& chars = SpecialCharTable();
    for (int r = 0; r <= grid.visibleRows; ++r)
        for (int c = 0; c < kCharColumns; ++c) {
            const int index = CharIndexOf(grid, m_nPosition, r, c);
            // The last page may have more cells than characters left.
            if (index < 0 || index >= static_cast<int>(chars.size()))
                continue;
            const CRect cell(c * grid.cell, r * grid.cell, (c + 1) * grid.cell, (r + 1) * grid.cell);
            const bool selected = index == m_nSelected;
            // The fill spares the grid lines already drawn: with cells of 30, column 1 has lines
            // at x 30 and 60 and is filled from 31 to 59.
            if (selected)
                dc.FillSolidRect(CRect(cell.left + 1, cell.top + 1, cell.right, cell.bottom),
                                 ChartColor(CHART_CLR_HIGHLIGHT));
            dc.SetTextColor(selected ? kSelectedText : kText);
            dc.DrawText(chars[static_cast<size_t>(index)].text, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
}

void CSpecialStatic::OnLButtonDown(UINT flags, CPoint point)
{
    int row = -1, column = -1;
    const SCharGrid grid = Grid();
    // A press outside the cells leaves the selection as it was.
    if (!CharCellAt(grid, point.x, point.y, &row, &column)) {
        CWnd::OnLButtonDown(flags, point);
        return;
    }
    m_nSelRow = row;
    m_nSelColumn = column;
    // Row and column count within the page in view; the stored index includes the position, so the
    // highlight stays with its character when the page changes.
    m_nSelected = CharIndexOf(grid, m_nPosition, row, column);
    Invalidate();
}

void CSpecialStatic::OnVScroll(UINT code, UINT pos, CWnd*)
{
    ScrollTo(ScrolledCharPosition(Grid(), m_nPosition, code, static_cast<int>(pos)));
}

BOOL CSpecialStatic::OnMouseWheel(UINT, short delta, CPoint)
{
    // One position per message, whatever the size of delta.
    ScrollTo(m_nPosition + (delta < 0 ? 1 : -1));
    return TRUE;
}

BOOL CSpecialWordDlg::Create(CWnd* parent, const CRect& rect)
{
    if (!CWnd::Create("", WS_CHILD | WS_VISIBLE, rect, parent, 0))
        return FALSE;
    return m_chars.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, rect.Width(), rect.Height()), this,
                          1066);
}

void CSpecialWordDlg::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size that comes before the child exists is skipped; Create gives the child its first size.
    if (m_chars.IsWindow())
        m_chars.MoveWindow(CRect(0, 0, cx, cy));
}
