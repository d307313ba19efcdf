#include "controls/grid/GridCellNumeric.h"

QV_IMPLEMENT_DYNCREATE(CGridCellNumeric, CGridCell)

BOOL CGridCellNumeric::Edit(int row, int col, CRect rect, CPoint, UINT id, UINT ch)
{
    // The cell's alignment is not passed on: the editor is left-aligned.
    return EditText(row, col, rect, id, ch, ES_NUMBER);
}
