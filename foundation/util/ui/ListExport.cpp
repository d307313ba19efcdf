/*
 * Copies a list control's titles and cells into an SListTable and hands that on as text, as a text
 * file or as a workbook. ExportListCtrl asks for the path and picks the format from its extension.
 * Both file exports refuse an empty list, report a failed write to the user and show the exported
 * path on success.
 */
#include "foundation/util/ui/ListExport.h"

#include "foundation/util/FileErrors.h"
#include "foundation/util/PathUtil.h"
#include "foundation/util/TextHelpers.h"
#include "foundation/util/ui/OpenFileOrDirDlg.h"
#include "foundation/util/XlsxSheetWriter.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/ListCtrl.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

constexpr unsigned kExported = 63787;

// Column titles were read into 100-byte buffers for the workbook's names.
constexpr size_t kMaxColumnNameBytes = 99;

class CWaitCursorScope {
public:
    CWaitCursorScope()
    {
        // Override cursors form a stack, so the destructor may restore only what this object set;
        // without a GUI application neither call is made.
        m_bSet = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (m_bSet)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CWaitCursorScope()
    {
        if (m_bSet)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    bool m_bSet = false;
};

void ShowExported(const std::string& path)
{
    ShowOpenFileOrDir(LoadResString(kExported), LoadResString(kExported), path);
}

} // namespace

SListTable ListCtrlTable(const CListCtrl& list)
{
    SListTable table;
    const int columns = list.GetColumnCount();
    for (int c = 0; c < columns; ++c)
        table.titles.push_back(list.GetColumnText(c));
    const int rows = list.GetItemCount();
    table.rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> cells;
        cells.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            cells.push_back(list.GetItemText(r, c));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

void ListCtrlToText(const CListCtrl& list, std::string& text)
{
    CWaitCursorScope wait;
    // The text is converted from GBK to UTF-8 here, whereas ExportListCtrlText writes the table's
    // text unconverted.
    text = GbkToUtf8(ListTableToText(ListCtrlTable(list)));
}

BOOL ExportListCtrlText(const CListCtrl& list, const std::string& path)
{
    // FALSE without a message, so a caller cannot tell an empty list from a failed write by the
    // result.
    if (list.GetItemCount() == 0)
        return FALSE;
    std::string text;
    {
        // The inner block ends the wait cursor before a message or dialog can appear.
        CWaitCursorScope wait;
        text = ListTableToText(ListCtrlTable(list));
    }
    if (!WriteFileAtomically(path, text)) {
        ReportFileAccessFailure(path, false);
        return FALSE;
    }
    ShowExported(path);
    return TRUE;
}

BOOL ExportListCtrlToExcel(const CListCtrl& list, const std::string& tableName, const std::string& path)
{
    if (list.GetItemCount() == 0)
        return FALSE;
    SListTable table;
    {
        CWaitCursorScope wait;
        table = ListCtrlTable(list);
        // Changes the titles in the copied table only; the list on the screen keeps its own.
        for (std::string& title : table.titles)
            title = GbkTruncate(StripParensAndBackslash(title), kMaxColumnNameBytes);
    }
    if (!WriteXlsxWorkbook(path, tableName, table)) {
        ReportFileAccessFailure(path, false);
        return FALSE;
    }
    ShowExported(path);
    return TRUE;
}

void ExportListCtrl(const CListCtrl& list, const std::string& defaultFileName, const std::string& tableName,
                    CWnd* parent)
{
    FileDialogRequest request;
    request.open = false;
    request.initialPath = defaultFileName;
    request.filter = "Excel文件(*.xlsx)|*.xlsx|文本文件(*.txt)|*.txt||";
    std::string path;
    // A cancelled dialog ends the export without a message.
    if (!PromptForFileName(parent, request, &path) || path.empty())
        return;
    // Lower-cased so that a name ending in .XLSX is taken as a workbook too. The extension of the
    // final path decides, and one that is neither of the two writes no file.
    const std::string extension = ToLowerAscii(GetFileExtension(path));
    if (extension == "xlsx")
        ExportListCtrlToExcel(list, tableName, path);
    else if (extension == "txt")
        ExportListCtrlText(list, path);
}
