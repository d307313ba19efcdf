/*
 * Formats and parses under a cached "C" locale: formatting switches the calling thread's locale
 * for the length of a call, while ParseDouble passes the locale to strtod_l directly.
 */
#include "platform/text/Format.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t cLocale()
{
    // Created once on first use and kept for the life of the process.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the calling thread to the "C" locale for the lifetime of the guard.
class CLocaleScope {
public:
    CLocaleScope() : old_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(old_); }

private:
    locale_t old_;
};

} // namespace

std::string FormatV(const char* fmt, va_list args)
{
    CLocaleScope scope;
    char small[256];
    va_list copy;
    va_copy(copy, args);
    // The first pass uses up its argument list, hence the copy; args itself serves the second
    // pass. A result of 255 characters still fits, 256 needs the second.
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, n);
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = FormatV(fmt, args);
    va_end(args);
    return s;
}

double ParseDouble(std::string_view text, size_t* used)
{
    // A string_view need not end in a terminator, which strtod_l requires.
    std::string s(text);
    char* end = nullptr;
    double v = strtod_l(s.c_str(), &end, cLocale());
    // "12.5abc" gives 4; text without a number gives 0.
    if (used)
        *used = static_cast<size_t>(end - s.c_str());
    return v;
}

double ParseDouble(std::string_view text)
{
    return ParseDouble(text, nullptr);
}

long long ParseInt(std::string_view text)
{
    std::string s(text);
    // Stops at the first non-digit, so "12.9" gives 12; values out of range are clamped to the
    // limits of long long.
    return std::strtoll(s.c_str(), nullptr, 10);
}
