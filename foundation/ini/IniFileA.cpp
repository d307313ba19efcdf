/*
 * Turns single ini values into text and back around the private-profile functions, using the path
 * held by the object. The typed writes end in WriteString. GetFloatAsInt builds on GetFloat and
 * that on GetString, so a missing file comes back as false through the whole chain, while GetInt
 * goes straight to the profile function.
 */
#include "foundation/ini/IniFileA.h"

#include "foundation/util/FolderUtil.h"
#include "platform/core/PrivateProfile.h"
#include "platform/text/Format.h"

#include <climits>
#include <vector>

bool CIniFileA::WriteString(const std::string& section, const std::string& key, const std::string& text)
{
    return WritePrivateProfileString(section.c_str(), key.c_str(), text.c_str(), m_strPath);
}

bool CIniFileA::WriteInt(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, Format("%d", value));
}

bool CIniFileA::WriteFloat(const std::string& section, const std::string& key, float value)
{
    return WriteString(section, key, Format("%f", double(value)));
}

int CIniFileA::GetInt(const std::string& section, const std::string& key, int defaultValue)
{
    return GetPrivateProfileInt(section.c_str(), key.c_str(), defaultValue, m_strPath);
}

bool CIniFileA::GetString(const char* section, const char* key, std::string& out, const std::string& defaultText,
                          int bufferSize)
{
    if (!FileExists(m_strPath))
        return false;
    if (section && key) {
        // Whole, so that a long list (names of a filter, often-used formulas)
        // never comes back cut and is then saved cut.
        out = GetProfileText(section, key, defaultText, m_strPath);
        return true;
    }
    // Lists: the two last bytes of the buffer tell whether the list fitted.
    size_t size = size_t(bufferSize > 0 ? bufferSize : m_nBufferSize);
    // The two end marks need two bytes; with size 1, size - 2 would wrap round.
    if (size < 2)
        size = 2;
    std::vector<char> buffer(size, 0);
    // A list that ends early leaves these marks standing: with 4096 bytes, those at 4094 and 4095.
    // Both turned to NUL means the list ran to the end and counts as cut.
    buffer[size - 2] = 'x';
    buffer[size - 1] = 'x';
    uint32_t n = GetPrivateProfileString(section, key, defaultText.c_str(), buffer.data(), uint32_t(size),
                                         m_strPath);
    out.assign(buffer.data(), n);
    while (!out.empty() && out.back() == '\0')
        out.pop_back();
    return !(buffer[size - 2] == 0 && buffer[size - 1] == 0);
}

bool CIniFileA::GetFloat(const std::string& section, const std::string& key, float defaultValue, float& out)
{
    if (!FileExists(m_strPath))
        return false;
    std::string text;
    // The default travels as "%f" text too, so for a missing key it comes back with six decimals:
    // 0.0000001 gives 0.
    bool ok = GetString(section, key, text, Format("%f", double(defaultValue)), 512);
    out = ok ? float(ParseDouble(text)) : defaultValue;
    return ok;
}

bool CIniFileA::GetFloatAsInt(const std::string& section, const std::string& key, float defaultValue, int& out)
{
    // The number passes through a float, exact for whole numbers only up to 16777216: 16777217
    // reads as 16777216.
    float value = 0;
    if (!GetFloat(section, key, defaultValue, value))
        return false;
    // Truncated toward zero; values beyond the int range stop at its ends.
    if (!(value > -2147483648.0f))
        out = value != value ? 0 : INT_MIN;
    else if (value >= 2147483648.0f)
        out = INT_MAX;
    else
        out = int(value);
    return true;
}
