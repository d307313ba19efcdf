#pragma once
// The codes of the custom indexes' securities: block indexes "B$BI0001" ..
// "B$BI0999", self-defined indexes "$$AA01" .. "$$AA99". A code is checked
// against these forms before it names a file, so no text typed into a
// dialog or read from a file can reach outside the index folder.

#include <string>

constexpr int kMaxBlockIndexes = 999;
constexpr int kMaxSelfIndexes = 99;

// "B$BI" followed by four digits.
bool IsBlockIndexCode(const std::string& code);
// "$$AA" followed by two digits.
bool IsSelfIndexCode(const std::string& code);
inline bool IsCustomIndexCode(const std::string& code) { return IsBlockIndexCode(code) || IsSelfIndexCode(code); }
// The code of number n (1..999 block, 1..99 self-defined).
std::string CustomIndexCode(bool block, int n);
