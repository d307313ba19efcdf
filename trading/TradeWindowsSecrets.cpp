/*
 * Recognises the text form that CStringCipher produces and turns it back into UTF-8, passing text
 * of another form through unchanged.
 */
#include "trading/TradeWindowsSecrets.h"

#include "foundation/crypto/StringCipher.h"
#include "platform/text/Gbk.h"

#include <cstring>

bool IsWindowsCipherText(const std::string& text)
{
    const size_t marker = text.rfind(CStringCipher::kMarker);
    // An empty body (marker at 0) is refused as well.
    if (marker == std::string::npos || marker == 0 || marker % 32 != 0)
        return false;
    for (size_t i = 0; i < marker; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    const std::string count = text.substr(marker + std::strlen(CStringCipher::kMarker));
    if (count.empty() || count.size() > 2)
        return false;
    for (char c : count)
        if (c < '0' || c > '9')
            return false;
    // Two digits at most reach this line, so stoi can neither throw nor overflow; "15" is accepted
    // and "16" refused.
    return std::stoi(count) < 16;
}

std::string DecipherWindowsText(const std::string& text, const std::string& key)
{
    if (!IsWindowsCipherText(text))
        return text;
    std::string plain;
    CStringCipher::Decrypt(text, plain, key);
    return GbkToUtf8(plain);
}
