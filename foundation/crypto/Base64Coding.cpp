/*
 * Turns bytes into Base64 text, three bytes to four characters. EncodeToString does the work;
 * Encode copies its unbroken form into a caller's buffer that must be sized with EncodedSize
 * beforehand.
 */
#include "foundation/crypto/Base64Coding.h"

#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

int CBase64Coding::Encode(const unsigned char* source, int32_t length, char* destination)
{
    std::string text = length > 0 ? EncodeToString(std::string_view(reinterpret_cast<const char*>(source),
                                                                    size_t(length)))
                                  : std::string();
    // The extra byte copies the terminating zero, which also makes an empty text valid.
    std::memcpy(destination, text.c_str(), text.size() + 1);
    return 1;
}

size_t CBase64Coding::EncodedSize(int32_t length)
{
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 + 1 = 9, that is 8 characters and
    // the terminator.
    return length > 0 ? (size_t(length) + 2) / 3 * 4 + 1 : 1;
}

std::string CBase64Coding::EncodeToString(std::string_view bytes, bool lineBreaks)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + (lineBreaks ? bytes.size() / 54 * 2 : 0));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    size_t lineLength = 0;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Bytes 1, 2, 3 form 0x010203, whose six-bit pieces 0, 16, 8, 3 select "AQID".
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 0x3F];
        out += kAlphabet[(v >> 6) & 0x3F];
        out += kAlphabet[v & 0x3F];
        lineLength += 4;
        // 72 characters stand for 54 source bytes, the figure used in the reserve above.
        if (lineBreaks && lineLength == 72) {
            out += "\r\n";
            lineLength = 0;
        }
    }
    if (n - i == 1) {
        uint32_t v = uint32_t(p[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 0x3F];
        out += "==";
    } else if (n - i == 2) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 0x3F];
        out += kAlphabet[(v >> 6) & 0x3F];
        out += '=';
    }
    return out;
}
