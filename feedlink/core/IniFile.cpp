/*
 * Remembers one ini path after checking it and passes reads and writes on to the private-profile
 * functions; while no path is set, reads give the fallback and writes return false.
 */
#include "feedlink/core/IniFile.h"

#include "platform/core/PrivateProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IniFile::SetPath(const std::string& path, bool create)
{
    // Cleared first, so a refused path also drops the one set before.
    m_path.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return false;
    } else {
        if (!create)
            return false;
        // O_EXCL fails the open if something exists at the path after all, as when stat failed for
        // another reason than a missing file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    m_path = path;
    return true;
}

std::string IniFile::ReadText(const char* section, const char* key, const std::string& fallback) const
{
    if (m_path.empty())
        return fallback;
    char text[261];
    GetPrivateProfileString(section, key, fallback.c_str(), text, sizeof text, m_path);
    return text;
}

int IniFile::ReadInt(const char* section, const char* key, int fallback) const
{
    return m_path.empty() ? fallback : GetPrivateProfileInt(section, key, fallback, m_path);
}

bool IniFile::WriteText(const char* section, const char* key, const std::string& value)
{
    return !m_path.empty() && WritePrivateProfileString(section, key, value.c_str(), m_path);
}

bool IniFile::WriteInt(const char* section, const char* key, int value)
{
    return WriteText(section, key, std::to_string(value));
}
