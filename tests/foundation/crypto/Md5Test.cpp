/*
 * Checks the two MD5 functions against published digests and md5sum results. Md5HexString turns
 * its text into GBK before hashing and Md5HexOfBytes takes the bytes as they are, so the two agree
 * on ASCII and may differ on Chinese text.
 */
#include "foundation/crypto/Md5.h"

#include <gtest/gtest.h>

namespace {

struct Md5Case {
    std::string input;
    const char* digest;
};

// RFC 1321, appendix A.5.
const Md5Case kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321Suite)
{
    for (const Md5Case& c : kRfc1321) {
        EXPECT_EQ(Md5HexString(c.input), c.digest) << c.input;
        EXPECT_EQ(Md5HexOfBytes(c.input), c.digest) << c.input;
    }
}

TEST(Md5, HashesTextInItsGbkForm)
{
    // printf %s '密码' | iconv -t GBK | md5sum
    EXPECT_EQ(Md5HexString("密码"), "d2293e30f0c964c5f6242486aa8a483c");
}

// Holds zero bytes and bytes above 127, so the hash must go by the string's length and treat the
// bytes as unsigned.
std::string AllBytes(size_t repeat)
{
    std::string s;
    for (size_t r = 0; r < repeat; ++r)
        for (int i = 0; i < 256; ++i)
            s += char(i);
    return s;
}

TEST(Md5, BinaryInputMatchesMd5sum)
{
    EXPECT_EQ(Md5HexOfBytes(AllBytes(1)), "e2c865db4162bed963bfaa9ef6ac18f0");
    // 256000 bytes are exactly 4000 blocks of 64, so the padding needs a block of its own after
    // the data.
    EXPECT_EQ(Md5HexOfBytes(AllBytes(1000)), "1da708a75e25110b1341d16814feb52d");
}

} // namespace
