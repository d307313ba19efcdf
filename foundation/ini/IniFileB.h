#pragma once
// A whole ini file read once into memory: sections in order of first
// appearance, each with its value names and values in order of first
// appearance. Names are compared exactly (case-sensitive, not trimmed). A
// repeated section continues the first; a repeated name keeps its place and
// takes the last value. Never written back.

#include <string>
#include <vector>

class CIniFileB {
public:
    struct key {
        std::vector<std::string> values;
        std::vector<std::string> names;
    };

    CIniFileB() = default;
    virtual ~CIniFileB() = default;

    void SetPath(const std::string& path) { m_strPath = path; }
    const std::string& GetPath() const { return m_strPath; }

    // Parses the file (GBK, text mode: CR LF reads as LF, Ctrl-Z ends the text)
    // and merges it into what the object holds. False for a missing file, and
    // with m_strError set for one that cannot be read.
    bool ReadFile();
    void Clear();

    int GetKeyCount() const { return int(m_keys.size()); }
    // Name of section i; empty when i is out of range.
    std::string GetKeyName(int i) const;
    // Number of value names of the section; -1 when there is none.
    int GetValueCount(const std::string& section) const;
    // Value name j of section i; empty when either index is out of range.
    std::string GetValueName(int j, int i) const;
    // The value; empty with m_strError set when the section or the name is missing.
    std::string GetValue(const std::string& section, const std::string& name);
    int FindKey(const std::string& section) const;
    int FindValue(int sectionIndex, const std::string& name) const;
    // Stores the value; with create, missing sections and names are appended.
    bool SetValue(const std::string& section, const std::string& name, const std::string& value, bool create);

    // Text of the last lookup or open error; never cleared by a success.
    std::string m_strError;

protected:
    std::string m_strPath;
    std::vector<key> m_keys;
    std::vector<std::string> m_names;
};
