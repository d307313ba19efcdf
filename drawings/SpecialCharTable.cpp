/*
 * Builds the list of characters the symbol picker can show. The first call of SpecialCharTable
 * walks the two-byte codes in order, filters them by the lead and trail rule, converts each to
 * UTF-8 and keeps those that decode to one real character. A position in the list is what the
 * picker uses as its character index, so changing the rule shifts the later indices.
 */
#include "drawings/SpecialCharTable.h"

#include "platform/text/Gbk.h"

namespace {

bool InRange(unsigned v, unsigned from, unsigned to) { return v >= from && v <= to; }

// The code point of a UTF-8 text of one character; 0 for anything else.
char32_t SingleCodePoint(const std::string& s)
{
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    if (s.size() == 2 && (b[0] & 0xE0) == 0xC0)
        return (char32_t(b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    if (s.size() == 3 && (b[0] & 0xF0) == 0xE0)
        return (char32_t(b[0] & 0x0F) << 12) | (char32_t(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
    return 0;
}

// The shared GBK table gives the codes GBK leaves free private-use characters.
bool IsPrivateUse(char32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

} // namespace

bool IsSpecialCharCodeOffered(unsigned lead, unsigned trail)
{
    if (!InRange(trail, 0xA1, 0xFE))
        return false;
    switch (lead) {
    case 0xA1:
    case 0xA3: return true;
    case 0xA2:
        return trail <= 0xFC && !InRange(trail, 0xAB, 0xB0) && !InRange(trail, 0xE3, 0xE4) &&
               !InRange(trail, 0xEF, 0xF0);
    case 0xA4: return trail <= 0xF3;
    case 0xA5: return trail <= 0xF6;
    case 0xA6: return trail <= 0xB8;
    case 0xA7: return trail <= 0xC1;
    case 0xA8: return trail <= 0xE9 && !InRange(trail, 0xC1, 0xC4);
    case 0xA9: return InRange(trail, 0xA4, 0xEF);
    default: return InRange(lead, 0xB1, 0xF7);
    }
}

const std::vector<SSpecialChar>& SpecialCharTable()
{
    static const std::vector<SSpecialChar> table = [] {
        std::vector<SSpecialChar> t;
        // The rule lets through at most 7,315 codes, so the vector does not grow while it is
        // filled.
        t.reserve(7400);
        for (unsigned lead = 0xA1; lead <= 0xFE; ++lead)
            for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
                if (!IsSpecialCharCodeOffered(lead, trail))
                    continue;
                const char gbk[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                std::string text = GbkToUtf8(std::string_view(gbk, 2));
                const char32_t cp = SingleCodePoint(text);
                if (cp == 0 || IsPrivateUse(cp))
                    continue;
                t.push_back({static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), std::move(text)});
            }
        return t;
    }();
    return table;
}
