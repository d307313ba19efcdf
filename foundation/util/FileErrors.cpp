#include "foundation/util/FileErrors.h"

#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"

void ReportFileException(const CException& e, const std::string& path)
{
    // The platform's own text is cut at 1,023 characters, as the old buffer held.
    std::string detail = GbkTruncate(e.GetErrorMessage(), 1023);
    QVMessageBox(Format("%s 文件操作错误:", path.c_str()) + detail, MB_OK);
}

void ReportFileAccessFailure(const std::string& path, bool read)
{
    QVMessageBox(Format("%s[%s文件失败！]", path.c_str(), read ? "读" : "写"), MB_OK);
}

void ReportNewerFileVersion(const std::string& path)
{
    QVMessageBox(path + "[软件无法读取高版本文件,请升级软件！]", MB_OK);
}
