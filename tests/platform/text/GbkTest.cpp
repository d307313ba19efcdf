#include "platform/text/Gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cuchar>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// Every two-byte code as its bytes, in code order.
std::vector<std::string> AllTwoByteCodes()
{
    std::vector<std::string> codes;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F)
                codes.push_back({char(lead), char(trail)});
    return codes;
}

// The code points of a UTF-8 text, read by the standard library's converter.
std::u32string CodePoints(const std::string& utf8)
{
    std::u32string out;
    std::mbstate_t state{};
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        char32_t c;
        size_t n = std::mbrtoc32(&c, p, size_t(end - p), &state);
        if (n == 0 || n > size_t(end - p))
            return U"<bad>";
        out += c;
        p += n;
    }
    return out;
}

class GbkWithUtf8Locale : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

} // namespace

TEST_F(GbkWithUtf8Locale, EveryTwoByteCodeIsOneCharacterOfItsOwnAndComesBack)
{
    std::set<char32_t> seen;
    for (const std::string& g : AllTwoByteCodes()) {
        const std::string u = GbkToUtf8(g);
        const std::u32string cps = CodePoints(u);
        ASSERT_EQ(cps.size(), 1u) << std::hex << int((unsigned char)g[0]) << int((unsigned char)g[1]);
        EXPECT_TRUE(seen.insert(cps[0]).second) << "U+" << std::hex << unsigned(cps[0]) << " twice";
        ASSERT_EQ(Utf8ToGbk(u), g) << std::hex << int((unsigned char)g[0]) << int((unsigned char)g[1]);
        EXPECT_EQ(GbkLength(u), 2u);
    }
    EXPECT_EQ(seen.size(), 23940u);
    // The single byte 0x80 is the euro sign and is no two-byte code's character.
    EXPECT_EQ(GbkToUtf8("\x80"), "€");
    EXPECT_EQ(seen.count(U'€'), 0u);
    EXPECT_EQ(Utf8ToGbk("€"), "\x80");
}

TEST(Gbk, AssignedCodesAgreeWithIconvGbk)
{
    // glibc's own GBK table is an independent reference for the codes GBK
    // assigns; the user-defined and free codes it refuses are left out.
    std::vector<std::pair<std::string, std::string>> assigned;
    for (const std::string& g : AllTwoByteCodes()) {
        std::string ref;
        if (iconvGbkToUtf8(g, ref))
            assigned.emplace_back(g, ref);
    }
    EXPECT_GT(assigned.size(), 21000u); // GBK assigns 21,886 two-byte codes
    for (const auto& [g, ref] : assigned)
        ASSERT_EQ(GbkToUtf8(g), ref) << std::hex << int((unsigned char)g[0]) << int((unsigned char)g[1]);
}

TEST(Gbk, CharactersOfTheFreeAndUserDefinedCodes)
{
    struct Case {
        const char* gbk;
        const char* utf8;
    } cases[] = {
        {"\xB0\xA1", "啊"},
        {"\xAA\xA1", "\xEE\x80\x80"},     // first user-defined code: U+E000
        {"\xA2\xE3", "\xEE\x9D\xAC"},     // U+E76C: the euro sign is 0x80's
        {"\xFE\x51", "\xF0\xA0\x82\x87"}, // U+20087, past the basic plane
        {"\xA8\xBC", "ḿ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
    }
}

TEST(Gbk, EveryByteStringComesBackByteForByte)
{
    // Every pair of bytes covers lone bytes, leads without a valid trail and
    // trails that look like leads; the longer strings mix them with text.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string g{char(a), char(b)};
            ASSERT_EQ(Utf8ToGbk(GbkToUtf8(g)), g) << std::hex << a << " " << b;
        }
        const std::string lone{char(a)};
        ASSERT_EQ(Utf8ToGbk(GbkToUtf8(lone)), lone) << std::hex << a;
    }
    for (std::string g : {std::string("a\xFF\xFF" "b"), std::string("\x81\x30\x81\x30"), // a four-byte GB18030 code
                          std::string("\xC6\xD6\xC6"), std::string("\x81\x7F\xFE\xFF\x80\x81"),
                          std::string("x\0\xA1\x0A", 4)})
        EXPECT_EQ(Utf8ToGbk(GbkToUtf8(g)), g);
}

TEST(Gbk, BytesThatAreNoCharacterBecomeStandIns)
{
    // Each such byte is one private-use character, so the decoded text is
    // valid UTF-8 and still says where the bytes were.
    EXPECT_EQ(GbkToUtf8("a\xFF"), "a\xEE\xBF\xBF");
    EXPECT_EQ(GbkToUtf8("a\xC6"), "a\xEE\xBF\x86");
    EXPECT_EQ(GbkToUtf8("\xC6 "), "\xEE\xBF\x86 ");
    EXPECT_EQ(GbkLength(GbkToUtf8("a\xFF\xC6")), 3u);
}

TEST(Gbk, UnmappableCharactersAndMalformedUtf8BecomeQuestionMarks)
{
    struct Case {
        std::string utf8;
        std::string gbk;
    } cases[] = {
        {"x\xF0\x9F\x98\x80y", "x?y"},       // an emoji has no GBK form
        {"a\xC3", "a?"},                      // cut short at the end
        {"\xE4\xB8" "a", "?a"},               // cut short before ASCII
        {"\xC0\x80", "??"},                   // overlong
        {"\xED\xA0\x80", "???"},              // a surrogate
        {"\xF4\x90\x80\x80", "????"},         // past U+10FFFF
        {"\x80\xBF", "??"},                   // stray continuation bytes
        {"浦\xFF发", "\xC6\xD6?\xB7\xA2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.gbk;
        EXPECT_EQ(GbkLength(c.utf8), c.gbk.size()) << c.gbk;
    }
}

TEST(Gbk, AsciiAndMixedText)
{
    EXPECT_EQ(GbkToUtf8("SH600000"), "SH600000");
    EXPECT_EQ(Utf8ToGbk("浦发银行"), "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0");
    EXPECT_EQ(GbkToUtf8("\xC6\xD6\xB7\xA2" "A"), "浦发A");
    EXPECT_EQ(GbkLength("浦发A"), 5u);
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
