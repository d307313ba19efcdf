/*
 * Compares codes with patterns position by position and builds full codes by putting the unpacked
 * market letters in front.
 */
#include "foundation/util/CodePattern.h"

bool MatchCodePattern(const std::string& pattern, const std::string& code)
{
    if (pattern.empty() || pattern.size() < code.size())
        return false;
    // Only the code's length is compared, so "60####" accepts "600000" and also "60".
    for (size_t i = 0; i < code.size(); ++i) {
        char p = pattern[i];
        char c = code[i];
        if (p == c || p == '*')
            continue;
        if (p == '#' && c >= '0' && c <= '9')
            continue;
        if (p == '@' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            continue;
        return false;
    }
    return true;
}

std::string MarketWordToString(uint16_t market)
{
    std::string s;
    // 0x4853 gives 'S' then 'H'; a zero low byte yields an empty text whatever the high byte.
    char first = static_cast<char>(market & 0xFF);
    char second = static_cast<char>(market >> 8);
    if (first != '\0') {
        s += first;
        if (second != '\0')
            s += second;
    }
    return s;
}

std::string MakeMarketCodeString(uint16_t market, const std::string& code)
{
    return MarketWordToString(market) + code;
}
