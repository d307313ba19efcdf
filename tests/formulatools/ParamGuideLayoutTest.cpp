// The parameter editor's layout on fixed metrics: a double-byte character
// 12 pixels wide, a single-byte one 6, boxes 40 + 16 pixels, lines 20 apart.

#include "formulatools/ParamGuideLayout.h"
#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

namespace {

SParamGuideMetrics FixedMetrics()
{
    SParamGuideMetrics m;
    m.editWidth = 40;
    m.editHeight = 18;
    m.spinWidth = 16;
    m.spinHeight = 20;
    m.lineHeight = 20;
    m.charWidth = 12;
    m.clientWidth = 200;
    m.clientHeight = 100;
    m.textWidth = [](const std::string& text) { return static_cast<int>(GbkLength(text)) * 6; };
    return m;
}

SParamGuideContent ThreeParams(const std::string& guide)
{
    SParamGuideContent c;
    c.guide = guide;
    c.count = 3;
    const char* names[] = {"短期", "长期", "M"};
    for (int i = 0; i < 3; ++i) {
        c.names[i] = names[i];
        c.minimum[i] = 1;
        c.maximum[i] = 100;
    }
    return c;
}

std::vector<int> PlacedBoxes(const SParamGuideLayout& l)
{
    std::vector<int> placed;
    for (int i = 0; i < kParamGuideMaxParams; ++i)
        if (l.boxes[i].placed)
            placed.push_back(i + 1);
    return placed;
}

std::string Chars(int n) { std::string s; for (int i = 0; i < n; ++i) s += "指"; return s; }

TEST(ParamGuideLayoutTest, WithoutParametersOnlyTheNoticeShows)
{
    SParamGuideContent c;
    const SParamGuideLayout l = LayoutParamGuide(c, FixedMetrics(), 0);
    ASSERT_EQ(l.texts.size(), 1u);
    EXPECT_EQ(l.texts[0].text, "本指标无参数需要设置");
    EXPECT_EQ(l.texts[0].x, 3);
    EXPECT_EQ(l.texts[0].y, 3);
    EXPECT_EQ(l.lineTotal, 1);
    EXPECT_TRUE(PlacedBoxes(l).empty());
}

TEST(ParamGuideLayoutTest, AnEmptyGuideGivesOneLinePerParameter)
{
    SParamGuideContent c = ThreeParams("");
    c.count = 2;
    c.minimum[1] = 1.5f;
    c.maximum[1] = 9.9f;
    const SParamGuideLayout l = LayoutParamGuide(c, FixedMetrics(), 0);
    ASSERT_EQ(l.texts.size(), 5u);
    EXPECT_EQ(l.texts[0].text, "请设置计算参数");
    // Name and colon from two character widths in, the box, then the range.
    EXPECT_EQ(l.texts[1].text, "短期: ");
    EXPECT_EQ(l.texts[1].x, 26);
    EXPECT_EQ(l.texts[1].y, 23);
    EXPECT_EQ(l.boxes[0].x, 26 + 36);
    EXPECT_EQ(l.boxes[0].y, 23);
    EXPECT_EQ(l.texts[2].text, "(1 - 100)");
    EXPECT_EQ(l.texts[2].x, 26 + 36 + 56 + 2);
    EXPECT_EQ(l.texts[4].text, "(1.5 - 9.9)");
    EXPECT_EQ(l.boxes[1].y, 43);
    EXPECT_EQ(l.lineTotal, 3);
}

// Names of different lengths: every box and range stands in the column right of the longest name.
TEST(ParamGuideLayoutTest, TheDefaultLinesLineTheirBoxesUp)
{
    SParamGuideContent c = ThreeParams("");
    const SParamGuideLayout l = LayoutParamGuide(c, FixedMetrics(), 0);
    ASSERT_EQ(l.texts.size(), 7u);
    EXPECT_EQ(l.texts[5].text, "M: ");
    EXPECT_EQ(l.texts[5].x, 26);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l.boxes[i].x, 26 + 36) << "parameter " << i + 1;
    EXPECT_EQ(l.texts[6].x, l.texts[2].x) << "the ranges too";
}

TEST(ParamGuideLayoutTest, MarkersPlaceTheBoxTheirNumberNames)
{
    struct Case {
        const char* name;
        std::string guide;
        std::vector<int> placed;
        int highest;
        int lineTotal;
        std::vector<std::string> firstLineTexts;
    } cases[] = {
        // 0 clamps to parameter 1; parameters 2 and 3 get their plain lines.
        {"Param#0", "周期Param#0日", {1, 2, 3}, 1, 3, {"周期", "日"}},
        // 99 clamps to the count; 1 and 2 get no box anywhere.
        {"Param#99", "取Param#99", {3}, 3, 1, {"取"}},
        // A letter: no box and the marker is gone; every parameter gets its line.
        {"letter", "前Param#x后", {1, 2, 3}, 0, 4, {"前", "x后"}},
        // Only parameter 2: parameter 1 has no box, parameter 3 its line.
        {"only 2", "用Param#2天", {2, 3}, 2, 2, {"用", "天"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SParamGuideLayout l = LayoutParamGuide(ThreeParams(c.guide), FixedMetrics(), 0);
        EXPECT_EQ(PlacedBoxes(l), c.placed);
        EXPECT_EQ(l.highestPlaced, c.highest);
        EXPECT_EQ(l.lineTotal, c.lineTotal);
        std::vector<std::string> first;
        for (const SParamGuideText& t : l.texts)
            if (t.line == 0)
                first.push_back(t.text);
        EXPECT_EQ(first, c.firstLineTexts);
    }
    // The box sits in the running text: after "周期" (two characters), the text after the box.
    const SParamGuideLayout l = LayoutParamGuide(ThreeParams("周期Param#0日"), FixedMetrics(), 0);
    EXPECT_EQ(l.boxes[0].x, 3 + 24);
    EXPECT_EQ(l.boxes[0].y, 3);
    EXPECT_EQ(l.texts[1].x, 3 + 24 + 56);
}

TEST(ParamGuideLayoutTest, LongLinesWrapWithoutSplittingACharacter)
{
    // 32 bytes fit the first line: "a" and 15 characters take 31, the 16th would straddle.
    const SParamGuideLayout l = LayoutParamGuide(ThreeParams("a" + Chars(20) + "Param#1"), FixedMetrics(), 0);
    ASSERT_GE(l.texts.size(), 2u);
    EXPECT_EQ(l.texts[0].text, "a" + Chars(15));
    EXPECT_EQ(l.texts[1].text, Chars(5));
    EXPECT_EQ(l.texts[1].x, 3);
    EXPECT_EQ(l.texts[1].y, 23);
    // The box after the wrapped text stays on the second line.
    EXPECT_EQ(l.boxes[0].x, 3 + 60);
    EXPECT_EQ(l.boxes[0].y, 23);
}

TEST(ParamGuideLayoutTest, ABoxThatDoesNotFitStartsTheNextLine)
{
    const SParamGuideLayout l = LayoutParamGuide(ThreeParams(Chars(15) + "Param#1"), FixedMetrics(), 0);
    EXPECT_EQ(l.boxes[0].x, 3);
    EXPECT_EQ(l.boxes[0].y, 23);
    EXPECT_EQ(l.boxes[0].line, 1);
}

TEST(ParamGuideLayoutTest, LinesAboveTheFirstVisibleOneTakeNoRoomAndHideTheirBoxes)
{
    const SParamGuideContent c = ThreeParams("");
    const SParamGuideLayout top = LayoutParamGuide(c, FixedMetrics(), 0);
    const SParamGuideLayout scrolled = LayoutParamGuide(c, FixedMetrics(), 2);
    EXPECT_EQ(scrolled.lineTotal, top.lineTotal);
    EXPECT_FALSE(scrolled.boxes[0].visible);
    EXPECT_TRUE(scrolled.boxes[1].visible);
    EXPECT_EQ(scrolled.boxes[1].y, 3);
    for (const SParamGuideText& t : scrolled.texts)
        EXPECT_GE(t.line, 2);
}

TEST(ParamGuideLayoutTest, ValuesAndRangesReadAsTheUserWritesThem)
{
    EXPECT_EQ(ParamValueText(5.0f), "5");
    EXPECT_EQ(ParamValueText(2.5f), "2.5");
    EXPECT_EQ(ParamValueText(-3.0f), "-3");
    EXPECT_EQ(ParamRangeText(1, 100), "(1 - 100)");
    EXPECT_EQ(ParamRangeText(1.5f, 9.9f), "(1.5 - 9.9)");
}

} // namespace
