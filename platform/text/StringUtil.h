#pragma once
// Small string helpers in the manner of the framework's string class, on std::string.
// Case folding is ASCII a-z only, as the program's byte-wise comparisons expect.

#include <string>
#include <string_view>
#include <vector>

std::string TrimLeft(std::string_view s, std::string_view chars = " \t\r\n");
std::string TrimRight(std::string_view s, std::string_view chars = " \t\r\n");
std::string Trim(std::string_view s, std::string_view chars = " \t\r\n");
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
// Replaces every occurrence of from (non-empty) by to; returns the number replaced.
int ReplaceAll(std::string& s, std::string_view from, std::string_view to);
// Splits at every occurrence of sep; keeps empty pieces.
std::vector<std::string> SplitOn(std::string_view s, char sep);
