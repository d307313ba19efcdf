#pragma once
// Writing a workbook of one sheet through libxlsxwriter, for every export the
// program makes (lists, history bars). The workbook is written to a
// temporary file beside the target and renamed over it only when complete,
// so a failed export leaves the old file as it was.

#include "foundation/util/ListTable.h"

#include <cstddef>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;

// The sheet name made from a caller's table name: the characters a sheet
// name may not hold ([ ] : * ? / \) become '_', at most 31 characters;
// "Sheet1" for an empty one.
std::string XlsxSheetName(const std::string& tableName);

class CXlsxSheetWriter {
public:
    // Rows and columns a sheet holds; past them no reader opens the file.
    static constexpr size_t kMaxRows = 1048576;
    static constexpr size_t kMaxColumns = 16384;

    // Starts the workbook with one sheet named XlsxSheetName(tableName).
    CXlsxSheetWriter(const std::string& path, const std::string& tableName);
    // A writer not finished removes its temporary file.
    ~CXlsxSheetWriter();
    CXlsxSheetWriter(const CXlsxSheetWriter&) = delete;
    CXlsxSheetWriter& operator=(const CXlsxSheetWriter&) = delete;

    // A text cell holding the UTF-8 text exactly (tabs, line breaks, quotes);
    // a text beyond a cell's 32767 characters is cut there. Row and column
    // from 0. False once anything failed.
    bool WriteText(size_t row, size_t column, const std::string& utf8);
    bool WriteNumber(size_t row, size_t column, double value);
    // Closes the workbook and puts it in place; otherwise *error (when given)
    // says why and the target is untouched.
    bool Finish(std::string* error = nullptr);

private:
    bool Fail(const std::string& why);
    void Abandon();

    std::string m_path;
    std::string m_temporary;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::string m_error;
};

// The list as a workbook of one sheet: the titles in the first row, then one
// row per list row, every cell a text cell.
bool WriteXlsxWorkbook(const std::string& path, const std::string& tableName, const SListTable& table,
                       std::string* error = nullptr);
