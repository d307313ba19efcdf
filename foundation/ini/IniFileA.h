#pragma once
// One value at a time from an ini file, by section and key, as text, integer or
// float, through the private-profile functions (which keep the parsed file in
// memory; wrap many writes in a CProfileChangeSet to write the file once).

#include "platform/core/RuntimeClass.h"

#include <string>

class CIniFileA : public CObject {
public:
    CIniFileA() = default;
    ~CIniFileA() override = default;

    void SetFileName(const std::string& path) { m_strPath = path; }
    const std::string& GetFileName() const { return m_strPath; }

    // True when written (the file is created when missing).
    bool WriteString(const std::string& section, const std::string& key, const std::string& text);
    bool WriteInt(const std::string& section, const std::string& key, int value);     // "%d"
    bool WriteFloat(const std::string& section, const std::string& key, float value); // "%f"

    // The integer value, or the default; no test that the file exists.
    int GetInt(const std::string& section, const std::string& key, int defaultValue);

    // False (out unchanged) when the file does not exist. A missing key gives
    // true and the default text. A null section or key asks for the list of
    // sections or keys (names separated by NULs in out); false when the list did
    // not fit into bufferSize bytes (0: the object's buffer size). A single value
    // is read whole, whatever its length.
    bool GetString(const char* section, const char* key, std::string& out, const std::string& defaultText = {},
                   int bufferSize = 0);
    bool GetString(const std::string& section, const std::string& key, std::string& out,
                   const std::string& defaultText = {}, int bufferSize = 0)
    {
        return GetString(section.c_str(), key.c_str(), out, defaultText, bufferSize);
    }

    // Reads the value as a number (text that is no number gives 0); the default
    // when the key is missing. False (out unchanged) when the file does not exist.
    bool GetFloat(const std::string& section, const std::string& key, float defaultValue, float& out);
    // GetFloat truncated toward zero (20.000000 reads as 20, -2.9 as -2).
    bool GetFloatAsInt(const std::string& section, const std::string& key, float defaultValue, int& out);

private:
    std::string m_strPath;
    int m_nBufferSize = 4096;
};
