#pragma once
// The path of one ini file and its values, read and written through the
// private-profile functions: texts of at most 260 characters, integers
// written as "%d".

#include <string>

class IniFile {
public:
    // Checks the path: a folder is refused; a missing file is created empty
    // when `create` is set, else refused. False leaves the object without a file.
    bool SetPath(const std::string& path, bool create);
    const std::string& Path() const { return m_path; }
    bool HasFile() const { return !m_path.empty(); }

    std::string ReadText(const char* section, const char* key, const std::string& fallback = {}) const;
    int ReadInt(const char* section, const char* key, int fallback = 0) const;
    bool WriteText(const char* section, const char* key, const std::string& value);
    bool WriteInt(const char* section, const char* key, int value);

private:
    std::string m_path;
};
