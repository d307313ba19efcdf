#include "platform/text/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

bool IsAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

namespace {

// One converter per thread and direction: iconv_t keeps shift state and is not
// safe to share, and opening one per call costs more than most conversions.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one run; returns false on an invalid or unconvertible sequence,
    // leaving in/inLeft at the offending input.
    bool run(const char*& in, size_t& inLeft, std::string& out)
    {
        char buf[1024];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            char* i = const_cast<char*>(in);
            size_t r = iconv(cd_, &i, &inLeft, &o, &oLeft);
            out.append(buf, o - buf);
            in = i;
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG)
                    continue;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
                return false;
            }
        }
        return true;
    }

private:
    iconv_t cd_;
};

Converter& decoder()
{
    thread_local Converter c("UTF-8", "GB18030");
    return c;
}

Converter& encoder()
{
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t utf8SeqLen(unsigned char c)
{
    if (c < 0xC0)
        return 1;
    if (c < 0xE0)
        return 2;
    if (c < 0xF0)
        return 3;
    return 4;
}

} // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    if (IsAscii(gbk))
        return std::string(gbk);
    std::string out;
    out.reserve(gbk.size() * 3 / 2 + 4);
    Converter& c = decoder();
    const char* in = gbk.data();
    size_t left = gbk.size();
    while (left > 0) {
        if (c.run(in, left, out))
            break;
        // Skip one undecodable byte (or a whole bad pair) and mark it.
        unsigned char b = static_cast<unsigned char>(*in);
        size_t skip = 1;
        if (IsGbkLeadByte(b) && left >= 2) {
            unsigned char t = static_cast<unsigned char>(in[1]);
            if (t >= 0x40 && t != 0x7F && t != 0xFF)
                skip = 2;
        }
        out += "\xEF\xBF\xBD";
        in += skip;
        left -= skip;
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    Converter& c = encoder();
    const char* in = utf8.data();
    size_t left = utf8.size();
    while (left > 0) {
        if (c.run(in, left, out))
            break;
        size_t skip = utf8SeqLen(static_cast<unsigned char>(*in));
        if (skip > left)
            skip = left;
        out += '?';
        in += skip;
        left -= skip;
    }
    return out;
}

size_t GbkLength(std::string_view utf8)
{
    if (IsAscii(utf8))
        return utf8.size();
    return Utf8ToGbk(utf8).size();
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
