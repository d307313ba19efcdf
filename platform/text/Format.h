#pragma once
// printf-style formatting and number parsing that always use the "C" numeric
// conventions ('.' as the decimal point), whatever locale the process runs in.

#include <cstdarg>
#include <string>
#include <string_view>

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// strtod/atof/atoi in the "C" locale. ParseDouble gives 0 for text that holds no number.
double ParseDouble(std::string_view text);
double ParseDouble(std::string_view text, size_t* used);
long long ParseInt(std::string_view text);
