// The AES block cipher against the published vectors, and its misuse errors.

#include "foundation/crypto/Rijndael.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the digits in pairs; an odd last digit is dropped, and a pair that does not begin with a
// hexadecimal digit makes stoi throw.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The bytes must be taken as unsigned: where char is signed, a byte from 0x80 up would shift
    // to a negative number and index before the digit table.
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

// Key, plain text and cipher text are each 32 hexadecimal digits, that is, 16 bytes. ToHex writes
// lower case, so the expected texts must too.
struct Vector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197 Appendix C.1 (AES-128) and the worked example of Appendix B.
const Vector kFips197[] = {
    {"C.1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
};

TEST(Rijndael, EnciphersAndDeciphersTheFips197Vectors)
{
    for (const Vector& v : kFips197) {
        SCOPED_TRACE(v.name);
        const std::string key = FromHex(v.key);
        const std::string chain(16, '\0');
        CRijndael aes;
        aes.MakeKey(key.data(), chain.data(), 16, 16);
        const std::string plain = FromHex(v.plain);
        std::string out(16, '\0');
        aes.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(ToHex(out), v.cipher);
        std::string back(16, '\0');
        aes.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(ToHex(back), v.plain);
        // In place, as the string cipher may call it.
        aes.EncryptBlock(back.data(), back.data());
        // The same buffer was input and output, so the block must be read before it is
        // overwritten. It also shows that the two earlier calls left nothing behind in the object
        // that alters a later block.
        EXPECT_EQ(ToHex(back), v.cipher);
    }
}

TEST(Rijndael, MisuseRaisesItsNamedErrors)
{
    // 32 bytes, so that the lengths 20 and 24 below stay within the buffer even if a check were to
    // let them through.
    const std::string key(32, 'K');
    struct Case {
        const char* key;
        int keyLength;
        int blockLength;
        const char* message;
    } cases[] = {
        {nullptr, 16, 16, "Empty key"},
        {key.data(), 20, 16, "Incorrect key length"},
        // The 24- and 32-byte forms have no caller and are not built.
        {key.data(), 24, 16, "Incorrect key length"},
        {key.data(), 16, 32, "Incorrect block length"},
    };
    // Each row has one wrong argument only, so the expected message does not depend on the order
    // in which MakeKey checks them.
    for (const Case& c : cases) {
        CRijndael aes;
        try {
            aes.MakeKey(c.key, nullptr, c.keyLength, c.blockLength);
            // Reached only if MakeKey did not throw. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const CRijndaelError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A refused key must leave the object unusable, not half set up.
        EXPECT_FALSE(aes.IsInitialized());
    }
    CRijndael fresh;
    char block[16] = {};
    for (bool encrypt : {true, false}) {
        try {
            // The conditional only picks the direction. The first call throws and leaves the
            // object without a key, so the same one serves for both.
            encrypt ? fresh.EncryptBlock(block, block) : fresh.DecryptBlock(block, block);
            ADD_FAILURE() << "a fresh object enciphered";
        } catch (const CRijndaelError& e) {
            EXPECT_STREQ(e.what(), "Object not Initialized");
        }
    }
}

} // namespace
