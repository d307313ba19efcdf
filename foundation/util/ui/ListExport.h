#pragma once
// Saving a list control as tab-separated text or as an .xlsx workbook, and
// its text for the clipboard. Every export checks first, writes a temporary
// file beside the target and renames it over the target only when complete,
// so a failed export keeps the old file; a failure is told to the user.

#include <string>

#include "foundation/util/ListTable.h"
#include "platform/core/WinTypes.h"

class CListCtrl;
class CWnd;

// The list's column titles and every row's cell texts, in list order.
SListTable ListCtrlTable(const CListCtrl& list);

// The whole list in the export text format (ListTable.h), as UTF-8 for the
// clipboard; shows the wait cursor while it runs.
void ListCtrlToText(const CListCtrl& list, std::string& text);

// Writes the export text (GBK) to the file. A list without rows writes and
// shows nothing. TRUE when written; then "导出数据成功" and the path are shown.
BOOL ExportListCtrlText(const CListCtrl& list, const std::string& path);

// Writes the list as a workbook of one sheet named after the table: the
// column titles without '(', ')' and '\' in the first row, then the rows.
// A list without rows writes and shows nothing.
BOOL ExportListCtrlToExcel(const CListCtrl& list, const std::string& tableName, const std::string& path);

// Asks for the file (Excel workbook or text, by the extension chosen) and
// exports to it; any other extension exports nothing.
void ExportListCtrl(const CListCtrl& list, const std::string& defaultFileName, const std::string& tableName,
                    CWnd* parent = nullptr);
