/*
 * Builds the code text of a custom index and recognises it again by the same form: a fixed prefix
 * followed by a fixed count of decimal digits.
 */
#include "acquisition/CustomIndexCodes.h"

#include <cstdio>

namespace {

bool DigitsAfter(const std::string& code, const char* prefix, size_t digits)
{
    const std::string p(prefix);
    // The length must match exactly: "B$BI12" has 6 characters instead of 8 and fails.
    if (code.size() != p.size() + digits || code.compare(0, p.size(), p) != 0)
        return false;
    for (size_t i = p.size(); i < code.size(); ++i)
        if (code[i] < '0' || code[i] > '9')
            return false;
    return true;
}

} // namespace

bool IsBlockIndexCode(const std::string& code)
{
    return DigitsAfter(code, "B$BI", 4);
}

bool IsSelfIndexCode(const std::string& code)
{
    return DigitsAfter(code, "$$AA", 2);
}

std::string CustomIndexCode(bool block, int n)
{
    char text[16];
    if (block)
        std::snprintf(text, sizeof text, "%s%04d", "B$BI", n);
    else
        std::snprintf(text, sizeof text, "%s%02d", "$$AA", n);
    return text;
}
