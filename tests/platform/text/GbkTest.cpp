#include "platform/text/Gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// Reference decoder: glibc's own GBK table, independent of our GB18030 path.
bool iconvGbkToUtf8(const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char buf[16];
    char* i = const_cast<char*>(in.data());
    size_t il = in.size();
    char* o = buf;
    size_t ol = sizeof buf;
    size_t r = iconv(cd, &i, &il, &o, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || il != 0)
        return false;
    out.assign(buf, o - buf);
    return true;
}

} // namespace

TEST(Gbk, EveryTwoByteCodeMatchesIconvAndRoundTrips)
{
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            std::string g{char(lead), char(trail)};
            std::string ref;
            if (!iconvGbkToUtf8(g, ref))
                continue; // unassigned in GBK
            std::string u = GbkToUtf8(g);
            ASSERT_EQ(u, ref) << std::hex << lead << " " << trail;
            ASSERT_EQ(Utf8ToGbk(u), g) << std::hex << lead << " " << trail;
            ++checked;
        }
    }
    EXPECT_GT(checked, 21000); // GBK assigns 21,886 two-byte codes
}

TEST(Gbk, AsciiAndMixedText)
{
    EXPECT_EQ(GbkToUtf8("SH600000"), "SH600000");
    EXPECT_EQ(Utf8ToGbk("浦发银行"), "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0");
    EXPECT_EQ(GbkToUtf8("\xC6\xD6\xB7\xA2" "A"), "浦发A");
    EXPECT_EQ(GbkLength("浦发A"), 5u);
}

TEST(Gbk, BadBytesAndUnmappableCharacters)
{
    // A lone lead byte at the end and 0xFF decode to the replacement character.
    EXPECT_EQ(GbkToUtf8("a\xFF"), "a\xEF\xBF\xBD");
    EXPECT_EQ(GbkToUtf8("a\xC6"), "a\xEF\xBF\xBD");
    // An emoji has no GBK form.
    EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");
    // Broken UTF-8 does not stop the conversion.
    EXPECT_EQ(Utf8ToGbk("a\xC3"), "a?");
}

TEST(Gbk, TruncateNeverSplitsACharacter)
{
    struct Case {
        const char* text;
        size_t max;
        const char* expect;
    } cases[] = {
        {"浦发银行", 8, "浦发银行"},
        {"浦发银行", 7, "浦发银"},
        {"浦发银行", 1, ""},
        {"a浦b", 2, "a"},
        {"a浦b", 3, "a浦"},
        {"abc", 10, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GbkTruncate(c.text, c.max), c.expect) << c.text << " " << c.max;
}

TEST(Gbk, CompareIsByteOrderOfGbk)
{
    // 啊 (B0A1) sorts before 吧 (B0C9) in GBK, the pinyin order of level-1 characters,
    // though their Unicode order is the other way round.
    EXPECT_LT(GbkCompare("啊", "吧"), 0);
    EXPECT_GT(std::string("啊").compare("吧"), 0);
    EXPECT_EQ(GbkCompare("ab", "ab"), 0);
    EXPECT_LT(GbkCompare("ab", "abc"), 0);
}

TEST(Gbk, SubstrByBytePositions)
{
    EXPECT_EQ(GbkSubstr("a浦发b", 1, 4), "浦发");
    // A start inside a character widens to its start; an end inside one cuts it off.
    EXPECT_EQ(GbkSubstr("a浦发b", 2, 2), "浦");
    EXPECT_EQ(GbkSubstr("a浦发b", 1, 3), "浦");
    EXPECT_EQ(GbkSubstr("abc", 5, 2), "");
    EXPECT_EQ(GbkCharStart("a\xC6\xD6", 2), 1u);
    // A trail byte that looks like a lead byte is still a trail byte.
    EXPECT_EQ(GbkCharStart("\xC6\xD6\xC6\xD6", 3), 2u);
}
