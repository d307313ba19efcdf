/*
 * Sorts errno values into causes and words each cause for the user. CFile and CSafeFile pass their
 * errno through CauseFromErrno when they build a CFileException, and the text is put together only
 * when GetErrorMessage or what() is called.
 */
#include "platform/core/Exceptions.h"

#include <cerrno>
#include <cstring>

const char* CException::what() const noexcept
{
    try {
        // The text is kept in the object because the returned pointer must outlive this call; it
        // holds until the next what(). Building a string can throw, which a noexcept function must
        // not let out, hence the fixed fallback.
        what_ = GetErrorMessage();
    } catch (...) {
        return "exception";
    }
    return what_.c_str();
}

int CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // Matches CFile::Open, which reports a folder as accessDenied with EISDIR.
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ESPIPE:
    // EINVAL from any call lands here, not only from a seek.
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT: return diskFull;
    default: return genericException;
    }
}

std::string CFileException::GetErrorMessage() const
{
    std::string name = m_strFileName.empty() ? std::string("未知文件") : m_strFileName;
    switch (m_cause) {
    case none: return "没有错误。";
    case fileNotFound: return "找不到 " + name + "。";
    case badPath: return name + " 含有无效路径。";
    case tooManyOpenFiles: return "无法打开 " + name + "，打开的文件太多。";
    case accessDenied: return "拒绝访问 " + name + "。";
    case invalidFile: return "使用了无效的文件句柄。";
    case directoryFull: return "无法创建 " + name + "，目录已满。";
    case badSeek: return "定位 " + name + " 时出错。";
    case hardIO: return "访问 " + name + " 时发生硬件输入/输出错误。";
    case sharingViolation: return "访问 " + name + " 时发生共享冲突。";
    case lockViolation: return "锁定 " + name + " 时发生冲突。";
    case diskFull: return "写入 " + name + " 时磁盘已满。";
    case endOfFile: return "访问 " + name + " 时越过了文件结尾。";
    // Also takes removeCurrentDir, which has no wording of its own; the system's text is added
    // only when an errno was recorded.
    default:
        if (m_lOsError != 0)
            return "访问 " + name + " 时发生错误：" + std::strerror(m_lOsError) + "。";
        return "访问 " + name + " 时发生未知错误。";
    }
}

std::string CArchiveException::GetErrorMessage() const
{
    std::string name = m_strFileName.empty() ? std::string("未知文件") : m_strFileName;
    switch (m_cause) {
    case none: return "没有错误。";
    case readOnly: return "试图写入为读取而打开的存档 " + name + "。";
    case endOfFile: return "读取 " + name + " 时意外到达文件结尾。";
    case writeOnly: return "试图读取为写入而打开的存档 " + name + "。";
    case badIndex: return name + " 格式无效。";
    case badClass: return name + " 含有意外的对象或版本。";
    case badSchema: return name + " 含有不正确的架构对象。";
    default: return "读写 " + name + " 时发生未知错误。";
    }
}
