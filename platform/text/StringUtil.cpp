/*
 * Trims, folds, compares, replaces and splits strings byte by byte. The functions share no state,
 * and apart from ReplaceAll, which edits its argument, they return new values. Folding touches
 * ASCII letters only, so the bytes of multi-byte characters pass through unchanged.
 * StartsWithNoCase goes through EqualsNoCase to CompareNoCase, so one loop defines what equal
 * means.
 */
#include "platform/text/StringUtil.h"

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
} // namespace

std::string TrimLeft(std::string_view s, std::string_view chars)
{
    size_t b = s.find_first_not_of(chars);
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string TrimRight(std::string_view s, std::string_view chars)
{
    size_t e = s.find_last_not_of(chars);
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s, std::string_view chars)
{
    size_t b = s.find_first_not_of(chars);
    // Empty or fully trimmed text leaves here, because the length below needs both ends to exist.
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(chars);
    return std::string(s.substr(b, e - b + 1));
}

std::string ToUpperAscii(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = upper(c);
    return r;
}

std::string ToLowerAscii(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = lower(c);
    return r;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned values place bytes from 0x80 up after ASCII even where char is signed.
        unsigned char x = static_cast<unsigned char>(lower(a[i]));
        unsigned char y = static_cast<unsigned char>(lower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // With a common prefix the shorter text comes first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWith(std::string_view s, std::string_view p)
{
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

bool EndsWith(std::string_view s, std::string_view p)
{
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

bool StartsWithNoCase(std::string_view s, std::string_view p)
{
    return s.size() >= p.size() && EqualsNoCase(s.substr(0, p.size()), p);
}

int ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    if (from.empty())
        return 0;
    int n = 0;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Skipping the inserted text keeps it from being searched again: "a" to "aa" turns "aba"
        // into "aabaa" and returns 2.
        pos += to.size();
        ++n;
    }
    return n;
}

std::vector<std::string> SplitOn(std::string_view s, char sep)
{
    std::vector<std::string> out;
    size_t b = 0;
    for (;;) {
        size_t e = s.find(sep, b);
        // The rest is always a piece, so "a,,b" gives three pieces and empty text gives one empty
        // piece.
        if (e == std::string_view::npos) {
            out.emplace_back(s.substr(b));
            return out;
        }
        out.emplace_back(s.substr(b, e - b));
        b = e + 1;
    }
}
