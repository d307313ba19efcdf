/*
 * Parses an ini file into two lists that run in step: m_names[i] is the section whose names and
 * values stand in m_keys[i]. ReadFile converts the bytes, walks the lines and stores each pair
 * through SetValue; the lookups by name then search with FindKey and FindValue. ReadFile empties
 * nothing, so call Clear first when an earlier content must not remain.
 */
#include "foundation/ini/IniFileB.h"

#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

#include <sys/stat.h>

namespace {

const char kWhiteSpace[] = " \t\r\n\v\f";

} // namespace

bool CIniFileB::ReadFile()
{
    struct stat st;
    if (::stat(m_strPath.c_str(), &st) != 0)
        return false;
    std::string bytes;
    if (!ReadWholeFile(m_strPath, bytes)) {
        m_strError = "Unable to open ini file.";
        return false;
    }
    // Text mode: the readable text ends at Ctrl-Z, and CR LF reads as LF.
    size_t eof = bytes.find('\x1A');
    if (eof != std::string::npos)
        bytes.resize(eof);
    // Converted before the lines are examined: the second byte of a GBK character can equal ']'
    // and would pass for the end of a section line, which cannot happen in UTF-8.
    std::string text = GbkToUtf8(bytes);

    // Pairs that come before the first section line are stored under the empty section name.
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r' && end < text.size())
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[' && line.back() == ']') {
            // Strips repeated brackets as well: "[[a]]" gives "a". For "[]" first is 1 and last is
            // 0, so the name is empty.
            size_t first = line.find_first_not_of('[');
            size_t last = line.find_last_not_of(']');
            section = (first == std::string::npos || last == std::string::npos || last < first)
                          ? std::string()
                          : line.substr(first, last - first + 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        // Only the first '=' divides the line: "a =b=c " stores the name "a ", blank included,
        // with the value "b=c".
        SetValue(section, line.substr(0, eq), Trim(std::string_view(line).substr(eq + 1), kWhiteSpace), true);
    }
    return true;
}

void CIniFileB::Clear()
{
    m_keys.clear();
    m_names.clear();
}

std::string CIniFileB::GetKeyName(int i) const
{
    return i >= 0 && i < int(m_names.size()) ? m_names[size_t(i)] : std::string();
}

int CIniFileB::GetValueCount(const std::string& section) const
{
    int i = FindKey(section);
    return i < 0 ? -1 : int(m_keys[size_t(i)].names.size());
}

std::string CIniFileB::GetValueName(int j, int i) const
{
    if (i < 0 || i >= int(m_keys.size()) || j < 0 || j >= int(m_keys[size_t(i)].names.size()))
        return {};
    return m_keys[size_t(i)].names[size_t(j)];
}

// A value that exists but is empty looks the same as a missing one, and m_strError may hold an
// older message; FindKey and FindValue tell the two apart.
std::string CIniFileB::GetValue(const std::string& section, const std::string& name)
{
    int i = FindKey(section);
    if (i < 0) {
        m_strError = "Unable to locate specified key.";
        return {};
    }
    int j = FindValue(i, name);
    if (j < 0) {
        m_strError = "Unable to locate specified value.";
        return {};
    }
    return m_keys[size_t(i)].values[size_t(j)];
}

int CIniFileB::FindKey(const std::string& section) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == section)
            return int(i);
    return -1;
}

int CIniFileB::FindValue(int sectionIndex, const std::string& name) const
{
    if (sectionIndex < 0 || sectionIndex >= int(m_keys.size()))
        return -1;
    const key& k = m_keys[size_t(sectionIndex)];
    for (size_t j = 0; j < k.names.size(); ++j)
        if (k.names[j] == name)
            return int(j);
    return -1;
}

bool CIniFileB::SetValue(const std::string& section, const std::string& name, const std::string& value,
                         bool create)
{
    int i = FindKey(section);
    if (i < 0) {
        if (!create)
            return false;
        // Both lists must grow together, because an index found in m_names is used on m_keys.
        m_keys.emplace_back();
        m_names.push_back(section);
        i = int(m_keys.size()) - 1;
    }
    // Taken only after the append above, which can move the elements and leave an earlier
    // reference dangling.
    key& k = m_keys[size_t(i)];
    int j = FindValue(i, name);
    if (j < 0) {
        if (!create)
            return false;
        k.names.push_back(name);
        j = int(k.names.size()) - 1;
    }
    // A new name has no value slot yet; values must reach the length of names before index j is
    // used.
    if (k.values.size() < k.names.size())
        k.values.resize(k.names.size());
    k.values[size_t(j)] = value;
    return true;
}
