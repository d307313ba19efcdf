/*
 * Checks which candidates are gathered for a first typed character, how they are captioned and
 * ordered, and how further typing narrows them. Tests of gathering go through m.Captions, which
 * builds a fresh CKeyboardCandidates for one character under a mask and returns the captions of
 * its items. Tests of narrowing keep one object, call ShowFor repeatedly and read the shown rows.
 * The sources hold a pointer into the KeyboardMarket, so the market is declared first and outlives
 * the candidates. Expected lists depend on the order in which the fixture adds its securities.
 */
#include "tests/shell/keyboard/KeyboardFixture.h"

#include "shell/keyboard/NumberedEntries.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Captions = std::vector<std::string>;

// Clamping n keeps the end iterator inside the vector: a list shorter than n comes back whole, and
// the comparison then fails with both lists printed.
Captions Prefix(const Captions& all, size_t n) { return Captions(all.begin(), all.begin() + std::min(n, all.size())); }

TEST(KeyboardCandidates, SixListsCycleQuickListRankingsThenSecurities)
{
    KeyboardMarket m;
    const Captions chart = m.Captions('6', kKeyboardMaskChart);
    const Captions expected = {
        "6  日线", "6  深证基金", "61  沪A涨幅排名", "62  沪B涨幅排名", "63  深A股涨幅排名", "64  深B股涨幅排名",
        "65  A股涨幅排名", "66  B股涨幅排名", "67  基金涨幅排名", "68  创业板涨幅排名", "69  中小企业涨幅排名",
        // Shenzhen codes found by their first digit after the zeros, above the
        // direct finds, in reverse order of the list.
        "000063.SZ  中兴通讯", "000651.SZ  格力电器",
        "600000.SH  浦发银行", "600036.SH  招商银行", "601006.SH  大秦铁路"};
    EXPECT_EQ(chart, expected);

    // A quote list has no cycle entries.
    const Captions list = m.Captions('6', kKeyboardMaskQuoteList);
    EXPECT_EQ(Prefix(list, 2), (Captions{"6  深证基金", "61  沪A涨幅排名"}));
    // The one caption fewer is "6  日线": 16 under the chart mask, 15 here.
    EXPECT_EQ(list.size(), chart.size() - 1);
}

TEST(KeyboardCandidates, ZeroListsTheTickCycleThenTheNumberedChartCommands)
{
    KeyboardMarket m;
    const Captions chart = m.Captions('0', kKeyboardMaskChart);
    // Thirteen rows are ten numbered commands (there is no 07) and three securities. The three
    // stand in reverse order of the fixture: 601006 was added last, 600000 first.
    EXPECT_EQ(Prefix(chart, 13),
              (Captions{"0  分笔成交", "00  多图同列", "01  分笔成交", "02  分价表", "03  上证指数", "04  深证成指",
                        "05  切换实时/日线", "06  自选股", "08  周期切换", "09  隐藏画线",
                        // codes beginning with 6 found by their fourth character
                        "601006.SH  大秦铁路", "600036.SH  招商银行", "600000.SH  浦发银行"}));
    // Then the direct finds, shares before indexes.
    EXPECT_EQ(chart.back(), "000001.SH  上证指数");

    const Captions list = m.Captions('0', kKeyboardMaskQuoteList);
    // Only 03, 04 and 06 remain of the numbered commands, so the first security moves up to the
    // fourth row.
    EXPECT_EQ(Prefix(list, 4), (Captions{"03  上证指数", "04  深证成指", "06  自选股", "601006.SH  大秦铁路"}));
}

TEST(KeyboardCandidates, OtherNumberedGroupsAndStylesStandInAscendingOrder)
{
    KeyboardMarket m;
    // With no securities only numbered entries and styles can answer, which lets each case state
    // its complete list.
    m.sources.securities = nullptr;
    // Typed letters match in either case: 't' and 'm' find upper-case captions just as 'K' does.
    // The comparison is on exact order, so under '1' the entry 16 must come before 10.
    struct Case {
        char32_t typed;
        uint32_t mask;
        Captions expected;
    } cases[] = {
        {'3', kKeyboardMaskQuoteList,
         {"3  深证A股", "30  涨幅排名", "31  涨速排名", "32  量比排名", "33  成交额排名", "34  换手率排名"}},
        {'8', kKeyboardMaskRanking,
         {"8  沪深B股", "81  上证A股综合排名", "82  上证B股综合排名", "83  深证A股综合排名", "84  深证B股综合排名", "85  A股综合排名",
          "86  B股综合排名", "87  基金综合排名", "88  创业板综合排名", "89  中小企业综合排名"}},
        {'1', kKeyboardMaskChart, {"1  1分钟", "1  上证A股", "16  信息地雷", "10  基本资料"}},
        {'t', kKeyboardMaskChart, {"TOW  宝塔线", "TPO  市场轮廓图"}},
        {'K', kKeyboardMaskChart, {"K  蜡烛图(空心)", "K  蜡烛图(实心)"}},
        {'m', kKeyboardMaskChart, {"M  多分钟(可带数量)"}},
        {'D', kKeyboardMaskChart, {"D  多日(可带数量)"}},
        {'R', kKeyboardMaskChart, {"R  实时"}},
        {'9', kKeyboardMaskChart, {"9  年线", "99  全屏显示"}},
        {'9', kKeyboardMaskQuoteList, {"99  全屏显示"}},
        {'9', kKeyboardMaskSecurityPicker, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.Captions(c.typed, c.mask), c.expected) << static_cast<char>(c.typed);

    // Captions reads the sources anew on each call, so the changed flag takes effect at once: the
    // same number 99 now carries the caption for leaving full screen.
    m.sources.fullScreen = true;
    EXPECT_EQ(m.Captions('9', kKeyboardMaskQuoteList), Captions{"99  退出全屏"});
}

TEST(KeyboardCandidates, DigitsFindCodesAfterLeadingZerosAndByTheFourthCharacter)
{
    KeyboardMarket m;
    // The fixture's Shanghai shares all begin with 6, so a code beginning with 9 is added here.
    m.list.AddSecurity("SH900901", "云赛B股");
    struct Case {
        char32_t typed;
        const char* found;
        bool found_at_all;
    } cases[] = {
        {'1', "000001.SZ  平安银行", true},  // SZ 000001 by its '1'
        {'2', "002594.SZ  比亚迪", true},    // SZ 002594 by its '2'
        {'5', "000651.SZ  格力电器", false}, // the fifth character does not count
        {'0', "600036.SH  招商银行", true},  // SH 600036 by its fourth character
        {'0', "900901.SH  云赛B股", false},  // a Shanghai code not beginning with 6
        {'3', "300750.SZ  宁德时代", true},  // a direct find
        {'1', "601006.SH  大秦铁路", false}, // its third character is '1', its fourth '0'
    };
    for (const Case& c : cases) {
        const Captions got = m.Captions(c.typed, KBMODE_SECURITIES);
        // Counting, where a plain search would do for presence, also makes a security listed twice
        // fail.
        EXPECT_EQ(std::count(got.begin(), got.end(), c.found), c.found_at_all ? 1 : 0)
            << static_cast<char>(c.typed) << " " << c.found;
    }
    // Shortened finds stand above the direct ones.
    const Captions twos = m.Captions('2', KBMODE_SECURITIES);
    // Neither code begins with '2', so both are shortened finds. 002594 was added after 000002 and
    // so comes first.
    EXPECT_EQ(Prefix(twos, 2), (Captions{"002594.SZ  比亚迪", "000002.SZ  万科A"}));
}

TEST(KeyboardCandidates, LettersFindPinyinWithTheNamePaddedToTheMarketsNameLength)
{
    KeyboardMarket m;
    EXPECT_EQ(m.Captions('p', KBMODE_SECURITIES), (Captions{"PFYH  浦发银行(600000.SH)", "PAYH  平安银行(000001.SZ)"}));
    // 万科A is five bytes: padded to eight.
    EXPECT_EQ(m.Captions('W', KBMODE_SECURITIES), (Captions{"WKA  万科A   (000002.SZ)"}));
    // Indexes come after the shares.
    EXPECT_EQ(m.Captions('S', KBMODE_SECURITIES), (Captions{"SZZS  上证指数(000001.SH)", "SZCZ  深证成指(399001.SZ)"}));
}

TEST(KeyboardCandidates, ChineseFirstCharacterFindsSecuritiesByName)
{
    KeyboardMarket m;
    CKeyboardCandidates k(m.sources, kKeyboardMaskChart);
    k.ShowFor("浦发", false);
    ASSERT_EQ(k.GetShownCount(), 1u);
    EXPECT_EQ(k.GetShownItem(0)->caption, "600000.SH  浦发银行");
    // The target carries the security's address as an integer. Comparing it with FindSecurity
    // shows that the item refers to the list's own object. The lookup key puts the market first,
    // the caption puts it last.
    EXPECT_EQ(reinterpret_cast<CSecurities*>(k.GetShownItem(0)->target), m.list.FindSecurity("SH600000"));
    // This character stands third in all three names, so a name is found by a character at any
    // position, not just its first.
    k.ShowFor("银", false);
    EXPECT_EQ(k.GetShownCount(), 3u); // 浦发银行, 招商银行, 平安银行
}

TEST(KeyboardCandidates, TypingNarrowsWithoutGatheringAgain)
{
    KeyboardMarket m;
    CKeyboardCandidates k(m.sources, kKeyboardMaskChart);
    k.ShowFor("6", true);
    const size_t all = k.GetShownCount();
    // For a single character every gathered candidate is shown, so this count also serves below as
    // the size of the full set.
    EXPECT_EQ(all, k.Items().size());
    auto shown = [&] {
        Captions out;
        for (size_t r = 0; r < k.GetShownCount(); ++r)
            out.push_back(k.GetShownItem(r)->caption);
        return out;
    };
    k.ShowFor("60", false);
    // 000063 and 000651 drop out because "60" occurs in neither.
    EXPECT_EQ(shown(), (Captions{"600000.SH  浦发银行", "600036.SH  招商银行", "601006.SH  大秦铁路"}));
    k.ShowFor("61", false);
    EXPECT_EQ(shown(), (Captions{"61  沪A涨幅排名"}));
    // Securities stay while the text occurs anywhere: market or name.
    k.ShowFor("6", false);
    // The digit and the name are both in the captions, but with the market between them. The text
    // must occur as one unbroken run.
    k.ShowFor("6银行", false);
    EXPECT_TRUE(shown().empty());
    // Going back to the first character brings all rows back: narrowing hides candidates and does
    // not discard them.
    k.ShowFor("6", false);
    EXPECT_EQ(k.GetShownCount(), all);
    k.ShowFor("6.SZ", false);
    EXPECT_TRUE(shown().empty()); // "6.SZ" is in no caption
    k.ShowFor("651", false);
    EXPECT_EQ(shown(), (Captions{"000651.SZ  格力电器"}));
    // The same candidates throughout: none were gathered again.
    EXPECT_EQ(k.Items().size(), all);
}

TEST(KeyboardCandidates, AnotherFirstCharacterGathersItsOwnCandidates)
{
    KeyboardMarket m;
    CKeyboardCandidates k(m.sources, kKeyboardMaskChart);
    k.ShowFor("6", true);
    k.ShowFor("3", false);
    // The candidates for '6' cannot serve a text beginning with '3', so the set is replaced and
    // BuiltFor reports the new character.
    EXPECT_EQ(k.BuiltFor(), U'3');
    ASSERT_GE(k.GetShownCount(), 1u);
    EXPECT_EQ(k.GetShownItem(0)->caption, "3  15分钟");
    // Case does not count as another character.
    k.ShowFor("t", false);
    k.ShowFor("T", false);
    EXPECT_EQ(k.BuiltFor(), U't');
}

TEST(KeyboardCandidates, DescriptionsAlignInOneColumn)
{
    KeyboardMarket m;
    CKeyboardCandidates k(m.sources, kKeyboardMaskChart);
    k.ShowFor("6", true);
    // Nine is six digits, the dot and two market letters, the widest left part. "6" is therefore
    // padded by eight spaces before the usual two.
    EXPECT_EQ(k.GetAlignColumn(), 9u); // "600000.SH"
    EXPECT_EQ(k.GetShownCaption(0), "6          日线");
    EXPECT_EQ(k.GetShownCaption(2), "61         沪A涨幅排名");
    EXPECT_EQ(k.GetShownCaption(k.GetShownCount() - 1), "601006.SH  大秦铁路");
    // A row equal to the count is one past the end; it yields an empty caption and a null item.
    EXPECT_EQ(k.GetShownCaption(k.GetShownCount()), "");
    EXPECT_EQ(k.GetShownItem(k.GetShownCount()), nullptr);
}

TEST(KeyboardCandidates, NothingForANonMatchingCharacter)
{
    KeyboardMarket m;
    CKeyboardCandidates k(m.sources, KBMODE_SECURITIES);
    k.ShowFor("#", false);
    EXPECT_TRUE(k.IsEmpty());
    EXPECT_EQ(k.GetShownCount(), 0u);
    k.ShowFor("", false);
    EXPECT_EQ(k.GetShownCount(), 0u);
}

TEST(KeyboardCandidates, FirstCodePointOfUtf8)
{
    EXPECT_EQ(FirstCodePoint(""), 0u);
    EXPECT_EQ(FirstCodePoint("6"), U'6');
    EXPECT_EQ(FirstCodePoint("浦发"), U'浦');
    // 0xE6 starts a three-byte sequence whose other two bytes are absent, so the byte's own value
    // is returned.
    EXPECT_EQ(FirstCodePoint("\xE6"), 0xE6u); // cut short
}

} // namespace
