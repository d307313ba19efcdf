#include "platform/text/Gbk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

bool IsAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

namespace {

// Unicode of every two-byte code, 190 trails a lead (0x40..0x7E, 0x80..0xFE).
constexpr char32_t kTwoByte[] = {
#include "platform/text/GbkTable.inc"
};
constexpr int kTrails = 190;
static_assert(sizeof kTwoByte / sizeof kTwoByte[0] == 126 * kTrails, "one entry per two-byte code");

constexpr unsigned char kEuroByte = 0x80;
constexpr char32_t kEuro = 0x20AC;

// Index of a trail byte in a table row, or -1 when the byte cannot follow a lead.
inline int TrailIndex(unsigned char t)
{
    if (t >= 0x40 && t <= 0x7E)
        return t - 0x40;
    if (t >= 0x80 && t <= 0xFE)
        return t - 0x41;
    return -1;
}

// The reverse table, built once from the same codes: a GBK code for every
// character of the basic plane that has one (0 for none), and the few
// characters past it.
struct Encoder {
    std::array<std::uint16_t, 0x10000> bmp{};
    struct Wide {
        char32_t cp;
        std::uint16_t code;
    };
    std::array<Wide, 16> wide{};
    int wideCount = 0;

    Encoder()
    {
        for (int lead = 0; lead < 126; ++lead) {
            for (int t = 0; t < kTrails; ++t) {
                const char32_t cp = kTwoByte[lead * kTrails + t];
                const int trail = t < 63 ? t + 0x40 : t + 0x41;
                const auto code = static_cast<std::uint16_t>(((lead + 0x81) << 8) | trail);
                if (cp < 0x10000)
                    bmp[cp] = code;
                else if (wideCount < int(wide.size()))
                    wide[size_t(wideCount++)] = {cp, code};
            }
        }
    }

    // The GBK code of a character: 0..0xFF for one byte, a two-byte code
    // above that, or -1 when GBK lacks it.
    int Find(char32_t cp) const
    {
        if (cp < 0x80)
            return int(cp);
        if (cp == kEuro)
            return kEuroByte;
        if (cp >= kRawGbkByteBase + 0x80 && cp <= kRawGbkByteBase + 0xFF)
            return int(cp - kRawGbkByteBase);
        if (cp < 0x10000)
            return bmp[cp] ? bmp[cp] : -1;
        for (int i = 0; i < wideCount; ++i)
            if (wide[size_t(i)].cp == cp)
                return wide[size_t(i)].code;
        return -1;
    }
};

const Encoder& encoder()
{
    static const Encoder e;
    return e;
}

// Plain ASCII runs go over in one piece: copies the run at i, returns its end.
size_t CopyAsciiRun(std::string_view s, size_t i, std::string& out)
{
    size_t j = i;
    while (j < s.size() && static_cast<unsigned char>(s[j]) < 0x80)
        ++j;
    out.append(s.data() + i, j - i);
    return j;
}

// Reads one UTF-8 character at s[i] (i < size) and moves i past it. Returns
// the code point, or -1 for a malformed sequence (overlong, surrogate, past
// U+10FFFF, cut short), after which i stands past the bytes that began it.
long NextUtf8(std::string_view s, size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80)
        return c;
    int more;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        cp = c & 0x0F;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        cp = c & 0x07;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return -1;
    }
    for (int k = 0; k < more; ++k) {
        if (i >= s.size())
            return -1;
        const unsigned char t = static_cast<unsigned char>(s[i]);
        if (t < lo || t > hi)
            return -1;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (t & 0x3F);
        ++i;
    }
    return long(cp);
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string GbkToUtf8(std::string_view gbk)
{
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2 + 4);
    const size_t n = gbk.size();
    size_t i = 0;
    while (i < n) {
        i = CopyAsciiRun(gbk, i, out);
        if (i == n)
            break;
        const unsigned char b = static_cast<unsigned char>(gbk[i]);
        if (b == kEuroByte) {
            AppendUtf8(out, kEuro);
            ++i;
            continue;
        }
        if (IsGbkLeadByte(b) && i + 1 < n) {
            const int t = TrailIndex(static_cast<unsigned char>(gbk[i + 1]));
            if (t >= 0) {
                AppendUtf8(out, kTwoByte[(b - 0x81) * kTrails + t]);
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, kRawGbkByteBase + b);
        ++i;
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    const Encoder& e = encoder();
    std::string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        i = CopyAsciiRun(utf8, i, out);
        if (i == n)
            break;
        const long cp = NextUtf8(utf8, i);
        const int code = cp < 0 ? -1 : e.Find(char32_t(cp));
        if (code < 0) {
            out += '?';
        } else if (code < 0x100) {
            out += char(code);
        } else {
            out += char(code >> 8);
            out += char(code & 0xFF);
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        if (NextUtf8(bytes, i) < 0)
            return false;
    }
    return true;
}

std::string Utf8WithStandIns(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 8);
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t from = i;
        if (NextUtf8(bytes, i) >= 0) {
            out.append(bytes.data() + from, i - from);
            continue;
        }
        // Only the byte that began the broken sequence is replaced; the
        // bytes after it are read again on their own.
        i = from + 1;
        AppendUtf8(out, kRawGbkByteBase + static_cast<unsigned char>(bytes[from]));
    }
    return out;
}

size_t GbkLength(std::string_view utf8)
{
    if (IsAscii(utf8))
        return utf8.size();
    const Encoder& e = encoder();
    size_t length = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const long cp = NextUtf8(utf8, i);
        const int code = cp < 0 ? -1 : e.Find(char32_t(cp));
        length += code >= 0x100 ? 2 : 1;
    }
    return length;
}

size_t GbkCharStart(std::string_view gbk, size_t pos)
{
    // Walk from the front: a trail byte can look like a lead byte, so only a
    // forward scan tells the boundaries apart.
    size_t i = 0;
    while (i < gbk.size()) {
        size_t n = (IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()) ? 2 : 1;
        if (pos < i + n)
            return i;
        i += n;
    }
    return gbk.size();
}

std::string GbkTruncateBytes(std::string_view gbk, size_t maxBytes)
{
    if (gbk.size() <= maxBytes)
        return std::string(gbk);
    size_t i = 0;
    while (i < maxBytes) {
        size_t n = IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) ? 2 : 1;
        if (i + n > maxBytes)
            break;
        i += n;
    }
    return std::string(gbk.substr(0, i));
}

std::string GbkTruncate(std::string_view utf8, size_t maxBytes)
{
    if (IsAscii(utf8))
        return std::string(utf8.substr(0, std::min(maxBytes, utf8.size())));
    return GbkToUtf8(GbkTruncateBytes(Utf8ToGbk(utf8), maxBytes));
}

int GbkCompare(std::string_view a, std::string_view b)
{
    std::string ga = Utf8ToGbk(a), gb = Utf8ToGbk(b);
    int r = std::memcmp(ga.data(), gb.data(), std::min(ga.size(), gb.size()));
    if (r != 0)
        return r < 0 ? -1 : 1;
    if (ga.size() == gb.size())
        return 0;
    return ga.size() < gb.size() ? -1 : 1;
}

std::string GbkSubstr(std::string_view utf8, size_t byteStart, size_t byteCount)
{
    std::string g = Utf8ToGbk(utf8);
    if (byteStart >= g.size())
        return {};
    size_t start = GbkCharStart(g, byteStart);
    size_t end = byteStart + std::min(byteCount, g.size() - byteStart);
    return GbkToUtf8(GbkTruncateBytes(std::string_view(g).substr(start), end - start));
}
