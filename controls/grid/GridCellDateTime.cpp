/*
 * Opens a date-time picker on the cell's stored time; m_bEditing admits one editor at a time, and
 * EndEdit reaches the open one through GetPicker.
 */
#include "controls/grid/GridCellDateTime.h"

#include "controls/grid/GridCellCombo.h"
#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceDateTime.h"

QV_IMPLEMENT_DYNCREATE(CGridCellDateTime, CGridCell)

CGridCellDateTime::CGridCellDateTime() : m_cTime(std::time(nullptr)) {}

CInPlaceDateTime* CGridCellDateTime::GetPicker() const { return dynamic_cast<CInPlaceDateTime*>(m_pEditWnd); }

CSize CGridCellDateTime::GetCellExtent(CDC* dc) { return CGridCellCombo::WithDropButton(CGridCell::GetCellExtent(dc)); }

BOOL CGridCellDateTime::Edit(int row, int col, CRect rect, CPoint, UINT id, UINT ch)
{
    if (m_bEditing)
        return TRUE;
    m_bEditing = TRUE;
    // The picker gets the address of m_cTime, not a copy, so that pointer is good only while this
    // cell exists.
    KeepEditor(new CInPlaceDateTime(m_pGrid, rect, m_dwStyle | DTS_UPDOWN, id, row, col, &m_cTime, ch));
    return TRUE;
}

void CGridCellDateTime::EndEdit()
{
    if (CInPlaceDateTime* picker = GetPicker())
        picker->EndEdit();
}
