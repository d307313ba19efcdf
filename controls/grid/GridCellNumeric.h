#pragma once
// A cell whose in-place editor takes digits only.

#include "controls/grid/GridCell.h"

class CGridCellNumeric : public CGridCell {
    QV_DECLARE_DYNCREATE(CGridCellNumeric)
public:
    BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
};
