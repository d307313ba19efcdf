// Enciphered texts as stored files hold them (locked formula sources, old
// secrets): deciphered with the built-in key, with a key taken from the
// input, and in the double form; a deciphered text enciphered again must
// decipher to itself when it holds no zero byte.

#include "FuzzSupport.h"

#include "foundation/crypto/StringCipher.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first byte, when there is one, gives the length of a key taken from the rest.
    const size_t keyLength = size ? std::min<size_t>(data[0] % 24, size - 1) : 0;
    const std::string key = size ? input.substr(1, keyLength) : std::string();
    const std::string text = size ? input.substr(1 + keyLength) : std::string();
    std::string plain;
    CStringCipher::Decrypt(input, plain);
    CStringCipher::Decrypt(text, plain, key, true);
    CStringCipher::Decrypt(text, plain, key, false);
    if (plain.find('\0') == std::string::npos) {
        std::string again;
        CStringCipher::Encrypt(plain, again, key);
        std::string back;
        CStringCipher::Decrypt(again, back, key);
        if (back != plain)
            std::abort();
    }
    return 0;
}
