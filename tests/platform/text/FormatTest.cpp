/*
 * Checks the printf-style formatter and the string helpers on fixed examples: formatted text,
 * number text that keeps its dot whatever the process locale, and ASCII-only case folding,
 * trimming, replacing and splitting.
 */
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <clocale>
#include <gtest/gtest.h>

TEST(Format, PrintfSemantics)
{
    // The double nearest to 1.005 lies just below it, so two decimals give 1.00 and not 1.01.
    EXPECT_EQ(Format("%d-%s-%.2f", 5, "x", 1.005), "5-x-1.00");
    EXPECT_EQ(Format("%4d-%02d", 2026, 3), "2026-03");
    std::string longText(1000, 'z');
    EXPECT_EQ(Format("%s!", longText.c_str()).size(), 1001u);
}

TEST(Format, DecimalPointStaysADotUnderAnyLocale)
{
    // A comma locale may be missing on the machine; the test then checks the C path only.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned text, so it is copied before the switch.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(Format("%.3f", 2.5), "2.500");
    EXPECT_DOUBLE_EQ(ParseDouble("3.25"), 3.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(StringUtil, CaseFoldingIsAsciiOnly)
{
    EXPECT_TRUE(EqualsNoCase("Day.DAT", "day.dat"));
    EXPECT_FALSE(EqualsNoCase("Ä", "ä"));
    EXPECT_EQ(ToUpperAscii("sh600000浦"), "SH600000浦");
    EXPECT_EQ(Trim("  a b \r\n"), "a b");
    std::string s = "a..b..c";
    EXPECT_EQ(ReplaceAll(s, "..", "."), 2);
    EXPECT_EQ(s, "a.b.c");
    auto parts = SplitOn("a,,b", ',');
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1], "");
}
