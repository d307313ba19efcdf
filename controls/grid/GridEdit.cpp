// In-place editing of a cell: starting it, ending it, and moving it on with
// Tab and the navigation keys.
#include "controls/grid/GridCtrl.h"

BOOL CGridCtrl::IsCellEditable(int row, int col) const
{
    if (!m_bEditable)
        return FALSE;
    return (GetItemState(row, col) & CELLSTATE_READONLY) == 0;
}

// Scrolls before asking for the rectangle, since scrolling moves the cell. The owner can refuse
// the edit by answering LVN_BEGINLABELEDITA with a negative value.
void CGridCtrl::OnEditCell(int row, int col, CPoint point, UINT ch)
{
    HideTitleTip();
    if (!IsValid(row, col) || !IsCellEditable(row, col))
        return;
    EnsureVisible(row, col);
    CRect rect;
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, &rect))
        return;
    if (SendMessageToParent(row, col, LVN_BEGINLABELEDITA) < 0)
        return;
    if (CGridCellBase* cell = GetCell(row, col))
        cell->Edit(row, col, rect, point, IDC_INPLACE_CONTROL, ch);
}

void CGridCtrl::EndEditing()
{
    if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
        cell->EndEdit();
}

BOOL CGridCtrl::ValidateEdit(int row, int col, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->ValidateEdit(text) : TRUE;
}

// The new text is already in the cell when the owner gets LVN_ENDLABELEDITA, so the owner can read
// it there. If the cell or the owner refuses, the old text goes back and the cell is not marked
// modified. Unchanged text sends no notification.
void CGridCtrl::TryCellText(int row, int col, CGridCellBase* cell, const std::string& text)
{
    const std::string old = cell->GetText();
    if (text == old)
        return;
    // Tried first, marked only when the cell and the owner accept it.
    cell->SetText(text);
    if (ValidateEdit(row, col, text) && SendMessageToParent(row, col, LVN_ENDLABELEDITA) >= 0) {
        SetModified(TRUE, row, col);
        RedrawCell(row, col);
    } else {
        cell->SetText(old);
    }
}

void CGridCtrl::OnEndEditCell(int row, int col, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    TryCellText(row, col, cell, text);
    cell->OnEndEdit();
}

// The text is stored first, while the row and column still name the edited cell. Then OnKeyDown
// moves the focus and the editor opens on whichever cell has it. VK_PRIOR to VK_DOWN is one run of
// codes: the page keys, End, Home and the arrows.
void CGridCtrl::OnInPlaceEditEnded(const GridDispInfo* info)
{
    const int row = info->item.row;
    const int col = info->item.col;
    const UINT key = static_cast<UINT>(info->item.lParam);
    OnEndEditCell(row, col, info->item.strText);
    // Tab and the navigation keys move the edit on to the next cell.
    if (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN)) {
        OnKeyDown(key, 1, 0);
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), key);
    }
}

BOOL CGridCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && wParam == IDC_INPLACE_CONTROL && hdr->code == LVN_ENDLABELEDITA) {
        OnInPlaceEditEnded(reinterpret_cast<const GridDispInfo*>(lParam));
        *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}
