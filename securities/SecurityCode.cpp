/*
 * Checks a code's characters and splits full codes; the two functions are independent, so
 * splitting tests nothing but the length.
 */
#include "securities/SecurityCode.h"

bool IsSafeSecurityCode(const std::string& code)
{
    if (code.empty() || code.size() > kMaxSecurityCodeLength)
        return false;
    for (unsigned char c : code) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok)
            return false;
    }
    return true;
}

bool SplitFullCode(const std::string& fullCode, std::string& market, std::string& code)
{
    if (fullCode.size() < 3)
        return false;
    // "SH6" is the shortest input: market "SH", code "6".
    market = fullCode.substr(0, 2);
    code = fullCode.substr(2);
    return true;
}
