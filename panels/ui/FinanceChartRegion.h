#pragma once
// The finance sheet region (kind 9, "财务数据"): the current security's share
// structure and main finance figures, 52 rows of name and value.

#include "panels/ui/SheetListRegion.h"
#include "securities/FieldText.h"

#include <vector>

class CFinanceChartRegion : public CSheetListRegion {
public:
    explicit CFinanceChartRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override;
    const std::vector<SShareStructureRow>& Rows() const { return m_rows; }

protected:
    void DrawRow(CDC* dc, const CRect& row, int index) override;

private:
    std::vector<SShareStructureRow> m_rows;
};
