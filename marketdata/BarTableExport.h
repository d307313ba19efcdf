#pragma once
// Bars written as a table for other programs: tab-separated text (GBK, CR
// LF line ends) and workbooks (.xlsx, written directly). The columns are the
// row number, the full code, the time, the four prices with the security
// kind's decimals, and volume and amount without decimals. Times are text:
// "yyyymmdd" for day and longer periods, "yyyymmdd hh:mm" for minute ones.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <functional>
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

class CSecurities;

// What one table export writes: bars of the period (adjusted by the user's
// ex-rights settings when adjust is set) as text or workbooks, into one text
// file (path a file) or one file per security in the folder path.
struct SBarTableExportRequest {
    uint16_t cycle = 8;
    bool adjust = false;
    bool workbook = false;
    bool oneFile = false;
    bool skipEmpty = true;
    std::string path;
};

// Exports the securities in order; before each next() is asked whether to
// go on. The number of securities exported (with one file, every security
// counts; otherwise those that got a file); -1 when the one file could not
// be written, -2 when a security's file could not (the export stops there;
// the files before it stay).
int ExportBarTables(const SBarTableExportRequest& request, const std::vector<CSecurities*>& securities,
                    const std::function<bool()>& next);
