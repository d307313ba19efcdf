/*
 * Edits a cell through a drop-down list and paints a matching button while the cell is idle. Edit
 * hands a new CInPlaceList to KeepEditor; GetInPlaceList finds the open one through m_pEditWnd,
 * and EndEdit passes the request on to it. Draw looks at the editing state for both the button and
 * the text.
 */
#include "controls/grid/GridCellCombo.h"

#include "controls/grid/GridCtrl.h"
#include "platform/gui/GuiApp.h"

QV_IMPLEMENT_DYNCREATE(CGridCellCombo, CGridCell)

CInPlaceList* CGridCellCombo::GetInPlaceList() const { return dynamic_cast<CInPlaceList*>(m_pEditWnd); }

CWnd* CGridCellCombo::GetEditWnd() const
{
    CInPlaceList* list = GetInPlaceList();
    return list && !list->IsDropDownList() ? list : nullptr;
}

CSize CGridCellCombo::GetCellExtent(CDC* dc) { return WithDropButton(CGridCell::GetCellExtent(dc)); }

// Shared with CGridCellDateTime. With both metrics at 17, an extent of 40 by 12 becomes 57 by 17.
CSize CGridCellCombo::WithDropButton(CSize size)
{
    size.cx += GetSystemMetrics(SM_CXVSCROLL);
    size.cy = std::max(size.cy, static_cast<decltype(size.cy)>(GetSystemMetrics(SM_CYHSCROLL)));
    return size;
}

BOOL CGridCellCombo::Edit(int row, int col, CRect rect, CPoint, UINT id, UINT ch)
{
    if (m_bEditing)
        return TRUE;
    // Set before the editor is built, so a nested Edit call returns at the test above instead of
    // opening a second one.
    m_bEditing = TRUE;
    KeepEditor(new CInPlaceList(m_pGrid, rect, m_dwStyle, id, row, col, m_Strings, GetText(), ch));
    return TRUE;
}

void CGridCellCombo::EndEdit()
{
    if (CInPlaceList* list = GetInPlaceList())
        list->EndEdit();
}

BOOL CGridCellCombo::Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd)
{
    const int buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int buttonHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (m_pGrid && m_pGrid->IsCellEditable(row, col) && !IsEditing() && buttonHeight < rect.Width() &&
        buttonHeight < rect.Height()) {
        const CRect button(rect.right - buttonWidth, rect.top, rect.right, rect.top + buttonHeight);
        dc->FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
        dc->Draw3dRect(button, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        // The down arrow: a small filled triangle in the middle of the button.
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        CPen* old = dc->SelectObject(&pen);
        const int cx = (button.left + button.right) / 2;
        const int top = (button.top + button.bottom) / 2 - 2;
        // Each line is one pixel shorter at both ends than the one above: the spans are 7, 5, 3
        // and 1.
        for (int i = 0; i < 4; ++i) {
            dc->MoveTo(cx - 3 + i, top + i);
            dc->LineTo(cx + 4 - i, top + i);
        }
        dc->SelectObject(old);
        // The base class then draws beside the button, not over it.
        rect.right -= buttonWidth;
    }
    // The open editor shows the text.
    std::string text;
    // Read once so that both swaps happen or neither does; a single swap would lose the cell's
    // text.
    const bool editing = IsEditing();
    if (editing)
        std::swap(text, m_strText);
    const BOOL result = CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
    if (editing)
        std::swap(text, m_strText);
    return result;
}
