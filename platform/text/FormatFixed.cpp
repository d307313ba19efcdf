#include "platform/text/FormatFixed.h"

#include "platform/text/Format.h"

#include <charconv>

std::string FormatFixed(double value, int decimals, std::string_view suffix)
{
    // to_chars writes what printf writes in the "C" locale, for any double;
    // the room holds the longest text of the precisions taken here.
    constexpr int kMostDecimals = 17;
    char text[400];
    if (decimals >= 0 && decimals <= kMostDecimals) {
        const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        if (error == std::errc()) {
            std::string out(text, end);
            out.append(suffix);
            return out;
        }
    }
    std::string out = Format("%.*f", decimals, value);
    out.append(suffix);
    return out;
}
