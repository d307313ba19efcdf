/*
 * Lets the user show and hide the columns of a list through a menu on its header. A hidden column
 * stays in the list with width 0 and is moved to the front of the display order; its former width
 * and position are kept in m_columnStates. That vector is indexed by column, not by display
 * position, and has to follow each insertion and deletion. The menu's choice arrives in OnCommand,
 * which calls ShowColumn.
 */
#include "controls/grid/ListCtrlPicker.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "platform/text/Gbk.h"

bool CListCtrlPicker::IsColumnVisible(int col) const
{
    return col >= 0 && col < static_cast<int>(m_columnStates.size()) ? m_columnStates[static_cast<size_t>(col)].visible
                                                                     : false;
}

// The base class inserts first, as the index it returns decides where the state goes. A heading of
// 4 bytes without a width gets 60 pixels; the cap of 255 bytes limits this to 3825.
int CListCtrlPicker::OnInsertColumn(int col, const LVCOLUMN& column)
{
    const int index = CListCtrl::OnInsertColumn(col, column);
    if (index < 0)
        return -1;
    if (static_cast<int>(m_columnStates.size()) < GetColumnCount())
        m_columnStates.insert(m_columnStates.begin() + index, ColumnState());
    // Without a width the column is sized by its heading: 15 pixels a byte, as the
    // heading was counted in the program's 8-bit text.
    if (column.cx == 0)
        CListCtrl::OnSetColumnWidth(index, static_cast<int>(std::min<size_t>(GbkLength(column.text), 255)) * 15);
    return index;
}

BOOL CListCtrlPicker::OnDeleteColumn(int col)
{
    if (!CListCtrl::OnDeleteColumn(col))
        return FALSE;
    // Erased only after the base class has removed the column, or the later states would belong to
    // the wrong columns.
    if (col < static_cast<int>(m_columnStates.size()))
        m_columnStates.erase(m_columnStates.begin() + col);
    return TRUE;
}

BOOL CListCtrlPicker::OnSetColumnWidth(int col, int cx)
{
    // A hidden column refuses a new width, so it stays at 0. ShowColumn and OnInsertColumn call
    // the base class directly to get past this check.
    if (col < static_cast<int>(m_columnStates.size()) && !IsColumnVisible(col))
        return FALSE;
    return CListCtrl::OnSetColumnWidth(col, cx);
}

BOOL CListCtrlPicker::OnHeaderBeginResize(int col) { return !IsColumnVisible(col); }

void CListCtrlPicker::OnHeaderEndDrag(int, int* newPosition)
{
    // Hidden columns stay in front of the visible ones.
    const std::vector<int> order = GetColumnOrderArray();
    int firstVisible = 0;
    while (firstVisible < static_cast<int>(order.size()) && !IsColumnVisible(order[static_cast<size_t>(firstVisible)]))
        ++firstVisible;
    // If the order is 2, 0, 1 and column 2 is hidden, a drop at position 0 is moved to 1.
    if (*newPosition < firstVisible)
        *newPosition = firstVisible;
}

void CListCtrlPicker::OnHeaderDividerDblClick(int col) { SetColumnWidth(col, LVSCW_AUTOSIZE); }

BOOL CListCtrlPicker::AutoSizeColumn(int col, bool useHeader)
{
    const int how = useHeader ? LVSCW_AUTOSIZE_USEHEADER : LVSCW_AUTOSIZE;
    // A column of -1 stands for the whole list; the answers for single columns are then ignored.
    if (col != -1)
        return SetColumnWidth(col, how);
    for (int c = 0; c < GetColumnCount(); ++c)
        SetColumnWidth(c, how);
    return TRUE;
}

void CListCtrlPicker::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (vk == VK_ADD && GetKeyState(VK_CONTROL) < 0) {
        for (int c = 0; c < GetColumnCount(); ++c)
            SetColumnWidth(c, LVSCW_AUTOSIZE);
        return;
    }
    CListCtrl::OnKeyDown(vk, repeat, flags);
}

void CListCtrlPicker::OnContextMenu(CWnd*, CPoint screenPoint)
{
    if (screenPoint == CPoint(-1, -1))
        return; // from the keyboard
    CPoint p = screenPoint;
    ScreenToClient(&p);
    // Only a click within the header's height opens the menu.
    if (p.y < 0 || p.y >= GetHeaderHeight())
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    for (int c = 0; c < GetColumnCount(); ++c)
        menu.AppendMenu(MF_STRING | (IsColumnVisible(c) ? MF_CHECKED : MF_UNCHECKED), CommandOfColumn(c),
                        GetColumnText(c).substr(0, 255));
    // This window owns the menu, so the chosen command is sent to OnCommand.
    menu.TrackPopupMenu(TPM_LEFTALIGN, screenPoint.x, screenPoint.y, this);
}

BOOL CListCtrlPicker::OnCommand(WPARAM wParam, LPARAM)
{
    // A high word of 0 marks a menu command. Subtracting the first column's command gives the
    // column, which requires the commands to be consecutive.
    if (HIWORD(static_cast<std::uintptr_t>(wParam)) == 0) {
        const int col = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(wParam))) - static_cast<int>(CommandOfColumn(0));
        if (col >= 0 && col < GetColumnCount())
            ShowColumn(col, !IsColumnVisible(col));
    }
    return TRUE;
}

BOOL CListCtrlPicker::ShowColumn(int col, bool show)
{
    if (col < 0 || col >= static_cast<int>(m_columnStates.size()) || IsColumnVisible(col) == show)
        return TRUE;
    std::vector<int> order = GetColumnOrderArray();
    const int count = static_cast<int>(order.size());
    ColumnState& state = m_columnStates[static_cast<size_t>(col)];
    if (show) {
        // Back towards its former position, and behind every hidden column.
        int current = -1;
        // The column swaps with its right neighbour until it reaches savedPosition, and further
        // while hidden columns follow. With column 2 hidden in 2, 0, 1 and a saved position of 1,
        // the order becomes 0, 2, 1. If column 3 is hidden as well, 2, 3, 0, 1 with saved position
        // 0 becomes 3, 2, 0, 1.
        for (int i = 0; i < count; ++i) {
            if (order[static_cast<size_t>(i)] == col) {
                current = i;
            } else if (current != -1 && (i <= state.savedPosition || !IsColumnVisible(order[static_cast<size_t>(i)]))) {
                order[static_cast<size_t>(current)] = order[static_cast<size_t>(i)];
                order[static_cast<size_t>(i)] = col;
                current = i;
            }
        }
        SetColumnOrderArray(order);
        state.visible = true;
        CListCtrl::OnSetColumnWidth(col, state.savedWidth);
    } else {
        // To the very front, remembering where it was.
        int current = -1;
        // Walking from the back, the column is found first and then swapped with each one before
        // it, which keeps the others in order: hiding column 1 in 0, 1, 2 saves position 1 and
        // gives 1, 0, 2.
        for (int i = count - 1; i >= 0; --i) {
            if (order[static_cast<size_t>(i)] == col) {
                state.savedPosition = i;
                current = i;
            } else if (current != -1) {
                order[static_cast<size_t>(current)] = order[static_cast<size_t>(i)];
                order[static_cast<size_t>(i)] = col;
                current = i;
            }
        }
        SetColumnOrderArray(order);
        // The width must be read before it is set to 0, or showing the column again would bring it
        // back with no width.
        state.savedWidth = GetColumnWidth(col);
        CListCtrl::OnSetColumnWidth(col, 0);
        state.visible = false;
    }
    Invalidate();
    return TRUE;
}
