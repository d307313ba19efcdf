/*
 * Moves formula parameters between a formula and the grid that edits them. The grid is shaped for
 * the kind first, then filled, and read back when the edit is stored. Row 0 holds the headers, so
 * parameter i stands in row i + 1 throughout, and the step column exists only for kinds that have
 * a step.
 */
#include "formulatools/ui/FormulaParamGridShape.h"

#include "controls/paramgrid/DBCParamGrid.h"
#include "formula/FormulaObject.h"
#include "formulatools/FormulaEditParams.h"
#include "platform/text/Format.h"

#include <string>
#include <vector>

namespace {

constexpr UINT kHeaderFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kBodyFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

} // namespace

void ShapeFormulaParamGrid(CDBCParamGrid& grid, unsigned kind, int stepColumnWidth, int columnWidth)
{
    const bool step = FormulaParamsHaveStep(kind);
    const int params = FormulaParamRowCount(kind);
    static const char* const kHeaders[] = {"序号", "参数名", "缺省值", "最小值", "最大值", "步  长"};
    const int columns = step ? 6 : 5;
    // Ended before the rows and columns change, so that no cell is in edit while the grid is
    // rebuilt.
    grid.EndEditing();
    grid.SetColumnCount(columns);
    grid.SetRowCount(params + 1);
    for (int c = 0; c < columns; ++c) {
        grid.SetColumnWidth(c, step ? stepColumnWidth : columnWidth);
        grid.SetItemText(0, c, kHeaders[c]);
        grid.SetItemFormat(0, c, kHeaderFormat);
    }
    for (int r = 1; r <= params; ++r) {
        grid.SetItemText(r, 0, Format("%d", r));
        grid.SetItemFormat(r, 0, kBodyFormat);
        for (int c = 1; c < columns; ++c) {
            grid.SetItemText(r, c, "");
            grid.SetItemFormat(r, c, kBodyFormat);
        }
    }
    // As large as its cells, no empty room beside or below them.
    grid.GetWidget()->setFixedSize(static_cast<int>(grid.GetVirtualWidth()) + 4,
                                   static_cast<int>(grid.GetVirtualHeight()) + 4);
    grid.Refresh();
}

void FillFormulaParamGrid(CDBCParamGrid& grid, const CFormulaObject& formula)
{
    const std::vector<SFormulaParamRow> rows = ParamRowsOf(formula);
    const bool step = FormulaParamsHaveStep(formula.GetKind());
    // Stops at the shorter of the two: a grid of 5 rows takes parameters 0 to 3 in rows 1 to 4,
    // and a fifth would need row 5 and is left out.
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) + 1 < grid.GetRowCount(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grid.SetItemText(r, 1, rows[i].name);
        grid.SetItemText(r, 2, rows[i].defaultValue);
        grid.SetItemText(r, 3, rows[i].minimum);
        grid.SetItemText(r, 4, rows[i].maximum);
        if (step)
            grid.SetItemText(r, 5, rows[i].step);
    }
    grid.Refresh();
}

int StoreFormulaParamGrid(CDBCParamGrid& grid, CFormulaObject& work, const CFormulaObject* stored)
{
    grid.EndEditing();
    std::vector<SFormulaParamRow> rows;
    // A cell the grid does not have reads as empty.
    auto cell = [&grid](int r, int c) { return c < grid.GetColumnCount() ? grid.GetItemText(r, c) : std::string(); };
    // Blank rows are passed on too, so an entry's place in the list still tells its grid row;
    // without a step column the fifth text is empty.
    for (int r = 1; r < grid.GetRowCount(); ++r)
        rows.push_back({cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4), cell(r, 5)});
    return StoreParamRows(work, rows, stored);
}
