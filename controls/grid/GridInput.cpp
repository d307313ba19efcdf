// The grid's focus cell and selection, and its keyboard and mouse handling.
#include "controls/grid/GridCtrl.h"
#include "controls/popups/TitleTip.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"

// --- Focus and selection ----------------------------------------------------------

CCellID CGridCtrl::SetFocusCell(int row, int col)
{
    // Moves the focus and returns the cell that had it. A -1 passes through unclamped and clears
    // the focus, while an index in the fixed area moves to the first scrollable one: with one
    // fixed row, (0, 3) becomes (1, 3).
    CCellID cell(row, col);
    if (cell == m_idCurrentCell)
        return m_idCurrentCell;
    if (cell.row != -1 && cell.row < m_nFixedRows)
        cell.row = m_nFixedRows;
    if (cell.col != -1 && cell.col < m_nFixedCols)
        cell.col = m_nFixedCols;
    const CCellID previous = m_idCurrentCell;
    m_idCurrentCell = cell;

    if (IsValid(previous)) {
        // The old cell is cleared before the new one is set. When clamping leads back to the same
        // cell, this order leaves it focused. In virtual mode no state is written to a cell and
        // m_idCurrentCell alone records the focus.
        if (CGridCellBase* old = m_bVirtualMode ? nullptr : GetCell(previous.row, previous.col))
            old->SetState(old->GetState() & ~CELLSTATE_FOCUSED);
        RedrawCell(previous);
        // The headers of a column or row are redrawn just when the focus leaves or enters it, so a
        // move down a column leaves the column headers alone.
        if (m_bTrackFocusCell) {
            if (previous.col != cell.col)
                RedrawFixedOfColumn(previous.col);
            if (previous.row != cell.row)
                RedrawFixedOfRow(previous.row);
        }
    }
    if (IsValid(cell)) {
        if (CGridCellBase* now = m_bVirtualMode ? nullptr : GetCell(cell.row, cell.col))
            now->SetState(now->GetState() | CELLSTATE_FOCUSED);
        RedrawCell(cell);
        if (m_bTrackFocusCell) {
            if (previous.col != cell.col)
                RedrawFixedOfColumn(cell.col);
            if (previous.row != cell.row)
                RedrawFixedOfRow(cell.row);
        }
    }
    return previous;
}

void CGridCtrl::RedrawFixedOfColumn(int col)
{
    for (int row = 0; row < m_nFixedRows; ++row)
        RedrawCell(row, col);
}

void CGridCtrl::RedrawFixedOfRow(int row)
{
    for (int col = 0; col < m_nFixedCols; ++col)
        RedrawCell(row, col);
}

void CGridCtrl::SelectRange(const CellRange& range, BOOL forceRepaint, BOOL select)
{
    SelectRange(range.minRow, range.minCol, range.maxRow, range.maxCol, forceRepaint, select);
}

// With select set, the block replaces the selection: old cells are cleared, those remembered in
// m_PrevSelectedCellMap come back, then the block is added. Without it, the block is taken out and
// the rest stays. A block of -1s with select set clears the selection, which is how
// ResetSelectedRange works.
void CGridCtrl::SelectRange(int minRow, int minCol, int maxRow, int maxCol, BOOL, BOOL select)
{
    if (!m_bEnableSelection)
        return;
    // Redrawing a cell outside painting invalidates it, so both repaint modes come to the same.
    CellRange visible, visibleFixed;
    // Without a window both ranges stay empty, so states change and nothing is redrawn.
    if (IsWindow()) {
        visible = GetVisibleNonFixedCellRange();
        visibleFixed = GetVisibleFixedCellRange();
    }
    auto isVisible = [&](int r, int c) { return visible.InRange(r, c) || visibleFixed.InRange(r, c); };
    // Negative values are left alone, so the empty block stays empty instead of turning into the
    // first scrollable cell.
    auto clampRow = [this](int& r) {
        if (r >= 0 && r < m_nFixedRows)
            r = m_nFixedRows;
    };
    clampRow(minRow);
    clampRow(maxRow);
    // When rows are selected from column 0 the limit is 0, so fixed columns stay in the block.
    const int colLimit = m_bRowsSelectFromCol0 ? 0 : m_nFixedCols;
    auto clampCol = [&](int& c) {
        if (c >= 0 && c < colLimit)
            c = m_nFixedCols;
    };
    clampCol(minCol);
    clampCol(maxCol);
    const CellRange block(minRow, minCol, maxRow, maxCol);

    if (select) {
        // Clear the old selection, redrawing what the new block does not cover.
        std::vector<CCellID> old;
        // The loop below erases from m_SelectedCellMap, so it walks a copy.
        old.reserve(m_SelectedCellMap.size());
        for (const auto& [key, cell] : m_SelectedCellMap)
            old.push_back(cell);
        for (const CCellID& cell : old) {
            // A remembered cell may lie outside the present row and column counts. It has no state
            // to clear, so just its key is dropped.
            if (!IsValid(cell)) {
                m_SelectedCellMap.erase(CellKey(cell.row, cell.col));
                continue;
            }
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~CELLSTATE_SELECTED);
            m_SelectedCellMap.erase(CellKey(cell.row, cell.col));
            if (!block.InRange(cell) && isVisible(cell.row, cell.col))
                RedrawCell(cell);
        }
        // A list with single row selection skips the remembered cells, otherwise Ctrl could leave
        // several rows selected.
        if (!(m_bListMode && m_bSingleRowSelection)) {
            if (minRow < 0)
                return;
            if (minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0) {
                // OnLButtonDown fills this map on a Ctrl press. As the block is rebuilt on each
                // mouse move, cells selected earlier reappear when a shrinking block uncovers
                // them.
                for (const auto& [key, cell] : m_PrevSelectedCellMap) {
                    if (!IsValid(cell))
                        continue;
                    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | CELLSTATE_SELECTED);
                    if (isVisible(cell.row, cell.col))
                        RedrawCell(cell);
                }
            }
        }
    }
    if (IsValid(block)) {
        for (int r = minRow; r <= maxRow; ++r)
            for (int c = minCol; c <= maxCol; ++c) {
                // Cells already in the wanted state are skipped, which saves their redraw.
                const bool selected = IsCellSelected(r, c) != 0;
                if (selected == (select != 0))
                    continue;
                const UINT state = GetItemState(r, c);
                SetItemState(r, c, select ? (state | CELLSTATE_SELECTED) : (state & ~CELLSTATE_SELECTED));
                if (isVisible(r, c))
                    RedrawCell(r, c);
            }
    }
}

void CGridCtrl::SelectEveryCell()
{
    if (m_bEnableSelection)
        SelectRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1, FALSE, TRUE);
}

// Selects whole columns between the start cell and this one. A start in column 4 and a cell in
// column 2 give columns 2 to 4; with single column selection the start is ignored and column 2
// alone is taken.
void CGridCtrl::SelectColumns(CCellID cell, BOOL forceRepaint, BOOL select)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.col < m_nFixedCols)
        return;
    if (m_bSingleColSelection)
        SelectRange(m_nFixedRows, cell.col, m_nRows - 1, cell.col, forceRepaint, select);
    else
        SelectRange(m_nFixedRows, std::min(m_SelectionStartCell.col, cell.col), m_nRows - 1,
                    std::max(m_SelectionStartCell.col, cell.col), forceRepaint, select);
}

// The counterpart for rows. The start cell is ignored only when list mode and single row selection
// are both on.
void CGridCtrl::SelectRows(CCellID cell, BOOL forceRepaint, BOOL select)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.row < m_nFixedRows)
        return;
    const int firstCol = m_bRowsSelectFromCol0 ? 0 : m_nFixedCols;
    if (m_bListMode && m_bSingleRowSelection)
        SelectRange(cell.row, firstCol, cell.row, m_nCols - 1, forceRepaint, select);
    else
        SelectRange(std::min(m_SelectionStartCell.row, cell.row), firstCol, std::max(m_SelectionStartCell.row, cell.row),
                    m_nCols - 1, forceRepaint, select);
}

// Takes the rectangle spanned by the start cell and this one in whichever direction: start (5, 2)
// and cell (3, 4) give rows 3 to 5 and columns 2 to 4. Cells in the fixed area are refused.
void CGridCtrl::SelectCells(CCellID cell, BOOL forceRepaint, BOOL select)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols)
        return;
    SelectRange(std::min(m_SelectionStartCell.row, cell.row), std::min(m_SelectionStartCell.col, cell.col),
                std::max(m_SelectionStartCell.row, cell.row), std::max(m_SelectionStartCell.col, cell.col), forceRepaint,
                select);
}

// The mouse mode decides the shape of the selection, so callers set m_MouseMode before calling. In
// modes other than the four selecting ones nothing happens.
void CGridCtrl::OnSelecting(const CCellID& cell)
{
    if (!m_bEnableSelection)
        return;
    switch (m_MouseMode) {
    case GRIDMOUSE_SELECT_ALL: SelectEveryCell(); break;
    case GRIDMOUSE_SELECT_COLUMNS: SelectColumns(cell, FALSE, TRUE); break;
    case GRIDMOUSE_SELECT_ROWS: SelectRows(cell, FALSE, TRUE); break;
    case GRIDMOUSE_SELECT_CELLS: SelectCells(cell, FALSE, TRUE); break;
    default: break;
    }
}

// Clears the selection, the cells remembered for a Ctrl selection, and the focus. Afterwards
// m_idCurrentCell is (-1, -1), so a caller that still needs the focus cell must use it beforehand.
void CGridCtrl::ResetSelectedRange()
{
    m_PrevSelectedCellMap.clear();
    SelectRange(-1, -1, -1, -1, FALSE, TRUE);
    SetFocusCell(-1, -1);
}

CellRange CGridCtrl::GetSelectedCellRange() const
{
    // Starts inside out so that the first cell sets all four limits. The result is a bounding box:
    // (1, 1) and (3, 3) give rows and columns 1 to 3 though the cells between may not be selected.
    // With no selection the maxima stay -1 and CellRange::IsValid fails.
    CellRange range(m_nRows, m_nCols, -1, -1);
    for (const auto& [key, cell] : m_SelectedCellMap) {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

// Virtual mode answers from the selection map; otherwise the cell's own state decides, and a
// position without a cell counts as unselected.
BOOL CGridCtrl::IsCellSelected(int row, int col) const
{
    if (!m_bEnableSelection)
        return FALSE;
    if (m_bVirtualMode)
        return m_SelectedCellMap.count(CellKey(row, col)) != 0;
    const CGridCellBase* cell = GetCell(row, col);
    return cell && cell->IsSelected();
}

void CGridCtrl::SetListMode(BOOL enable)
{
    // Selection, focus and sort column are dropped before the mode changes, so cells picked as
    // single cells are not carried into list mode.
    ResetSelectedRange();
    SetSortColumn(-1);
    m_bListMode = enable;
    m_bFixedColumnSelection = FALSE;
    Refresh();
}

void CGridCtrl::OnEditSelectAll()
{
    SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
    SelectEveryCell();
    SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_ITEMCHANGED);
}

// --- Keyboard ---------------------------------------------------------------------

UINT CGridCtrl::OnGetDlgCode()
{
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // GetKeyState is negative while a key is down. Tab is claimed just without Ctrl, which leaves
    // Ctrl+Tab to the dialog.
    if (m_bHandleTabKey && GetKeyState(VK_CONTROL) >= 0)
        code |= DLGC_WANTTAB;
    return code;
}

// Works in steps: shortcuts, then the target cell in next, then selection with its notifications,
// then focus, then scrolling. A key that leaves next unchanged stops before the selection is
// touched. Without a valid focus cell the key goes straight to the base class. OnInPlaceEditEnded
// and OnTimer also drive the focus through here.
void CGridCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (!IsValid(m_idCurrentCell)) {
        CWnd::OnKeyDown(vk, repeat, flags);
        return;
    }
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (ctrl) {
        // A shortcut does not end the call. The key goes on to the second switch, where the
        // letters reach the default case and the base class.
        switch (vk) {
        case 'A': OnEditSelectAll(); break;
        case 'X': OnEditCut(); break;
        case VK_INSERT:
        case 'C': OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case VK_ADD:
            AutoSizeColumns(AUTOSIZE_DEFAULT);
            Invalidate();
            break;
        default: break;
        }
    }
    if (shift && vk == VK_INSERT) {
        OnEditPaste();
        CWnd::OnKeyDown(vk, repeat, flags);
        return;
    }

    CCellID next = m_idCurrentCell;
    bool changeLine = false;
    bool hScrolled = false, vScrolled = false;
    const bool tab = vk == VK_TAB;
    switch (vk) {
    case VK_DELETE:
        if (!ctrl)
            CutSelectedText();
        break;
    case VK_DOWN: {
        // Rows of height 0 are hidden and stepped over: from row 2 with row 3 hidden, Down goes to
        // row 4. If no visible row follows, the focus stays.
        int r = next.row + 1;
        while (r < m_nRows && GetRowHeight(r) <= 0)
            ++r;
        if (r < m_nRows)
            next.row = r;
        break;
    }
    case VK_UP: {
        int r = next.row - 1;
        while (r >= m_nFixedRows && GetRowHeight(r) <= 0)
            --r;
        if (r >= m_nFixedRows)
            next.row = r;
        break;
    }
    case VK_TAB:
        if (!shift) {
            // Sends the focus to the parent's next control. This applies to Tab alone; Shift+Tab
            // still walks the cells.
            if (m_bTabLeavesGrid) {
                if (CWnd* parent = GetParent())
                    parent->SendMessage(WM_NEXTDLGCTL, 0, 0);
                return;
            }
            // From the last column Tab wraps to the first scrollable column of the next visible
            // row: with 5 columns, one of them fixed, (2, 4) goes to (3, 1). At the last cell of
            // the grid the key is passed to the base class. In other columns the code falls
            // through to the move by column.
            if (next.col == m_nCols - 1) {
                if (next.row == m_nRows - 1) {
                    CWnd::OnKeyDown(vk, repeat, flags);
                    return;
                }
                int r = next.row + 1;
                while (r < m_nRows && GetRowHeight(r) <= 0)
                    ++r;
                if (r < m_nRows) {
                    next.row = r;
                    next.col = m_nFixedCols;
                    changeLine = true;
                }
                break;
            }
        } else {
            // Shift+Tab mirrors this: (3, 1) goes to (2, 4), and at the first scrollable cell the
            // key is passed on.
            if (next.col == m_nFixedCols) {
                if (next.row > m_nFixedRows) {
                    int r = next.row - 1;
                    while (r >= m_nFixedRows && GetRowHeight(r) <= 0)
                        --r;
                    if (r >= m_nFixedRows) {
                        next.row = r;
                        next.col = m_nCols - 1;
                        changeLine = true;
                    }
                    break;
                }
                CWnd::OnKeyDown(vk, repeat, flags);
                return;
            }
        }
        [[fallthrough]];
    case VK_RIGHT:
    case VK_LEFT:
        // Tab arrives here by falling through and moves like Right, Shift+Tab like Left. Columns
        // of width 0 are skipped.
        if (vk == VK_RIGHT || (tab && !shift)) {
            int c = next.col + 1;
            while (c < m_nCols && GetColumnWidth(c) <= 0)
                ++c;
            if (c < m_nCols)
                next.col = c;
        } else {
            int c = next.col - 1;
            while (c >= m_nFixedCols && GetColumnWidth(c) <= 0)
                --c;
            if (c >= m_nFixedCols)
                next.col = c;
        }
        break;
    case VK_NEXT: {
        // The page size is measured, not computed: the grid scrolls first and the focus moves by
        // as many rows as the top row did. If the top goes from 10 to 25, focus row 12 becomes 27,
        // capped at the last row. If nothing scrolled, the end is already in view and the focus
        // goes to the last row.
        const CCellID before = GetTopleftNonFixedCell();
        SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        const CCellID after = GetTopleftNonFixedCell();
        if (after.row == before.row)
            next.row = m_nRows - 1;
        else
            next.row = std::min(m_nRows - 1, next.row + (after.row - before.row));
        vScrolled = true;
        break;
    }
    case VK_PRIOR: {
        // As for Page Down, with a negative difference: the top going from 25 to 10 takes row 27
        // to 12, held at the first scrollable row.
        const CCellID before = GetTopleftNonFixedCell();
        SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
        const CCellID after = GetTopleftNonFixedCell();
        if (after.row == before.row)
            next.row = m_nFixedRows;
        else
            next.row = std::max(m_nFixedRows, next.row + (after.row - before.row));
        vScrolled = true;
        break;
    }
    case VK_HOME: {
        if (ctrl) {
            SendMessage(WM_VSCROLL, SB_TOP, 0);
            next.row = m_nFixedRows;
            vScrolled = true;
        }
        SendMessage(WM_HSCROLL, SB_LEFT, 0);
        hScrolled = true;
        // Looks for the first column with a width, and then for a row with a height from next.row
        // downwards. Both searches stop at the last index, so they stay within the grid even if
        // the rest is hidden.
        int c = m_nFixedCols;
        while (c < m_nCols - 1 && GetColumnWidth(c) <= 0)
            ++c;
        next.col = c;
        while (next.row < m_nRows - 1 && GetRowHeight(next.row) <= 0)
            ++next.row;
        break;
    }
    case VK_END: {
        if (ctrl) {
            SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
            next.row = m_nRows - 1;
            vScrolled = true;
        }
        SendMessage(WM_HSCROLL, SB_RIGHT, 0);
        hScrolled = true;
        int c = m_nCols - 1;
        while (c > m_nFixedCols + 1 && GetColumnWidth(c) <= 0)
            --c;
        next.col = c;
        while (next.row > m_nFixedRows + 1 && GetRowHeight(next.row) <= 0)
            --next.row;
        break;
    }
    // Opens the editor with no click point, using the same VK_LBUTTON code as an edit started by
    // the mouse. As next is unchanged, the call ends below.
    case VK_F2: OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), VK_LBUTTON); break;
    default: CWnd::OnKeyDown(vk, repeat, flags); return;
    }

    if (next == m_idCurrentCell)
        return;
    // While the mouse is selecting, the selection is left to the mouse code; OnTimer relies on
    // this when it sends arrow keys. Otherwise a selecting mode is set for the length of
    // OnSelecting, which does nothing when idle.
    if (m_MouseMode == GRIDMOUSE_IDLE) {
        m_PrevSelectedCellMap.clear();
        m_MouseMode = m_bListMode ? GRIDMOUSE_SELECT_ROWS : GRIDMOUSE_SELECT_CELLS;
        // Shift keeps the start cell so the block grows: start (2, 2) with Shift+Down from (4, 2)
        // selects rows 2 to 5. Shift+Tab is a move backwards, not an extension, so it starts
        // afresh.
        if (!shift || tab)
            m_SelectionStartCell = next;
        SendMessageToParent(next.row, next.col, LVN_ITEMCHANGING);
        OnSelecting(next);
        SendMessageToParent(next.row, next.col, LVN_ITEMCHANGED);
        m_MouseMode = GRIDMOUSE_IDLE;
    }
    SetFocusCell(next);

    if (!IsCellVisible(next)) {
        switch (vk) {
        case VK_TAB:
            // A wrapped Tab needs a new line and also the other end of the row, so the horizontal
            // position jumps to 0, or to its maximum when going back.
            if (changeLine) {
                SendMessage(WM_VSCROLL, shift ? SB_LINEUP : SB_LINEDOWN, 0);
                SetScrollPos32(SB_HORZ, shift ? m_nHScrollMax : 0);
            } else {
                SendMessage(WM_HSCROLL, shift ? SB_LINELEFT : SB_LINERIGHT, 0);
            }
            break;
        case VK_LEFT: SendMessage(WM_HSCROLL, SB_LINELEFT, 0); break;
        case VK_RIGHT: SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); break;
        case VK_UP: SendMessage(WM_VSCROLL, SB_LINEUP, 0); break;
        case VK_DOWN: SendMessage(WM_VSCROLL, SB_LINEDOWN, 0); break;
        default: break;
        }
        // The line scrolls above move by one step, which may not reach a cell beyond hidden or
        // distant ones; this brings it into view.
        EnsureVisible(next);
        Invalidate();
    }
    EnsureVisible(next);
    // The paging and end keys close their scrolling with SB_ENDSCROLL, sent after the focus has
    // reached its new cell.
    if (hScrolled)
        SendMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
    if (vScrolled)
        SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
}

void CGridCtrl::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // Typing on an idle grid opens the editor on the focus cell and hands it the character. Ctrl
    // combinations and Escape are left out, and so is Tab when the grid handles it, because
    // OnKeyDown has already used it to move.
    if (GetKeyState(VK_CONTROL) >= 0 && m_MouseMode == GRIDMOUSE_IDLE && ch != VK_ESCAPE) {
        if (!(m_bHandleTabKey && ch == VK_TAB))
            OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), ch);
    }
    CWnd::OnChar(ch, repeat, flags);
}

LRESULT CGridCtrl::OnImeChar(WPARAM ch, LPARAM)
{
    // Starts an edit as OnChar does, but without the Tab test, and the message ends here instead
    // of going to the base class.
    if (GetKeyState(VK_CONTROL) >= 0 && m_MouseMode == GRIDMOUSE_IDLE && ch != VK_ESCAPE)
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), static_cast<UINT>(ch));
    return 0;
}

// --- Mouse -----------------------------------------------------------------------

BOOL CGridCtrl::MouseOverRowResizeArea(CPoint point)
{
    // Row dividers can be grabbed over the fixed columns only.
    if (point.x >= GetFixedColumnWidth())
        return FALSE;
    const CCellID cell = GetCellFromPt(point);
    CPoint start;
    if (!GetCellOrigin(cell, &start))
        return FALSE;
    const int endY = start.y + GetRowHeight(cell.row);
    // The strip just below a cell's top edge belongs to the divider of the row above, so row 0 has
    // none there. With a capture range of 3 and a cell from y 40, 20 high, the points 40 to 42 and
    // 58 onwards count.
    return (point.y - start.y < m_nResizeCaptureRange && cell.row != 0) || endY - point.y < m_nResizeCaptureRange;
}

BOOL CGridCtrl::MouseOverColumnResizeArea(CPoint point)
{
    if (point.y >= GetFixedRowHeight())
        return FALSE;
    const CCellID cell = GetCellFromPt(point);
    CPoint start;
    if (!GetCellOrigin(cell, &start))
        return FALSE;
    const int endX = start.x + GetColumnWidth(cell.col);
    // The same test sideways: the left strip belongs to the column before, which column 0 does not
    // have.
    return (point.x - start.x < m_nResizeCaptureRange && cell.col != 0) || endX - point.x < m_nResizeCaptureRange;
}

void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (m_bSortOnClick) {
        // A new column sorts ascending first; another click on the sorted column turns the order
        // round.
        const BOOL ascending = cell.col == m_nSortColumn ? !m_bAscending : TRUE;
        SortByColumn(cell.col, ascending);
        Invalidate();
    }
    if (m_bFixedRowSelection) {
        // The corner above the fixed columns selects the whole grid, other header cells their
        // column.
        if (cell.col < m_nFixedCols) {
            m_MouseMode = GRIDMOUSE_SELECT_ALL;
            OnSelecting(cell);
        } else {
            m_MouseMode = GRIDMOUSE_SELECT_COLUMNS;
            OnSelecting(cell);
        }
    }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValid(cell) || !m_bFixedColumnSelection)
        return;
    m_MouseMode = cell.row < m_nFixedRows ? GRIDMOUSE_SELECT_ALL : GRIDMOUSE_SELECT_ROWS;
    OnSelecting(cell);
}

// Sets the mouse mode that OnMouseMove and OnLButtonUp then act on: preparing an edit or a drag,
// sizing a divider, or selecting. The order of the tests is the priority. An edit in the focus
// cell comes first, then a press on a selected cell, then dividers, and a new selection is what
// remains.
void CGridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    m_LeftClickDownPoint = point;
    // Drops the column of an earlier header drag; OnBeginDrag would take a leftover value for a
    // column drag.
    m_CurCol = -1;
    m_bLMouseButtonDown = TRUE;
    m_LeftClickDownCell = GetCellFromPt(point);
    if (!IsValid(m_LeftClickDownCell)) {
        // A press outside the cells deselects the rows from the start cell to the last cell
        // pressed.
        if (IsValid(m_LastValidPressCell))
            SelectRows(m_LastValidPressCell, FALSE, FALSE);
        return;
    }
    m_LastValidPressCell = m_LeftClickDownCell;
    // OnDrop moves this row when the drag is in row mode.
    m_CurRow = m_LeftClickDownCell.row;
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    // A plain press starts a new block. Shift keeps the old start so the block stretches to this
    // cell, falling back on the focus cell if there is no start.
    if (!shift)
        m_SelectionStartCell = m_LeftClickDownCell;
    else if (!IsValid(m_SelectionStartCell))
        m_SelectionStartCell = m_idCurrentCell;

    // Ends the edit in m_idCurrentCell, so it has to come before the focus moves to the pressed
    // cell.
    EndEditing();
    if (CGridCellBase* cell = GetCell(m_LeftClickDownCell.row, m_LeftClickDownCell.col))
        cell->OnClickDown(GetPointInCell(m_LeftClickDownCell.row, m_LeftClickDownCell.col, point));

    CRect cellRect;
    bool inTextArea = false;
    if (GetCellRect(m_LeftClickDownCell, &cellRect)) {
        CRect text = cellRect;
        if (CGridCellBase* cell = GetCell(m_LeftClickDownCell.row, m_LeftClickDownCell.col))
            if (cell->GetTextRect(&text)) {
                // The rectangle's right and bottom are its last pixels.
                inTextArea = point.x >= text.left && point.x <= text.right && point.y >= text.top && point.y <= text.bottom;
            }
    }
    // A press on the text of the cell that already has the focus just arms the edit. OnLButtonUp
    // opens the editor, unless the mouse moves first and OnMouseMove turns the press into a drag.
    if (m_LeftClickDownCell == m_idCurrentCell && !ctrl && inTextArea && IsCellEditable(m_LeftClickDownCell)) {
        m_MouseMode = GRIDMOUSE_PREPARE_EDIT;
        return;
    }

    if (IsCellSelected(m_LeftClickDownCell)) {
        SetFocusCell(m_LeftClickDownCell);
        // Ctrl on a selected cell takes it out. The start is set to the same cell, so the block to
        // deselect is that one cell, or its row in list mode.
        if (ctrl) {
            m_SelectionStartCell = m_LeftClickDownCell;
            if (m_bListMode)
                SelectRows(m_LeftClickDownCell, TRUE, FALSE);
            else
                SelectCells(m_LeftClickDownCell, TRUE, FALSE);
            return;
        }
        // The selection is kept so that it can be dragged as a whole. If no drag follows,
        // OnLButtonUp clears it.
        if (m_bAllowDragAndDrop)
            m_MouseMode = GRIDMOUSE_PREPARE_DRAG;
    } else if (m_MouseMode != GRIDMOUSE_OVER_COLUMN_DIVIDER && m_MouseMode != GRIDMOUSE_OVER_ROW_DIVIDER) {
        if (m_LeftClickDownCell.row >= m_nFixedRows && m_LeftClickDownCell.col >= m_nFixedCols)
            SetFocusCell(m_LeftClickDownCell);
        else
            SetFocusCell(-1, -1);
    }

    // With the capture, moves and the release still arrive here when the pointer leaves the
    // window.
    SetCapture();
    // OnMouseMove normally finds the divider beforehand; this covers a press that comes while the
    // mode is still idle.
    if (m_MouseMode == GRIDMOUSE_IDLE) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
            SetCursor(LoadCursor(IDC_SIZEWE));
            m_MouseMode = GRIDMOUSE_OVER_COLUMN_DIVIDER;
        } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
            SetCursor(LoadCursor(IDC_SIZENS));
            m_MouseMode = GRIDMOUSE_OVER_ROW_DIVIDER;
        }
    }

    const CRect client = GetClientRect();
    if (m_MouseMode == GRIDMOUSE_PREPARE_DRAG) {
        m_LastMousePoint = point;
        return;
    }
    if (m_MouseMode == GRIDMOUSE_OVER_COLUMN_DIVIDER) {
        m_MouseMode = GRIDMOUSE_SIZING_COLUMN;
        CPoint start;
        if (!GetCellOrigin(m_LeftClickDownCell, &start))
            return;
        // Unless hidden columns may be brought back, there must be a visible column at or before
        // the divider; otherwise sizing stops here without a band.
        if (!m_bHiddenColUnhide) {
            int col = point.x - start.x < m_nResizeCaptureRange ? m_LeftClickDownCell.col - 1 : m_LeftClickDownCell.col;
            while (col >= 0 && GetColumnWidth(col) == 0)
                --col;
            if (col < 0)
                return;
        }
        ShowSizingBand(CRect(point.x, client.top, point.x + 2, client.bottom));
        // A press just right of a border sizes the column to the left. The cell is changed to that
        // column because OnLButtonUp measures the width from its origin. If column 3 starts at 200
        // and column 2 at 120, a press at 201 with a range of 3 picks column 2, and a release at
        // 240 makes it 120 wide.
        if (point.x - start.x < m_nResizeCaptureRange) {
            if (m_LeftClickDownCell.col > 0)
                m_LeftClickDownCell.col--;
            if (!GetCellOrigin(m_LeftClickDownCell, &start))
                return;
        }
        m_LastMousePoint = point;
        return;
    }
    if (m_MouseMode == GRIDMOUSE_OVER_ROW_DIVIDER) {
        m_MouseMode = GRIDMOUSE_SIZING_ROW;
        CPoint start;
        if (!GetCellOrigin(m_LeftClickDownCell, &start))
            return;
        // Rows follow the same rules as columns, with the row above taken for a press just below a
        // border.
        if (!m_bHiddenRowUnhide) {
            int row = point.y - start.y < m_nResizeCaptureRange ? m_LeftClickDownCell.row - 1 : m_LeftClickDownCell.row;
            while (row >= 0 && GetRowHeight(row) == 0)
                --row;
            if (row < 0)
                return;
        }
        ShowSizingBand(CRect(client.left, point.y, client.right, point.y + 2));
        if (point.y - start.y < m_nResizeCaptureRange) {
            if (m_LeftClickDownCell.row > 0)
                m_LeftClickDownCell.row--;
            if (!GetCellOrigin(m_LeftClickDownCell, &start))
                return;
        }
        m_LastMousePoint = point;
        return;
    }

    SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
    m_PrevSelectedCellMap.clear();
    // Remembers what is selected now, so SelectRange can put it back around the new block. Without
    // Ctrl the map stays empty and the new block replaces the old.
    if (ctrl)
        m_PrevSelectedCellMap = m_SelectedCellMap;
    if (m_LeftClickDownCell.row < m_nFixedRows) {
        OnFixedRowClick(m_LeftClickDownCell);
        // Overrides the mode set by the header click: a press on a movable column arms a drag of
        // it. The selection and the focus are cleared, and m_CurCol marks the drag as a column
        // drag for OnBeginDrag and the drop methods.
        if (m_bColumnsReorderable && m_LeftClickDownCell.col >= m_nFixedCols) {
            ResetSelectedRange();
            m_MouseMode = GRIDMOUSE_PREPARE_DRAG;
            m_CurCol = m_LeftClickDownCell.col;
        }
    } else if (m_LeftClickDownCell.col < m_nFixedCols) {
        OnFixedColumnClick(m_LeftClickDownCell);
    } else {
        m_MouseMode = m_bListMode ? GRIDMOUSE_SELECT_ROWS : GRIDMOUSE_SELECT_CELLS;
        OnSelecting(m_LeftClickDownCell);
        // Runs while cells are being selected, so that OnTimer can go on scrolling while the
        // pointer rests outside the cells.
        m_nTimerID = SetTimer(GRID_AUTOSCROLL_TIMER, static_cast<UINT>(m_nTimerInterval));
    }
    m_LastMousePoint = point;
}

// With the button held, it carries on what OnLButtonDown began. Without it, it tracks the dividers
// and shows tips. Points outside the client area count just while the button is down or a drag is
// running.
void CGridCtrl::OnMouseMove(UINT flags, CPoint point)
{
    const CRect client = GetClientRect();
    if (!client.PtInRect(point) && m_MouseMode != GRIDMOUSE_DRAGGING && !m_bLMouseButtonDown)
        return;
    if (m_bLMouseButtonDown && m_MouseMode != GRIDMOUSE_IDLE) {
        switch (m_MouseMode) {
        case GRIDMOUSE_SELECT_COLUMNS:
        case GRIDMOUSE_SELECT_ROWS:
        case GRIDMOUSE_SELECT_CELLS: {
            const CCellID cell = GetCellFromPt(point);
            if (!IsValid(cell))
                break;
            if (cell != m_idCurrentCell) {
                OnSelecting(cell);
                // In a cell selection the focus does not follow the pointer onto a header. For
                // rows and columns it may, as SetFocusCell moves it into the scrollable area.
                if ((cell.row >= m_nFixedRows && cell.col >= m_nFixedCols) || m_MouseMode == GRIDMOUSE_SELECT_COLUMNS ||
                    m_MouseMode == GRIDMOUSE_SELECT_ROWS)
                    SetFocusCell(cell);
            }
            break;
        }
        case GRIDMOUSE_SIZING_ROW:
            ShowSizingBand(CRect(client.left, point.y, client.right, point.y + 2));
            break;
        case GRIDMOUSE_SIZING_COLUMN:
            ShowSizingBand(CRect(point.x, client.top, point.x + 2, client.bottom));
            break;
        case GRIDMOUSE_PREPARE_EDIT:
        case GRIDMOUSE_PREPARE_DRAG:
            m_MouseMode = GRIDMOUSE_PREPARE_DRAG;
            // Does not return until the drag is over if one starts.
            OnBeginDrag();
            break;
        default: break;
        }
        m_LastMousePoint = point;
        return;
    }
    (void)flags;
    if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
        // The cursor is set when the mode changes, not again for every move along the divider.
        if (m_MouseMode != GRIDMOUSE_OVER_COLUMN_DIVIDER) {
            SetCursor(LoadCursor(IDC_SIZEWE));
            m_MouseMode = GRIDMOUSE_OVER_COLUMN_DIVIDER;
        }
    } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
        if (m_MouseMode != GRIDMOUSE_OVER_ROW_DIVIDER) {
            SetCursor(LoadCursor(IDC_SIZENS));
            m_MouseMode = GRIDMOUSE_OVER_ROW_DIVIDER;
        }
    } else if (m_MouseMode != GRIDMOUSE_IDLE) {
        SetCursor(LoadCursor(IDC_ARROW));
        m_MouseMode = GRIDMOUSE_IDLE;
    }
    if (m_MouseMode == GRIDMOUSE_IDLE) {
        const CCellID id = GetCellFromPt(point);
        CGridCellBase* cell = (!m_bVirtualMode || m_bTitleTips) ? GetCell(id.row, id.col) : nullptr;
        if (cell)
            cell->OnMouseOver();
        CRect cellRect, tipRect;
        // No tip while the right button is down or the cell is being edited, as it would lie over
        // the editor.
        if (m_bTitleTips && cell && !m_bRMouseButtonDown && !cell->IsEditing() && GetCellRect(id, &cellRect)) {
            const std::string tip = cell->GetTipText();
            tipRect = cellRect;
            // The tip shows itself only when the text does not fit.
            if (!tip.empty() && cell->GetTipTextRect(&tipRect))
                if (CTitleTip* titleTip = TitleTip())
                    titleTip->Show(tipRect, tip, 0, &cellRect, cell->GetFont(), m_crTTipTextClr, m_crTTipBackClr);
        }
    }
    m_LastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(UINT, CPoint point)
{
    m_bLMouseButtonDown = FALSE;
    // The capture was taken after the early returns of OnLButtonDown, so a press that armed an
    // edit has none to release.
    if (GetCapture() == this) {
        ReleaseCapture();
        if (m_nTimerID)
            KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
    switch (m_MouseMode) {
    case GRIDMOUSE_PREPARE_EDIT:
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col,
                   GetPointInCell(m_idCurrentCell.row, m_idCurrentCell.col, point), VK_LBUTTON);
        break;
    case GRIDMOUSE_PREPARE_DRAG: {
        // The press did not become a drag, so it counts as a click. The cell is told first,
        // because ResetSelectedRange clears the focus cell used here; the LVN_ITEMCHANGED that
        // follows then carries (-1, -1).
        if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
            cell->OnClick(GetPointInCell(m_idCurrentCell.row, m_idCurrentCell.col, point));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, NM_CLICK);
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
        ResetSelectedRange();
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_ITEMCHANGED);
        break;
    }
    case GRIDMOUSE_SIZING_COLUMN: {
        HideSizingBand();
        CPoint start;
        // A release on the very point of the press is no resize, so clicking a divider keeps the
        // width.
        if (point != m_LeftClickDownPoint && point != CPoint(0, 0) && GetCellOrigin(m_LeftClickDownCell, &start)) {
            // Dragging past the left edge gives a negative width, which is raised to 0 if columns
            // may be hidden and to 1 if not. Origin 120 and release at 100 give -20, so 0 or 1.
            const int width = std::max(point.x - start.x, m_bAllowColHide ? 0 : 1);
            SetColumnWidth(m_LeftClickDownCell.col, width);
            OnColumnWidthChanged(m_LeftClickDownCell.col, width);
            ResetScrollBars();
            Invalidate();
        }
        break;
    }
    case GRIDMOUSE_SIZING_ROW: {
        HideSizingBand();
        CPoint start;
        if (point != m_LeftClickDownPoint && point != CPoint(0, 0) && GetCellOrigin(m_LeftClickDownCell, &start)) {
            // Heights are limited in the same way, with m_bAllowRowHide deciding between 0 and 1.
            const int height = std::max(point.y - start.y, m_bAllowRowHide ? 0 : 1);
            SetRowHeight(m_LeftClickDownCell.row, height);
            ResetScrollBars();
            Invalidate();
        }
        break;
    }
    default: {
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_ITEMCHANGED);
        if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
            cell->OnClick(GetPointInCell(m_idCurrentCell.row, m_idCurrentCell.col, point));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, NM_CLICK);
        break;
    }
    }
    m_MouseMode = GRIDMOUSE_IDLE;
    SetCursor(LoadCursor(IDC_ARROW));
    // Posted rather than sent, so the parent handles it after this release is finished and the
    // mode is idle again.
    if (IsValid(m_LeftClickDownCell))
        if (CWnd* owner = GetParent())
            owner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(this));
}

void CGridCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        CWnd::OnLButtonDblClk(flags, point);
        return;
    }
    // A double click on a divider fits the column to its contents. The same left strip rule as for
    // sizing applies, and hidden columns are passed over towards the left; before column 0 there
    // is nothing to fit.
    if (m_MouseMode == GRIDMOUSE_OVER_COLUMN_DIVIDER) {
        CPoint start;
        if (GetCellOrigin(cell, &start)) {
            int col = point.x - start.x < m_nResizeCaptureRange ? cell.col - 1 : cell.col;
            while (col > 0 && GetColumnWidth(col) == 0)
                --col;
            if (col >= 0)
                AutoSizeColumn(col, static_cast<UINT>(m_nAutoSizeColumnStyle), TRUE);
            Invalidate();
        }
    } else if (m_MouseMode == GRIDMOUSE_OVER_ROW_DIVIDER) {
        CPoint start;
        if (GetCellOrigin(cell, &start)) {
            int row = point.y - start.y < m_nResizeCaptureRange ? cell.row - 1 : cell.row;
            while (row > 0 && GetRowHeight(row) == 0)
                --row;
            if (row >= 0)
                AutoSizeRow(row, TRUE);
            Invalidate();
        }
    } else if (m_MouseMode == GRIDMOUSE_IDLE) {
        const CPoint inCell = GetPointInCell(cell.row, cell.col, point);
        CRect cellRect, text;
        bool inTextArea = false;
        CGridCellBase* object = GetCell(cell.row, cell.col);
        if (object && GetCellRect(cell, &cellRect)) {
            text = cellRect;
            if (object->GetTextRect(&text))
                inTextArea = point.x >= text.left && point.x <= text.right && point.y >= text.top && point.y <= text.bottom;
        }
        // Header cells are not opened for editing, but they still get OnDblClick and the owner
        // NM_DBLCLK.
        const bool scrollable = cell.row >= m_nFixedRows && cell.col >= m_nFixedCols;
        if (scrollable && IsValid(m_LeftClickDownCell) && inTextArea)
            OnEditCell(cell.row, cell.col, inCell, VK_LBUTTON);
        else if (m_bListMode && scrollable && inTextArea)
            OnEditCell(cell.row, cell.col, inCell, VK_LBUTTON);
        // OnEditCell may have called the owner since the first lookup, so the cell is fetched anew
        // instead of reusing the pointer.
        if (CGridCellBase* again = GetCell(cell.row, cell.col))
            again->OnDblClick(inCell);
        SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void CGridCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    CWnd::OnRButtonDown(flags, point);
    // Holds back title tips in OnMouseMove until the button is released.
    m_bRMouseButtonDown = TRUE;
}

void CGridCtrl::OnRButtonUp(UINT flags, CPoint point)
{
    CWnd::OnRButtonUp(flags, point);
    m_bRMouseButtonDown = FALSE;
    CCellID cell = GetCellFromPt(point);
    EndEditing();
    if (!IsValid(cell)) {
        SendMessageToParent(-1, -1, NM_RCLICK);
        return;
    }
    // Clearing the focus first makes SetFocusCell run in full even if the cell already has it. A
    // click on a header puts the focus on the nearest scrollable cell, such as (1, 3) for (0, 3),
    // while the notification below names the cell really clicked.
    SetFocusCell(-1, -1);
    SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
    if (CGridCellBase* object = GetCell(cell.row, cell.col))
        object->OnRClick(GetPointInCell(cell.row, cell.col, point));
    SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

BOOL CGridCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // Posted, so a fast wheel does not scroll inside the handler.
    const int k = delta * m_nRowsPerWheelNotch / 120;
    for (int i = 0; i < std::abs(k); ++i)
        PostMessage(WM_VSCROLL, k > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

BOOL CGridCtrl::OnSetCursor(CWnd*, UINT hitTest, UINT)
{
    if (hitTest != HTCLIENT)
        return FALSE;
    // The sizing cursor is held for the whole resize, even when the pointer strays from the
    // divider. During a drag the cursor is left as it is.
    switch (m_MouseMode) {
    case GRIDMOUSE_OVER_COLUMN_DIVIDER:
    case GRIDMOUSE_SIZING_COLUMN: SetCursor(LoadCursor(IDC_SIZEWE)); return TRUE;
    case GRIDMOUSE_OVER_ROW_DIVIDER:
    case GRIDMOUSE_SIZING_ROW: SetCursor(LoadCursor(IDC_SIZENS)); return TRUE;
    case GRIDMOUSE_DRAGGING: return TRUE;
    default: break;
    }
    if (!m_bVirtualMode) {
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        const CCellID id = GetCellFromPt(p);
        if (CGridCellBase* cell = GetCell(id.row, id.col))
            return cell->OnSetCursor();
    }
    SetCursor(LoadCursor(IDC_ARROW));
    return TRUE;
}

// Keeps a mouse selection growing while the pointer is past an edge. The arrow key moves the focus
// and scrolls, then OnSelecting stretches the block to the cell at that edge. OnKeyDown leaves the
// selection alone here because the mouse mode is not idle.
void CGridCtrl::OnTimer(UINT_PTR id)
{
    if (id != GRID_AUTOSCROLL_TIMER || !m_bAutoScrollSelect)
        return;
    CPoint p;
    if (!GetCursorPos(&p))
        return;
    ScreenToClient(&p);
    const CRect client = GetClientRect();
    const int H = GetFixedRowHeight();
    const int W = GetFixedColumnWidth();
    // std::clamp needs a lower limit no greater than the upper one; the inner max ensures this for
    // an empty client area.
    const int x = std::clamp(p.x, client.left, std::max(client.left, client.right - 1));
    const int y = std::clamp(p.y, client.top, std::max(client.top, client.bottom - 1));
    if (p.y > client.bottom) {
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        OnSelecting(GetCellFromPt(CPoint(x, client.bottom)));
    } else if (p.y < H) {
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        // One pixel past the fixed rows, so the point falls in the scrollable area and not on a
        // header.
        OnSelecting(GetCellFromPt(CPoint(x, H + 1)));
    }
    if (p.x > client.right) {
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        OnSelecting(GetCellFromPt(CPoint(client.right, y)));
    } else if (p.x < W) {
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        OnSelecting(GetCellFromPt(CPoint(W + 1, y)));
    }
}

void CGridCtrl::OnCaptureChanged(CWnd* wnd)
{
    if (wnd == this)
        return;
    // Stops the timer when another window takes the capture, since the button release may then not
    // arrive here.
    if (m_nTimerID) {
        KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
    if (m_MouseMode == GRIDMOUSE_DRAGGING)
        m_MouseMode = GRIDMOUSE_IDLE;
}

LRESULT CGridCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SETFONT: {
        // WM_SETFONT and WM_GETFONT carry a CFont pointer here, not a font handle. The new font
        // goes to the four default cells as well as to the window, and a null one changes nothing.
        auto* font = reinterpret_cast<CFont*>(wParam);
        if (font) {
            const LOGFONT lf = font->LogFont();
            for (CGridDefaultCell* cell : {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
                cell->SetFont(&lf);
            SetFont(font, FALSE);
            Refresh();
        }
        return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_cellDefault.GetFontObject());
    // Reports the background as erased without painting it, which avoids flicker before the grid
    // draws.
    case WM_ERASEBKGND: return TRUE;
    default: return CWnd::WindowProc(msg, wParam, lParam);
    }
}

BOOL CGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the command id. Commands other than the four edit ones go to the base
    // class.
    switch (LOWORD(static_cast<std::uintptr_t>(wParam))) {
    case ID_EDIT_SELECT_ALL: OnEditSelectAll(); return TRUE;
    case ID_EDIT_COPY: OnEditCopy(); return TRUE;
    case ID_EDIT_CUT: OnEditCut(); return TRUE;
    case ID_EDIT_PASTE: OnEditPaste(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}
