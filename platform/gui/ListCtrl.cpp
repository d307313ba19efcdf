/*
 * Keeps a table of text cells and draws it as a list with its own header, scrolling and mouse and
 * key handling. Columns have a fixed index, used for m_columns and the cells of a row, and a
 * display position, given by m_order, which lists column indexes from left to right. Column
 * inserts, deletes and width changes travel as window messages to WindowProc and from there to the
 * On... handlers. Horizontal scrolling is counted in pixels and vertical scrolling in rows. The
 * geometry methods turn this state into rectangles that painting and the mouse code share.
 */
#include "platform/gui/ListCtrl.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/TextMetrics.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

CListCtrl::CListCtrl() = default;

BOOL CListCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    // The window must exist before the font is measured and the scroll bars are set, as
    // UpdateScrollBars does nothing without one.
    if (!CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    const TEXTMETRIC tm = TextMetricsProvider().Metrics(GetLogFont());
    // The extra pixels are space around the text: a font 16 pixels high gives a header of 24 and
    // rows of 22.
    m_headerHeight = tm.tmHeight + 8;
    m_rowHeight = tm.tmHeight + 6;
    UpdateScrollBars();
    return TRUE;
}

// --- Columns ----------------------------------------------------------------------

int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width)
{
    LVCOLUMN column;
    column.fmt = format;
    // Width 0 hides a column: painting and hit testing pass over it, though it keeps its index and
    // its cells.
    column.cx = width < 0 ? 0 : width;
    column.text = heading;
    // The message carries a pointer to the local column, so it has to be handled before this call
    // returns; OnInsertColumn stores a copy.
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column)));
}

BOOL CListCtrl::DeleteColumn(int col) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(col), 0)); }

BOOL CListCtrl::SetColumnWidth(int col, int cx)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), static_cast<LPARAM>(cx)));
}

// Column messages sent straight to the window take the same path as the methods above, so both
// keep m_columns, m_order and the rows in step.
LRESULT CListCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case LVM_INSERTCOLUMN: {
        const auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
        return column ? OnInsertColumn(static_cast<int>(wParam), *column) : -1;
    }
    case LVM_DELETECOLUMN: return OnDeleteColumn(static_cast<int>(wParam));
    case LVM_SETCOLUMNWIDTH: return OnSetColumnWidth(static_cast<int>(wParam), static_cast<int>(lParam));
    default: return CWnd::WindowProc(msg, wParam, lParam);
    }
}

int CListCtrl::OnInsertColumn(int col, const LVCOLUMN& column)
{
    // An index out of range is moved to the nearest end: with 3 columns, 9 becomes 3 and the
    // column is appended.
    col = std::clamp(col, 0, GetColumnCount());
    m_columns.insert(m_columns.begin() + col, Column{column});
    // The new column takes the display position of its index.
    for (int& index : m_order)
        if (index >= col)
            ++index;
    // Follows the renumbering above, which would otherwise raise the new index too. With m_order
    // {2, 0, 1}, inserting column 1 first gives {3, 0, 2} and then {3, 1, 0, 2}.
    m_order.insert(m_order.begin() + std::min(col, static_cast<int>(m_order.size())), col);
    // Every row holds one cell per column; the cell look-ups check the index against the column
    // count alone and rely on this.
    for (auto& row : m_rows)
        row.insert(row.begin() + col, std::string());
    UpdateScrollBars();
    Invalidate();
    return col;
}

BOOL CListCtrl::OnDeleteColumn(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return FALSE;
    m_columns.erase(m_columns.begin() + col);
    // The entry is removed before the higher indexes move down, since afterwards a second entry
    // could carry the same number. Deleting column 1 from {3, 1, 0, 2} gives {3, 0, 2} and then
    // {2, 0, 1}.
    m_order.erase(std::find(m_order.begin(), m_order.end(), col));
    for (int& index : m_order)
        if (index > col)
            --index;
    for (auto& row : m_rows)
        row.erase(row.begin() + col);
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

// Measures the text of every row, so the cost grows with the list. The column index must be valid;
// OnSetColumnWidth checks it before calling.
int CListCtrl::MeasureColumn(int col, bool withHeading) const
{
    ITextMetricsProvider& metrics = TextMetricsProvider();
    int widest = 0;
    for (const auto& row : m_rows)
        widest = std::max(widest, static_cast<int>(metrics.TextExtent(GetLogFont(), row[static_cast<size_t>(col)]).cx));
    if (withHeading)
        widest = std::max(widest, static_cast<int>(metrics.TextExtent(GetLogFont(), m_columns[static_cast<size_t>(col)].info.text).cx));
    // Adds the 6 pixels that painting leaves free on either side of the text: a widest text of 80
    // gives 92, and a column of empty cells shrinks to the margins.
    return widest + 12;
}

BOOL CListCtrl::OnSetColumnWidth(int col, int cx)
{
    if (col < 0 || col >= GetColumnCount())
        return FALSE;
    // The autosize codes stand in place of a width, so they are exchanged for a measured one
    // before the value is limited and stored.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
        cx = MeasureColumn(col, cx == LVSCW_AUTOSIZE_USEHEADER);
    m_columns[static_cast<size_t>(col)].info.cx = std::max(0, cx);
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const
{
    return col >= 0 && col < GetColumnCount() ? m_columns[static_cast<size_t>(col)].info.cx : 0;
}

std::string CListCtrl::GetColumnText(int col) const
{
    return col >= 0 && col < GetColumnCount() ? m_columns[static_cast<size_t>(col)].info.text : std::string();
}

// Takes the new order only if it names each column exactly once; otherwise the old order stays.
// The total width does not change, so the scroll bars need no update.
BOOL CListCtrl::SetColumnOrderArray(const std::vector<int>& order)
{
    if (order.size() != m_columns.size())
        return FALSE;
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // The sorted copy must read 0, 1, 2 and so on. {2, 0, 1} passes; {0, 0, 2} has 0 in the second
    // place and is refused.
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
        if (sorted[static_cast<size_t>(i)] != i)
            return FALSE;
    m_order = order;
    Invalidate();
    return TRUE;
}

// The reverse of reading m_order: with {2, 0, 1}, column 0 is at position 1.
int CListCtrl::PositionOfColumn(int col) const
{
    auto it = std::find(m_order.begin(), m_order.end(), col);
    return it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
}

int CListCtrl::TotalWidth() const
{
    int w = 0;
    for (const auto& c : m_columns)
        w += c.info.cx;
    return w;
}

// --- Rows ----------------------------------------------------------------------------

int CListCtrl::InsertItem(int row, const std::string& text)
{
    // The row index is limited as for columns. The text goes into column 0 and the other cells
    // start empty; with no columns the row has no cell to hold the text, so columns are inserted
    // first.
    row = std::clamp(row, 0, GetItemCount());
    std::vector<std::string> cells(m_columns.size());
    if (!cells.empty())
        cells[0] = text;
    m_rows.insert(m_rows.begin() + row, std::move(cells));
    // m_states runs parallel to m_rows, so whatever adds or removes rows must change both at the
    // same index.
    m_states.insert(m_states.begin() + row, 0u);
    UpdateScrollBars();
    Invalidate();
    return row;
}

BOOL CListCtrl::SetItemText(int row, int sub, const std::string& text)
{
    if (row < 0 || row >= GetItemCount() || sub < 0 || sub >= GetColumnCount())
        return FALSE;
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(sub)] = text;
    Invalidate();
    return TRUE;
}

std::string CListCtrl::GetItemText(int row, int sub) const
{
    if (row < 0 || row >= GetItemCount() || sub < 0 || sub >= GetColumnCount())
        return std::string();
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(sub)];
}

BOOL CListCtrl::DeleteAllItems()
{
    m_rows.clear();
    m_states.clear();
    // Reset before the scroll bars are updated, as UpdateScrollBars passes m_topRow on as the
    // position. The columns and the horizontal scroll stay as they are.
    m_topRow = 0;
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

// The search begins after start, so -1 takes in the first row. Flags are compared directly with
// the stored state bits, which requires the LVNI and LVIS values to agree; a row matches if it has
// any of the bits asked for.
int CListCtrl::GetNextItem(int start, UINT flags) const
{
    for (int r = start + 1; r < GetItemCount(); ++r)
        if (flags == LVNI_ALL || (m_states[static_cast<size_t>(r)] & flags))
            return r;
    return -1;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return row >= 0 && row < GetItemCount() ? (m_states[static_cast<size_t>(row)] & mask) : 0;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    // Only the focus is kept to a single row here. Several rows may be selected, so a caller that
    // wants one selected row clears the others first, as the mouse and key handlers do.
    if (row < 0 || row >= GetItemCount())
        return FALSE;
    // One row has the focus.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        for (UINT& s : m_states)
            s &= ~LVIS_FOCUSED;
    UINT& s = m_states[static_cast<size_t>(row)];
    // Bits outside the mask survive: a focused row given LVIS_SELECTED with that same mask ends up
    // both focused and selected.
    s = (s & ~mask) | (state & mask);
    Invalidate();
    return TRUE;
}

// --- Geometry -----------------------------------------------------------------------------

BOOL CListCtrl::GetItemRect(int row, CRect* rect, UINT code) const
{
    if (!rect || row < 0 || row >= GetItemCount())
        return FALSE;
    // The label is the cell of column 0, wherever it is displayed. GetSubItemRect calls back with
    // LVIR_BOUNDS, so the two methods do not go round in a circle.
    if (code == LVIR_LABEL)
        return GetSubItemRect(row, 0, LVIR_BOUNDS, rect);
    // With a header of 24, rows of 22 and row 3 on top, row 5 starts at 24 + 2 * 22 = 68. Rows
    // scrolled off get a rectangle too, above or below the visible part.
    const int top = m_headerHeight + (row - m_topRow) * m_rowHeight;
    *rect = CRect(-m_scrollX, top, -m_scrollX + TotalWidth(), top + m_rowHeight);
    return TRUE;
}

// Adds up the widths of the columns displayed before this one. With m_order {2, 0, 1} and column 2
// being 70 wide, column 0 starts 70 pixels into the row. The code argument is not used.
BOOL CListCtrl::GetSubItemRect(int row, int sub, UINT, CRect* rect) const
{
    CRect bounds;
    if (!rect || sub < 0 || sub >= GetColumnCount() || !GetItemRect(row, &bounds, LVIR_BOUNDS))
        return FALSE;
    int left = bounds.left;
    for (int col : m_order) {
        if (col == sub)
            break;
        left += GetColumnWidth(col);
    }
    *rect = CRect(left, bounds.top, left + GetColumnWidth(sub), bounds.bottom);
    return TRUE;
}

BOOL CListCtrl::GetHeaderItemRect(int col, CRect* rect) const
{
    if (!rect || col < 0 || col >= GetColumnCount())
        return FALSE;
    // The header scrolls sideways with the rows but stays at the top when they scroll vertically.
    int left = -m_scrollX;
    for (int c : m_order) {
        if (c == col)
            break;
        left += GetColumnWidth(c);
    }
    *rect = CRect(left, 0, left + GetColumnWidth(col), m_headerHeight);
    return TRUE;
}

int CListCtrl::SubItemHitTest(CPoint point, int* sub) const
{
    // Set at once, so a miss of any kind leaves -1 in the caller's variable.
    if (sub)
        *sub = -1;
    // Needed before the division below, which rounds towards zero: a point just inside the header
    // would otherwise count as the top row.
    if (point.y < m_headerHeight)
        return -1;
    // With a header of 24, rows of 22 and row 3 on top, y = 70 gives 3 + 46 / 22 = 5.
    const int row = m_topRow + (point.y - m_headerHeight) / m_rowHeight;
    if (row < 0 || row >= GetItemCount())
        return -1;
    int left = -m_scrollX;
    for (int col : m_order) {
        const int w = GetColumnWidth(col);
        // The right edge is left out, so a point on the border belongs to the next column alone.
        if (w > 0 && point.x >= left && point.x < left + w) {
            if (sub)
                *sub = col;
            return row;
        }
        left += w;
    }
    // To the right of the last column there is no hit, even level with a row.
    return -1;
}

BOOL CListCtrl::EnsureVisible(int row, BOOL)
{
    if (row < 0 || row >= GetItemCount())
        return FALSE;
    // Counts whole rows only, and at least one, so a row cut off at the bottom is treated as not
    // visible and is scrolled in fully.
    const int page = std::max(1, (GetClientRect().Height() - m_headerHeight) / m_rowHeight);
    // Scrolls no further than needed: a row above becomes the top one, a row below the last whole
    // one. With row 0 on top and 10 to a page, row 12 scrolls by 12 - 0 - 10 + 1 = 3, which shows
    // rows 3 to 12.
    if (row < m_topRow)
        Scroll(CSize(0, row - m_topRow));
    else if (row >= m_topRow + page)
        Scroll(CSize(0, row - m_topRow - page + 1));
    return TRUE;
}

// Moves by a difference, cx in pixels and cy in rows. Limiting happens here, so callers may ask
// for more than is left.
BOOL CListCtrl::Scroll(CSize size)
{
    const int maxX = std::max(0, TotalWidth() - GetClientRect().Width());
    m_scrollX = std::clamp(m_scrollX + size.cx, 0, maxX);
    // Keeps m_topRow a valid row index, or 0 when the list is empty.
    m_topRow = std::clamp(m_topRow + size.cy, 0, std::max(0, GetItemCount() - 1));
    SetScrollPos(SB_HORZ, m_scrollX);
    SetScrollPos(SB_VERT, m_topRow);
    Invalidate();
    return TRUE;
}

void CListCtrl::UpdateScrollBars()
{
    if (!IsWindow())
        return;
    const CRect client(0, 0, GetWidget()->width(), GetWidget()->height());
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes its last value: a total width of 500 gives 0 to 499, and with a page of
    // 300 the furthest position is 200, the same limit Scroll works out.
    si.nMax = std::max(0, TotalWidth() - 1);
    si.nPage = static_cast<UINT>(std::max(1, client.Width()));
    si.nPos = m_scrollX;
    SetScrollInfo(SB_HORZ, &si);
    si.nMax = std::max(0, GetItemCount() - 1);
    // The vertical page is in whole rows. Both limits of 1 matter: the divisor must not be 0, and
    // a window lower than the header would give a negative page.
    si.nPage = static_cast<UINT>(std::max(1, (client.Height() - m_headerHeight) / std::max(1, m_rowHeight)));
    si.nPos = m_topRow;
    SetScrollInfo(SB_VERT, &si);
}

void CListCtrl::OnSize(UINT, int, int) { UpdateScrollBars(); }

void CListCtrl::OnHScroll(UINT code, UINT, CWnd*)
{
    const int page = GetClientRect().Width();
    switch (code) {
    case SB_LINELEFT: Scroll(CSize(-20, 0)); break;
    case SB_LINERIGHT: Scroll(CSize(20, 0)); break;
    case SB_PAGELEFT: Scroll(CSize(-page, 0)); break;
    case SB_PAGERIGHT: Scroll(CSize(page, 0)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si;
        GetScrollInfo(SB_HORZ, &si, SIF_TRACKPOS);
        // Scroll takes a difference, so the thumb's target is turned into one: dragging to 150
        // from 100 scrolls by 50.
        Scroll(CSize(si.nTrackPos - m_scrollX, 0));
        break;
    }
    default: break;
    }
}

void CListCtrl::OnVScroll(UINT code, UINT, CWnd*)
{
    // The vertical bar counts rows, so a page is the number of whole rows below the header, and at
    // least 1 so that paging still moves in a very low window.
    const int page = std::max(1, (GetClientRect().Height() - m_headerHeight) / m_rowHeight);
    switch (code) {
    case SB_LINEUP: Scroll(CSize(0, -1)); break;
    case SB_LINEDOWN: Scroll(CSize(0, 1)); break;
    case SB_PAGEUP: Scroll(CSize(0, -page)); break;
    case SB_PAGEDOWN: Scroll(CSize(0, page)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si;
        GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS);
        Scroll(CSize(0, si.nTrackPos - m_topRow));
        break;
    }
    default: break;
    }
}

// --- Input ---------------------------------------------------------------------------------

int CListCtrl::DividerAt(CPoint point) const
{
    if (point.y < 0 || point.y >= m_headerHeight)
        return -1;
    int right = -m_scrollX;
    for (int col : m_order) {
        right += GetColumnWidth(col);
        // The grab zone reaches 3 pixels to both sides of a column's right edge. Where two edges
        // are in reach, the column displayed further left is taken.
        if (std::abs(point.x - right) <= 3)
            return col;
    }
    return -1;
}

// The answer FALSE lets OnLButtonDown start the resize; TRUE stops it.
BOOL CListCtrl::OnHeaderBeginResize(int) { return FALSE; }
// The drop position comes by pointer, so an implementation can change it before OnLButtonUp
// rebuilds the order from it.
void CListCtrl::OnHeaderEndDrag(int, int*) {}
// Fits the column to its cells and leaves the heading out of the measurement.
void CListCtrl::OnHeaderDividerDblClick(int col) { SetColumnWidth(col, LVSCW_AUTOSIZE); }

void CListCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    // The start point of a possible drag: OnMouseMove takes the width change from it, and
    // OnLButtonUp uses it to tell a drag from a click.
    m_pressPoint = point;
    if (point.y < m_headerHeight) {
        // Dividers are tried before header items, because their grab zone overlaps the edges of
        // the items.
        const int divider = DividerAt(point);
        if (divider >= 0) {
            if (!OnHeaderBeginResize(divider)) {
                m_sizingCol = divider;
                m_sizingStartWidth = GetColumnWidth(divider);
                // With the capture, moves and the release still arrive when the pointer leaves the
                // window.
                SetCapture();
            }
            return;
        }
        for (int col = 0; col < GetColumnCount(); ++col) {
            CRect rc;
            if (GetHeaderItemRect(col, &rc) && rc.PtInRect(point) && rc.Width() > 0) {
                m_movingCol = col;
                SetCapture();
                break;
            }
        }
        return;
    }
    int sub = -1;
    const int row = SubItemHitTest(point, &sub);
    // A click on empty space keeps the present selection.
    if (row < 0)
        return;
    // SetItemState takes the focus from other rows but not the selection, so that is cleared here.
    for (UINT& s : m_states)
        s &= ~LVIS_SELECTED;
    SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

void CListCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_sizingCol >= 0) {
        // Worked out from the width at the press and not from the last move: 80 at the press and a
        // pointer moved from 200 to 230 gives 110. Dragging beyond width 0 and back therefore
        // restores the width under the pointer.
        SetColumnWidth(m_sizingCol, std::max(0, m_sizingStartWidth + point.x - m_pressPoint.x));
        return;
    }
    if (DividerAt(point) >= 0)
        SetCursor(LoadCursor(IDC_SIZEWE));
}

void CListCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (GetCapture() == this)
        ReleaseCapture();
    // A movement of up to 3 pixels is a click and leaves the order alone; the move starts at 4.
    if (m_movingCol >= 0 && std::abs(point.x - m_pressPoint.x) > 3) {
        // The display position the header item is dropped on.
        int position = static_cast<int>(m_order.size()) - 1;
        // Finds the first column whose right edge lies beyond the pointer; further right, the last
        // position stands. With widths 50, 60 and 70 in order {0, 1, 2}, dropping column 0 at x =
        // 100 gives position 1.
        int left = -m_scrollX;
        for (int i = 0; i < static_cast<int>(m_order.size()); ++i) {
            left += GetColumnWidth(m_order[static_cast<size_t>(i)]);
            if (point.x < left) {
                position = i;
                break;
            }
        }
        OnHeaderEndDrag(m_movingCol, &position);
        std::vector<int> order = m_order;
        // The column is taken out before it is put back, so the position counts in the shortened
        // list: {0, 1, 2} becomes {1, 2} and, at position 1, {1, 0, 2}.
        order.erase(std::find(order.begin(), order.end(), m_movingCol));
        // Limited again because OnHeaderEndDrag may have changed the value.
        position = std::clamp(position, 0, static_cast<int>(order.size()));
        order.insert(order.begin() + position, m_movingCol);
        SetColumnOrderArray(order);
    }
    // Cleared on any release, as OnMouseMove goes on resizing while m_sizingCol is 0 or more.
    m_sizingCol = -1;
    m_movingCol = -1;
}

void CListCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int divider = DividerAt(point);
    if (divider >= 0)
        OnHeaderDividerDblClick(divider);
    else
        OnLButtonDown(flags, point);
}

void CListCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    // Gives -1 when no row has the focus; both Up and Down then lead to row 0.
    const int focus = GetNextItem(-1, LVNI_FOCUSED);
    int next = focus;
    switch (vk) {
    case VK_UP: next = std::max(0, focus - 1); break;
    case VK_DOWN: next = std::min(GetItemCount() - 1, focus + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = GetItemCount() - 1; break;
    default: CWnd::OnKeyDown(vk, repeat, flags); return;
    }
    // Stops at the ends of the list, where the target is the row that already has the focus, and
    // for Down and End in an empty list, where it is -1.
    if (next < 0 || next == focus)
        return;
    for (UINT& s : m_states)
        s &= ~LVIS_SELECTED;
    SetItemState(next, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    EnsureVisible(next, FALSE);
}

// --- Painting -------------------------------------------------------------------------------

COLORREF CListCtrl::PaintColour(int sysColour) const
{
    const QWidget* widget = GetWidget();
    // Qt sets this attribute on a widget that was given a palette of its own; without one the
    // system colours apply.
    if (!widget || !widget->testAttribute(Qt::WA_SetPalette))
        return GetSysColor(sysColour);
    QPalette::ColorRole role;
    switch (sysColour) {
    case COLOR_WINDOW: role = QPalette::Base; break;
    case COLOR_WINDOWTEXT: role = QPalette::Text; break;
    case COLOR_HIGHLIGHT: role = QPalette::Highlight; break;
    case COLOR_HIGHLIGHTTEXT: role = QPalette::HighlightedText; break;
    case COLOR_BTNFACE: role = QPalette::Button; break;
    case COLOR_BTNTEXT: role = QPalette::ButtonText; break;
    case COLOR_BTNHIGHLIGHT: role = QPalette::Light; break;
    case COLOR_BTNSHADOW: role = QPalette::Dark; break;
    case COLOR_3DLIGHT: role = QPalette::Midlight; break;
    default: return GetSysColor(sysColour);
    }
    const QColor c = widget->palette().color(role);
    return RGB(c.red(), c.green(), c.blue());
}

void CListCtrl::DrawDefaultSubItem(CDC* dc, int row, int sub, const CRect& rect, bool)
{
    const bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    // An unselected cell needs no fill, as OnPaint has already painted the window colour below it.
    if (selected)
        dc->FillSolidRect(rect, PaintColour(COLOR_HIGHLIGHT));
    dc->SetTextColor(PaintColour(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect text = rect;
    text.DeflateRect(6, 0);
    const int fmt = m_columns[static_cast<size_t>(sub)].info.fmt;
    // Formats other than right and centre are drawn left-aligned.
    const UINT align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    dc->DrawText(GetItemText(row, sub), &text, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// OnPaint sends each visible cell through here, so this is the place to draw cells differently,
// with DrawDefaultSubItem still there for the usual look.
void CListCtrl::DrawSubItem(CDC* dc, int row, int sub, const CRect& rect, bool focused)
{
    DrawDefaultSubItem(dc, row, sub, rect, focused);
}

void CListCtrl::OnPaint()
{
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, PaintColour(COLOR_WINDOW));
    CFont font;
    font.CreateFontIndirect(&GetLogFont());
    dc.SelectObject(&font);
    // Text is drawn without a background box, which would cover the selection and header fills.
    dc.SetBkMode(TRANSPARENT);
    // Header.
    dc.FillSolidRect(CRect(0, 0, client.right, m_headerHeight), PaintColour(COLOR_BTNFACE));
    for (int col : m_order) {
        CRect rc;
        if (!GetHeaderItemRect(col, &rc) || rc.Width() <= 0)
            continue;
        dc.Draw3dRect(rc, PaintColour(COLOR_BTNHIGHLIGHT), PaintColour(COLOR_BTNSHADOW));
        CRect text = rc;
        text.DeflateRect(6, 0);
        dc.SetTextColor(PaintColour(COLOR_BTNTEXT));
        dc.DrawText(GetColumnText(col), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // Rows with grid lines.
    CPen line(PS_SOLID, 1, PaintColour(COLOR_3DLIGHT));
    for (int row = m_topRow; row < GetItemCount(); ++row) {
        CRect bounds;
        GetItemRect(row, &bounds, LVIR_BOUNDS);
        // Rows run downwards, so the first one starting below the window ends the loop; a row
        // partly in view is still drawn.
        if (bounds.top >= client.bottom)
            break;
        const bool focused = (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
        for (int col : m_order) {
            CRect rc;
            if (GetSubItemRect(row, col, LVIR_BOUNDS, &rc) && rc.Width() > 0)
                DrawSubItem(&dc, row, col, rc, focused);
        }
        // The grid line is drawn after the cells because it lies on their bottom pixel row, where
        // the fill of a selected cell would hide it. The former pen is put back before the next
        // row's cells are drawn.
        CPen* old = dc.SelectObject(&line);
        dc.MoveTo(bounds.left, bounds.bottom - 1);
        dc.LineTo(bounds.right, bounds.bottom - 1);
        dc.SelectObject(old);
    }
}
