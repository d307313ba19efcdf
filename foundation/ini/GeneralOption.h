#pragma once
// Free text options by section and key in option.ini: every read and write
// goes to the file at once (through the private-profile cache).

#include "foundation/ini/IniFileA.h"

#include <string>

class CGeneralOption {
public:
    CGeneralOption() = default;
    virtual ~CGeneralOption() = default;
    CGeneralOption(const CGeneralOption&) = delete;
    CGeneralOption& operator=(const CGeneralOption&) = delete;

    void SetIniPath(const std::string& path) { m_iniFile.SetFileName(path); }
    const std::string& GetIniPath() const { return m_iniFile.GetFileName(); }

    // The value; empty when the file or the key does not exist.
    std::string GetString(const std::string& section, const std::string& key);
    bool WriteString(const std::string& section, const std::string& key, const std::string& text);

protected:
    CIniFileA m_iniFile;
};
