/*
 * Passes reads and writes on to m_iniFile; a failed read leaves the local text, and so the result,
 * empty.
 */
#include "foundation/ini/GeneralOption.h"

std::string CGeneralOption::GetString(const std::string& section, const std::string& key)
{
    std::string value;
    m_iniFile.GetString(section, key, value);
    return value;
}

bool CGeneralOption::WriteString(const std::string& section, const std::string& key, const std::string& text)
{
    return m_iniFile.WriteString(section, key, text);
}
