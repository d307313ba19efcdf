/*
 * Encrypt pads a text, enciphers it block by block and appends a marker with the padding count;
 * Decrypt finds that marker, reverses the blocks before it and cuts the padding off again. Both
 * build their cipher through MakeCipher, which takes its key bytes from KeyBytes. The double form
 * calls the same function again with an empty key, which selects the built-in one.
 */
#include "foundation/crypto/StringCipher.h"

#include "foundation/crypto/Rijndael.h"

#include <climits>
#include <cstring>

#ifndef MORAINE_CIPHER_KEY
#error "MORAINE_CIPHER_KEY (16 uppercase letters) is set by the build"
#endif

namespace {

constexpr size_t kBlock = CRijndael::kBlockSize;
constexpr size_t kHexPerBlock = 2 * kBlock;

// sizeof counts the terminating zero, hence the + 1.
static_assert(sizeof(MORAINE_CIPHER_KEY) == CRijndael::kKeySize + 1, "the built-in key has 16 letters");

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The decimal number at the start of text (an optional sign, then digits);
// 0 without digits, held at the int range.
int LeadingNumber(const char* text, size_t length)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    // Once the value passes INT_MAX further digits are skipped without being added, so a long run
    // of digits cannot overflow the long long.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= INT_MAX)
            value = value * 10 + (text[i] - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

CRijndael MakeCipher(const std::string& key)
{
    const std::string bytes = CStringCipher::KeyBytes(key);
    const char chain[kBlock] = {};
    CRijndael cipher;
    cipher.MakeKey(bytes.data(), chain, CRijndael::kKeySize, CRijndael::kBlockSize);
    return cipher;
}

} // namespace

const std::string& CStringCipher::BuiltInKey()
{
    static const std::string key(MORAINE_CIPHER_KEY);
    return key;
}

std::string CStringCipher::KeyBytes(const std::string& key)
{
    // An empty key is replaced before the resize, so it means the built-in key and not sixteen
    // zero bytes; a longer key is cut to its first 16 bytes.
    std::string bytes = key.empty() ? BuiltInKey() : key;
    bytes.resize(CRijndael::kKeySize, '\0');
    return bytes;
}

void CStringCipher::ByteToHex(uint8_t byte, char out[3])
{
    static const char kDigits[] = "0123456789ABCDEF";
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 0x0F];
    out[2] = '\0';
}

void CStringCipher::HexToByte(const char* two, uint8_t& out)
{
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        const int digit = DigitValue(two[i]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    out = static_cast<uint8_t>(value);
}

void CStringCipher::BytesToHex(const uint8_t* bytes, std::string& out, size_t count)
{
    out.clear();
    out.reserve(2 * count);
    char two[3];
    for (size_t i = 0; i < count; ++i) {
        ByteToHex(bytes[i], two);
        out.append(two, 2);
    }
}

void CStringCipher::HexToBytes(const std::string& text, uint8_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Positions past the end of the text read as '\0', which HexToByte treats as the end of
        // the digits.
        const char two[2] = {2 * i < text.size() ? text[2 * i] : '\0',
                             2 * i + 1 < text.size() ? text[2 * i + 1] : '\0'};
        HexToByte(two, out[i]);
    }
}

int CStringCipher::Encrypt(const std::string& plain, std::string& out, const std::string& key, bool twice)
{
    const CRijndael cipher = MakeCipher(key);
    // 20 bytes need 12 more, while 16 need none because of the outer modulo. The text "AB" gets 14
    // zeros and ends as 32 digits followed by "././14"; an empty text gives just "././0".
    const size_t padding = (kBlock - plain.size() % kBlock) % kBlock;
    std::string padded = plain;
    padded.append(padding, '0');
    std::string result;
    result.reserve(padded.size() * 2 + 8);
    std::string hex;
    for (size_t at = 0; at < padded.size(); at += kBlock) {
        char block[kBlock];
        cipher.EncryptBlock(padded.data() + at, block);
        BytesToHex(reinterpret_cast<const uint8_t*>(block), hex, kBlock);
        result += hex;
    }
    result += kMarker;
    result += std::to_string(padding);
    // Passing false stops the recursion after this one extra layer.
    if (twice)
        return Encrypt(result, out, std::string(), false);
    out = std::move(result);
    return 1;
}

int CStringCipher::Decrypt(const std::string& in, std::string& out, const std::string& key, bool twice)
{
    if (twice) {
        std::string inner;
        // The layers come off in reverse order: the built-in key's outer one first, then the
        // caller's key.
        Decrypt(in, inner, std::string(), false);
        return Decrypt(inner, out, key, false);
    }
    // In the single form out must not be the same string as in or key, since it is emptied before
    // they are read.
    out.clear();
    const size_t marker = in.find(kMarker);
    if (marker == std::string::npos)
        return 1;
    const size_t after = marker + std::strlen(kMarker);
    const int padding = LeadingNumber(in.data() + after, in.size() - after);
    const CRijndael cipher = MakeCipher(key);
    // Only whole groups of 32 digits in front of the marker are deciphered; a shorter rest is
    // skipped.
    for (size_t at = 0; at + kHexPerBlock <= marker; at += kHexPerBlock) {
        uint8_t block[kBlock];
        HexToBytes(in.substr(at, kHexPerBlock), block, kBlock);
        char plain[kBlock + 1] = {};
        cipher.DecryptBlock(reinterpret_cast<const char*>(block), plain);
        // Within each block, bytes from the first zero onward are not kept.
        out.append(plain, strnlen(plain, kBlock));
    }
    // A count larger than the text empties it; zero or a negative count removes nothing.
    if (padding > 0)
        out.resize(out.size() > static_cast<size_t>(padding) ? out.size() - static_cast<size_t>(padding) : 0);
    return 1;
}
