/*
 * Hashes bytes through OpenSSL and spells the digest as text; Md5HexString converts UTF-8 to GBK
 * first, so non-ASCII text hashes differently from its UTF-8 bytes.
 */
#include "foundation/crypto/Md5.h"

#include "platform/text/Gbk.h"

#include <openssl/evp.h>

#include <stdexcept>

std::string Md5HexOfBytes(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw std::runtime_error("MD5 failed");
    static const char hex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (unsigned int i = 0; i < 16; ++i) {
        // The high half comes first: 0x0A becomes "0a".
        text[size_t(i) * 2] = hex[digest[i] >> 4];
        text[size_t(i) * 2 + 1] = hex[digest[i] & 0x0F];
    }
    return text;
}

std::string Md5HexString(std::string_view utf8Text)
{
    return Md5HexOfBytes(Utf8ToGbk(utf8Text));
}
