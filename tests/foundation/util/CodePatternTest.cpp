#include "foundation/util/CodePattern.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchCodePattern, WildcardsOverTheCodeLength)
{
    struct Case {
        const char* pattern;
        const char* code;
        bool matches;
    };
    const Case cases[] = {
        {"60####", "600000", true},
        {"60####", "60000", true},     // shorter code: the rest of the pattern is not looked at
        {"60####", "6000000", false},  // longer than the pattern
        {"60####", "60A000", false},   // a letter where the pattern wants a digit
        {"60####", "610000", false},
        {"", "600000", false},
        {"", "", false},
        {"60####", "", true},
        {"**####", "SZ0001", true},
        {"@@####", "SH6000", true},
        {"@@####", "1H6000", false},
        {"##", "#1", true},            // '#' in the code matches a '#' in the pattern
        {"@", "@", true},
        {"3#*", "3X9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchCodePattern(c.pattern, c.code), c.matches) << c.pattern << " / " << c.code;
}

TEST(MarketCodes, TwoLettersLowByteFirst)
{
    const uint16_t sh = MakeMarketWord('S', 'H');
    EXPECT_EQ(sh, 0x4853);
    EXPECT_EQ(MarketWordToString(sh), "SH");
    EXPECT_EQ(MakeMarketCodeString(sh, "600000"), "SH600000");
    EXPECT_EQ(MarketWordToString(0), "");
    EXPECT_EQ(MarketWordToString(MakeMarketWord('Z', 0)), "Z");
}

} // namespace
