#pragma once
// Telling the user about file errors, in the program's fixed wording.

#include <string>

class CException;

// "%s 文件操作错误:" with the path, followed by the exception's own text.
void ReportFileException(const CException& e, const std::string& path);
// "%s[%s文件失败！]" with the path and "读" or "写".
void ReportFileAccessFailure(const std::string& path, bool read);
// The path followed by "[软件无法读取高版本文件,请升级软件！]".
void ReportNewerFileVersion(const std::string& path);
