#pragma once
// Bars written as a table for other programs: tab-separated text (GBK, CR
// LF line ends) and workbooks (.xlsx, written directly). The columns are the
// row number, the full code, the time, the four prices with the security
// kind's decimals, and volume and amount without decimals. Times are text:
// "yyyymmdd" for day and longer periods, "yyyymmdd hh:mm" for minute ones.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <string>
#include <vector>

// The nine column names, in order.
const std::vector<std::string>& BarTableColumns();

// One row's nine texts (UTF-8); row numbers start at 1 for each security.
std::vector<std::string> BarTableRow(int rowNumber, const std::string& fullCode, const SHisData& bar, int decimals,
                                     uint16_t cycle);

// The header line, or the rows of one security, as the text file's bytes.
std::string BarTableHeaderText();
std::string BarTableRowsText(const std::string& fullCode, const std::vector<SHisData>& bars, int decimals,
                             uint16_t cycle);

// A workbook of one sheet "历史数据": the header, then the rows, numbers as
// numbers and code and time as text. Written beside path and put in place
// whole; false (nothing in place) when it cannot be written.
bool WriteBarWorkbook(const std::string& path, const std::string& fullCode, const std::vector<SHisData>& bars,
                      int decimals, uint16_t cycle);

// The file name of a security's own export file: the code with every
// character other than a letter, a digit, '-' and '_' made '_', then the
// extension, so that no code names a file outside the folder.
std::string BarTableFileName(const std::string& fullCode, const std::string& extension);
