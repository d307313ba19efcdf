#pragma once
// The admitted form of a security code. Codes name files (F10 texts, exports,
// self-defined data), so only plain ASCII letters and digits are taken: no
// separators, no dots, nothing that could step out of a folder.

#include <cstddef>
#include <string>

constexpr size_t kMaxSecurityCodeLength = 10; // the code field of the market's index entries

// True for 1..10 ASCII letters or digits.
bool IsSafeSecurityCode(const std::string& code);

// A full code ("SH600000") split into its two market letters and the code;
// false when it is shorter than 3 characters.
bool SplitFullCode(const std::string& fullCode, std::string& market, std::string& code);
