#pragma once
// Writes a list as an Office Open XML workbook (.xlsx) of one sheet: the
// first row holds the column names, then one row per list row, every cell a
// text cell holding the list's text exactly (tabs, line breaks, quotes and
// apostrophes included). The file is written to a temporary file beside the
// target and renamed over it only when complete, so a failed export leaves
// the old file as it was.

#include "foundation/util/ListTable.h"

#include <string>

// The sheet name made from a caller's table name: the characters a sheet
// name may not hold ([ ] : * ? / \) become '_', at most 31 characters;
// "Sheet1" for an empty one.
std::string XlsxSheetName(const std::string& tableName);

// True when the workbook was written; otherwise *error (when given) says why.
bool WriteXlsxWorkbook(const std::string& path, const std::string& tableName, const SListTable& table,
                       std::string* error = nullptr);
