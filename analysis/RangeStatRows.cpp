/*
 * Sorts rows through a permutation of indexes: keys are read from the cells of one column, the
 * indexes are ordered by them, and heads and cells are rebuilt together in that order. The two
 * vectors run in parallel, so a change to one must be made to the other.
 */
#include "analysis/RangeStatRows.h"

#include "platform/text/Gbk.h"
#include "quotelists/SecReportListInfoBase.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

double RangeCellValue(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // No digits were consumed, so the row sorts level with a true zero, between falls and rises.
    if (end == begin)
        return 0;
    // A unit counts only directly behind the digits; "%" leaves the number unscaled.
    const std::string unit(end);
    if (unit.rfind("万", 0) == 0)
        return v * 1e4;
    if (unit.rfind("亿", 0) == 0)
        return v * 1e8;
    return v;
}

bool IsTextSortField(uint32_t fieldId)
{
    return fieldId == 1 || fieldId == 2 || fieldId == 511 || fieldId == 513;
}

bool SortRangeStatRows(CSecReportListInfoBase& list, uint32_t column, uint32_t direction)
{
    const size_t rows = std::min(list.loadedRows.size(), list.loadedCells.size());
    if (column == 0 || column > list.loadedColumns.size() || rows == 0)
        return false;
    const size_t c = column - 1;
    const bool textual = IsTextSortField(list.loadedColumns[c].fieldId);
    // A row may be short of cells; a missing one compares as empty text, or as 0 in a numeric
    // column.
    auto cellText = [&](size_t r) -> const std::string& {
        static const std::string kNone;
        return c < list.loadedCells[r].size() ? list.loadedCells[r][c].text : kNone;
    };
    std::vector<double> values(rows);
    if (!textual)
        for (size_t r = 0; r < rows; ++r)
            values[r] = RangeCellValue(cellText(r));
    std::vector<size_t> order(rows);
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable, so equal keys keep their present order when ascending; the reversal below turns them
    // round too.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return textual ? GbkCompare(cellText(a), cellText(b)) < 0 : values[a] < values[b];
    });
    // Descending is the same comparison read from the end.
    if (direction != kSortAscending)
        std::reverse(order.begin(), order.end());
    std::vector<SLoadedRowHead> heads;
    std::vector<SListRowCells> cells;
    heads.reserve(rows);
    cells.reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        heads.push_back(list.loadedRows[order[i]]);
        heads.back().position = uint32_t(i + 1);
        // Each index occurs once in the order, so no row is moved from twice.
        cells.push_back(std::move(list.loadedCells[order[i]]));
    }
    list.loadedRows = std::move(heads);
    list.loadedCells = std::move(cells);
    return true;
}
