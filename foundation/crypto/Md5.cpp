#include "foundation/crypto/Md5.h"

#include "platform/text/Gbk.h"

#include <cstring>

namespace {

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void EncodeLittleEndian(unsigned char* out, const uint32_t* in, size_t words)
{
    for (size_t i = 0; i < words; ++i)
        for (int b = 0; b < 4; ++b)
            out[i * 4 + size_t(b)] = static_cast<unsigned char>(in[i] >> (8 * b));
}

} // namespace

void Md5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0: f = F(b, c, d); k = i; break;
        case 1: f = G(b, c, d); k = (5 * i + 1) % 16; break;
        case 2: f = H(b, c, d); k = (3 * i + 5) % 16; break;
        default: f = I(b, c, d); k = (7 * i) % 16; break;
        }
        uint32_t t = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Init(Md5Context& context)
{
    context.count[0] = context.count[1] = 0;
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
}

void Md5Update(Md5Context& context, const void* bytes, uint32_t count)
{
    const unsigned char* input = static_cast<const unsigned char*>(bytes);
    uint32_t index = (context.count[0] >> 3) & 0x3F;
    uint32_t bits = count << 3;
    context.count[0] += bits;
    if (context.count[0] < bits)
        ++context.count[1];
    context.count[1] += count >> 29;

    uint32_t partLength = 64 - index;
    uint32_t i = 0;
    if (count >= partLength) {
        std::memcpy(&context.buffer[index], input, partLength);
        Md5Transform(context.state, context.buffer);
        for (i = partLength; i + 63 < count; i += 64)
            Md5Transform(context.state, &input[i]);
        index = 0;
    }
    std::memcpy(&context.buffer[index], &input[i], count - i);
}

void Md5Final(unsigned char digest[16], Md5Context& context)
{
    static const unsigned char padding[64] = {0x80};
    unsigned char bits[8];
    EncodeLittleEndian(bits, context.count, 2);
    uint32_t index = (context.count[0] >> 3) & 0x3F;
    uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    Md5Update(context, padding, padLength);
    Md5Update(context, bits, 8);
    EncodeLittleEndian(digest, context.state, 4);
    // Leave nothing of the input behind.
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(&context);
    for (size_t n = 0; n < sizeof context; ++n)
        p[n] = 0;
}

std::string Md5HexOfBytes(std::string_view bytes)
{
    Md5Context context;
    Md5Init(context);
    // Fed in pieces so that inputs beyond 4 GB keep their full bit count.
    while (!bytes.empty()) {
        uint32_t n = bytes.size() > 0x40000000u ? 0x40000000u : uint32_t(bytes.size());
        Md5Update(context, bytes.data(), n);
        bytes.remove_prefix(n);
    }
    unsigned char digest[16];
    Md5Final(digest, context);
    static const char hex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[size_t(i) * 2] = hex[digest[i] >> 4];
        text[size_t(i) * 2 + 1] = hex[digest[i] & 0x0F];
    }
    return text;
}

std::string Md5HexString(std::string_view utf8Text)
{
    return Md5HexOfBytes(Utf8ToGbk(utf8Text));
}
