#pragma once
// Security codes: market code patterns and full codes (two market letters
// followed by the code).

#include <cstdint>
#include <string>

// True when the code matches the pattern over the code's length: '#' matches a
// decimal digit, '*' any character, '@' an ASCII letter, and every character
// itself. An empty pattern or one shorter than the code never matches; an
// empty code matches any non-empty pattern.
bool MatchCodePattern(const std::string& pattern, const std::string& code);

// A market word holds the two letters of a market code, the first in the low byte.
constexpr uint16_t MakeMarketWord(char first, char second)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(first) | (static_cast<uint8_t>(second) << 8));
}
// The two market letters ("SH"); a zero byte ends the text, as in a C string.
std::string MarketWordToString(uint16_t market);
// The full code: the market letters followed by the code ("SH600000").
std::string MakeMarketCodeString(uint16_t market, const std::string& code);
