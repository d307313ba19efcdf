// Entity escaping and unescaping of CXmlDoc.
#include "foundation/xml/XmlDoc.h"

#include "platform/text/Gbk.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "&#65;" or "&#x41;" at i: the length of the reference and its code point, or 0.
// The ';' may lie at most 10 characters after the '&', enough for every code
// point up to U+10FFFF in either form. Zero, surrogates and values beyond
// U+10FFFF are left as they stand.
size_t NumericReference(std::string_view t, size_t i, uint32_t& cp)
{
    size_t j = i + 2;
    bool hex = j < t.size() && t[j] == 'x';
    if (hex)
        ++j;
    size_t digits = j;
    uint32_t value = 0;
    // The last digit may sit at offset 10, which leaves j - i at 11 and is refused after the loop.
    // "&#x10FFFF;" has its ';' at offset 9 and passes.
    while (j < t.size() && j - i <= 10) {
        int d = hex ? HexDigit(t[j]) : (t[j] >= '0' && t[j] <= '9' ? t[j] - '0' : -1);
        if (d < 0)
            break;
        value = value * (hex ? 16 : 10) + uint32_t(d);
        // Tested after each digit, so value is at most 0x10FFFF before the next multiplication and
        // cannot wrap round 32 bits.
        if (value > 0x10FFFF)
            return 0;
        ++j;
    }
    if (j == digits || j >= t.size() || t[j] != ';' || j - i > 10)
        return 0;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    cp = value;
    // Counts the '&' and the ';' too: for "&#65;" at i = 0, j is 4 and the result 5.
    return j + 1 - i;
}

} // namespace

std::string CXmlDoc::EscapeText(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size() + text.size() / 5 + 7);
    for (char c : text) {
        // An '&' is escaped even where it already begins an entity, so "&lt;" becomes "&amp;lt;"
        // and UnescapeText gives back the same text.
        switch (c) {
        case '<': out += "&lt;"; break;
        case '&': out += "&amp;"; break;
        case '>': out += "&gt;"; break;
        case '\'':
            if (attribute)
                out += "&apos;";
            else
                out += c;
            break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

std::string CXmlDoc::UnescapeText(std::string_view text)
{
    static constexpr struct {
        std::string_view name;
        char c;
    } kEntities[] = {{"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};

    std::string out;
    out.reserve(text.size());
    // One pass from left to right. What has been written to out is not looked at again, so
    // "&amp;lt;" ends as "&lt;" and not as '<'.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        for (const auto& e : kEntities) {
            if (text.substr(i, e.name.size()) == e.name) {
                out += e.c;
                i += e.name.size();
                done = true;
                break;
            }
        }
        if (done)
            continue;
        uint32_t cp = 0;
        size_t n = (i + 1 < text.size() && text[i + 1] == '#') ? NumericReference(text, i, cp) : 0;
        if (n) {
            AppendUtf8(out, cp);
            i += n;
        } else {
            // An '&' that begins no known reference is kept as plain text, and only this one
            // character is passed.
            out += text[i++];
        }
    }
    return out;
}
