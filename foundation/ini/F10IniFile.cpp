/*
 * Resolves the path of f10.ini, puts a default file there when nothing exists, and reads it.
 */
#include "foundation/ini/F10IniFile.h"

#include "foundation/util/PathUtil.h"
#include "platform/core/File.h"

#include <sys/stat.h>

std::string CF10IniFile::GetIniFolder() const
{
    return m_strIniFolder.empty() ? GetAppDirectory() + "/User/ini/" : m_strIniFolder;
}

bool CF10IniFile::Load()
{
    Clear();
    std::string path = GetIniFolder();
    EnsureTrailingBackslash(path);
    path += "f10.ini";
    struct stat st;
    // lstat does not follow links, so even a dangling link counts as existing.
    if (::lstat(path.c_str(), &st) != 0)
        WriteFileAtomically(path, F10DefaultFileBytes()); // a failure shows itself in the read below
    SetPath(path);
    m_bLoaded = ReadFile();
    return m_bLoaded;
}
