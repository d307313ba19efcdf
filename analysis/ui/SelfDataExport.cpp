/*
 * Asks for a target file, has the item write its values there as text, and then tells how many
 * went out. The prompt runs before the lock is taken and the result dialog after it is released,
 * so a dialog waiting for the user does not hold up readers of the item's values.
 */
#include "analysis/ui/SelfDataExport.h"

#include "analysis/ui/SelfDataImportDlgs.h"
#include "foundation/util/ui/OpenFileOrDirDlg.h"
#include "marketdata/SelfDefineData.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"

bool ExportSelfData(CSelfDefineData& item, CSecurities* security, uint32_t from, uint32_t to, bool showResult,
                    CWnd* parent, std::mutex* lock)
{
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = "txt";
    request.filter = kSelfDataFileFilter;
    request.initialPath = security && item.GetType() == SELFDATA_SECURITY_SERIES
                              ? Format("%s-%s.txt", item.m_strName.c_str(), security->GetFullCode().c_str())
                              : Format("%s.txt", item.m_strName.c_str());
    std::string path;
    if (!PromptForFileName(parent, request, &path))
        return true;
    int lines = 0;
    {
        std::unique_lock<std::mutex> hold = lock ? std::unique_lock<std::mutex>(*lock) : std::unique_lock<std::mutex>();
        lines = item.ExportText(path, security, from, to);
    }
    // A negative count means the write failed; zero lines still ends as a finished export.
    if (lines < 0)
        return false;
    if (showResult)
        ShowOpenFileOrDir(Format("导出自定义数据-%s", item.m_strName.c_str()),
                          Format("自定义数据%s导出完成，共导出%d项数据", item.m_strName.c_str(), lines), path, parent);
    return true;
}
