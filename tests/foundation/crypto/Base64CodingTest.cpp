/*
 * Compares the Base64 encoder with known texts for short, empty, binary and GBK input, with and
 * without line breaks. EncodeRaw goes through the form that fills a caller's buffer, while the
 * other checks use EncodeToString, whose second argument turns the line breaks on.
 */
#include "foundation/crypto/Base64Coding.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The bytes count up from 0 and start again after 255, so the very first one is a zero and the
// input cannot be handled as a C string.
std::string Bytes(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char(i % 256);
    return s;
}

std::string EncodeRaw(const std::string& bytes, int32_t length)
{
    // The spare bytes and the '#' filling show whether Encode ends its text: without a terminator
    // the '#' signs would stay in the result and the comparison would fail.
    std::string dest(CBase64Coding::EncodedSize(length) + 8, '#');
    CBase64Coding coder;
    EXPECT_EQ(coder.Encode(reinterpret_cast<const unsigned char*>(bytes.data()), length, dest.data()), 1);
    return dest.substr(0, dest.find('\0'));
}

TEST(Base64, PaddingAndEmptyInput)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"user:pass", "dXNlcjpwYXNz"}};
    for (const auto& c : cases)
        EXPECT_EQ(EncodeRaw(c.in, int32_t(std::strlen(c.in))), c.out) << c.in;
    // A negative length counts as empty input: success, and only the terminator written.
    EXPECT_EQ(EncodeRaw("abc", -5), "");
}

TEST(Base64, MatchesBase64ToolOnBinaryAndGbk)
{
    // base64 -w0 of the bytes 0..255
    const char* all =
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9Q"
        "UVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6Ch"
        "oqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy"
        "8/T19vf4+fr7/P3+/w==";
    EXPECT_EQ(EncodeRaw(Bytes(256), 256), all);
    EXPECT_EQ(CBase64Coding::EncodeToString("\xC3\xDC\xC2\xEB"), "w9zC6w=="); // 密码 in GBK
}

TEST(Base64, HeaderFormHasNoLineBreaks)
{
    std::string text = EncodeRaw(Bytes(300), 300);
    // 300 bytes are 100 groups of three, each giving four characters, so there is no padding.
    EXPECT_EQ(text.size(), 400u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(Base64, StoredFormBreaksEvery72Characters)
{
    const std::string first72 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1";
    // 54 bytes fill 72 characters exactly, and the break follows at once even though no text comes
    // after it.
    EXPECT_EQ(CBase64Coding::EncodeToString(Bytes(54), true), first72 + "\r\n");
    EXPECT_EQ(CBase64Coding::EncodeToString(Bytes(55), true), first72 + "\r\nNg==");
    // 53 bytes also make 72 characters, the last one padding, yet get no break: it belongs to 54
    // full input bytes, not to the text's length.
    EXPECT_EQ(CBase64Coding::EncodeToString(Bytes(53), true).find('\r'), std::string::npos);
}

} // namespace
