#include "controls/grid/GridCellNumeric.h"

#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceEdit.h"

QV_IMPLEMENT_DYNCREATE(CGridCellNumeric, CGridCell)

BOOL CGridCellNumeric::Edit(int row, int col, CRect rect, CPoint, UINT id, UINT ch)
{
    if (m_bEditing) {
        if (m_pEditWnd)
            m_pEditWnd->SendMessage(WM_CHAR, ch);
        return TRUE;
    }
    m_bEditing = TRUE;
    // The cell's alignment is not passed on: the editor is left-aligned.
    auto* edit = new CInPlaceEdit(m_pGrid, rect, ES_NUMBER, id, row, col, GetText(), ch);
    if (!edit->IsWindow()) {
        delete edit;
        edit = nullptr;
    }
    m_pEditWnd = edit;
    return TRUE;
}
