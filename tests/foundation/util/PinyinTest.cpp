#include "foundation/util/Pinyin.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

TEST(GetChineseInitialLetter, TableBoundaries)
{
    const std::pair<int, char> bounds[] = {
        {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
        {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
        {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
    };
    char previous = 0;
    for (const auto& [code, letter] : bounds) {
        char c = '?';
        EXPECT_TRUE(GetChineseInitialLetter(code, c));
        EXPECT_EQ(c, letter) << code;
        if (previous) {
            c = '?';
            EXPECT_TRUE(GetChineseInitialLetter(code - 1, c));
            EXPECT_EQ(c, previous) << code - 1;
        }
        previous = letter;
    }
    char untouched = 'q';
    EXPECT_FALSE(GetChineseInitialLetter(1600, untouched));
    EXPECT_FALSE(GetChineseInitialLetter(5590, untouched));
    EXPECT_FALSE(GetChineseInitialLetter(101, untouched));
    EXPECT_EQ(untouched, 'q');
    EXPECT_TRUE(GetChineseInitialLetter(5589, untouched));
    EXPECT_EQ(untouched, 'Z');
}

// Characters whose GB2312 place follows another reading than the one ICU
// gives first (长 zhang in GB2312 order, chang in ICU, ...).
const std::set<std::string> kPolyphones = {
    "辟", "泊", "长", "匙", "脯", "蛤", "槛", "咯", "咳", "傀", "埔",
    "茄", "炔", "伺", "厦", "畜", "吁", "曾", "轧", "辗", "椎",
};

TEST(GetPinyinInitials, LevelOneCharactersAgreeWithIcu)
{
    std::ifstream in(std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/gb2312_level1_pinyin.txt");
    ASSERT_TRUE(in.is_open());
    std::string line;
    int checked = 0;
    int polyphones = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string code, character, reading;
        fields >> code >> character >> reading;
        ASSERT_FALSE(reading.empty()) << line;
        std::string expected(1, static_cast<char>(std::toupper(static_cast<unsigned char>(reading[0]))));
        if (kPolyphones.count(character)) {
            ++polyphones;
            EXPECT_NE(GetPinyinInitials(character), expected) << "not a polyphone after all: " << line;
            continue;
        }
        EXPECT_EQ(GetPinyinInitials(character), expected) << line;
        ++checked;
    }
    EXPECT_EQ(checked + polyphones, 3755);
    EXPECT_EQ(polyphones, static_cast<int>(kPolyphones.size()));
}

TEST(GetPinyinInitials, NamesAndSpecialCases)
{
    struct Case {
        const char* text;
        const char* initials;
    };
    const Case cases[] = {
        {"", ""},
        {"浦发银行", "PFYH"},      // 银行 reads yin hang
        {"重庆啤酒", "CQPJ"},
        {"西藏药业", "XZYY"},
        {"深发展Ａ", "SFZA"},      // full-width A and B become ASCII
        {"万科Ｂ", "WKB"},
        {"ST 中华*", "STZH"},      // blanks and '*' are left out
        {"abc123", "ABC123"},
        {"中华·科技", "ZHHKJ"},    // a symbol repeats the previous initial
        {"·中", "Z"},              // nothing before the first Chinese character
        {"中塍", "ZZ"},            // a level-2 character repeats the previous initial
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPinyinInitials(c.text), c.initials) << c.text;
}

TEST(GetPinyinInitials, CharactersOutsideGb2312AddNoInitial)
{
    // 丂 is GBK 0x8140: a lead byte below 0xA1 and an ASCII second byte '@',
    // which is then copied on its own.
    EXPECT_EQ(GetPinyinInitials("丂"), "@");
    // 亍 (0xD8A1) is a level-2 character with no Chinese character before it.
    EXPECT_EQ(GetPinyinInitials("亍"), "");
}

} // namespace
