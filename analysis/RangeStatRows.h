#pragma once
// The rows a range-statistics run computed, ordered by a header column:
// code, name and the other text fields by their GBK bytes (pinyin order for
// common characters), every other field by the number its text shows, with
// the units the texts carry ("万", "亿", "%") and "-" (no value) as 0.
// The rows cover the whole block; their positions are renumbered 1..n.

#include <cstdint>
#include <string>

class CSecReportListInfoBase;

// The value of a cell text: "12.5" 12.5, "3.20%" 3.2, "1.5万" 15000,
// "2.05亿" 205000000, "-" or nothing numeric 0.
double RangeCellValue(const std::string& text);
// Fields sorted by their text.
bool IsTextSortField(uint32_t fieldId);

// Orders the list's loaded rows and cells by header column (1-based, over
// the loaded columns); direction 16 ascending, 8 descending. False (nothing
// changed) for column 0, a column past the loaded ones or no rows.
bool SortRangeStatRows(CSecReportListInfoBase& list, uint32_t column, uint32_t direction);
