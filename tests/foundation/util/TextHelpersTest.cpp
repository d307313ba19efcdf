/*
 * Pins down what the text helpers return at their edges: character classes, number syntax,
 * trimming, splitting, joining and picking one field. Each test stands alone, as a table of cases
 * or a short run of calls. Output arguments often start as "stale", so a helper that appended
 * instead of replacing would fail. The test that can raise a message box sets up
 * ScriptedMessageBoxes before the call and reads the recorded texts afterwards.
 */
#include "foundation/util/TextHelpers.h"

#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(CharacterTests, HexDigitsAndAlphanumerics)
{
    EXPECT_EQ(HexCharValue('7'), 7);
    EXPECT_EQ(HexCharValue('b'), 11);
    EXPECT_EQ(HexCharValue('F'), 15);
    // A character that is no hex digit gives 0, the same as '0' would, so the value alone cannot
    // show bad input; IsHexChar tells the two apart.
    EXPECT_EQ(HexCharValue('g'), 0);
    EXPECT_TRUE(IsHexChar('9', false));
    // The second argument decides whether letters count: 'a' is refused with false and accepted
    // with true.
    EXPECT_FALSE(IsHexChar('a', false));
    EXPECT_TRUE(IsHexChar('a', true));
    EXPECT_FALSE(IsHexChar('G', true));
    EXPECT_TRUE(IsAlphaNumericString("SH600000"));
    EXPECT_FALSE(IsAlphaNumericString(""));
    EXPECT_FALSE(IsAlphaNumericString("60 0000"));
    EXPECT_FALSE(IsAlphaNumericString("浦发"));
}

TEST(IsNumberString, IntegersAndDecimals)
{
    struct Case {
        const char* text;
        bool integer;
        bool decimal;
    };
    // A digit must come before the point but none need follow it: "12." passes as a decimal, ".5"
    // and "-.5" do not. One sign is allowed and needs a digit after it, and a leading blank is not
    // skipped.
    const Case cases[] = {
        {"", false, false},     {"123", true, true},    {"-12", true, true},  {"+7", true, true},
        {"-12.5", false, true}, {"-", false, false},    {"+", false, false},  {"-.5", false, false},
        {".5", false, false},   {"12.", false, true},   {"1.2.3", false, false}, {"12a", false, false},
        {" 12", false, false},  {"0", true, true},      {"--1", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNumberString(c.text, false), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(IsNumberString(c.text, true), c.decimal) << '"' << c.text << '"';
    }
}

TEST(CheckTextNotEmpty, TrimsAndReportsEmptyTexts)
{
    ScriptedMessageBoxes boxes;
    std::string text = "  名称 \t";
    EXPECT_TRUE(CheckTextNotEmpty(text, "请输入名称"));
    EXPECT_EQ(text, "名称");
    EXPECT_TRUE(boxes.Texts().empty());

    bool focused = false;
    std::string blank = " \r\n ";
    // The text is trimmed in place even when the check fails, so blank ends up empty. The callback
    // runs on this path, which lets a caller put the focus back on the input.
    EXPECT_FALSE(CheckTextNotEmpty(blank, "请输入名称", [&] { focused = true; }));
    EXPECT_EQ(blank, "");
    EXPECT_TRUE(focused);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "请输入名称");
}

TEST(SplitString, KeepsInnerEmptyFieldsButNoTrailingOne)
{
    struct Case {
        const char* text;
        const char* separator;
        Fields fields;
    };
    // A separator at the end closes the last field and opens no empty one, while one at the start
    // does give an empty first field. With an empty separator the whole text is a single field.
    const Case cases[] = {
        {"a;;b;", ";", {"a", "", "b"}},
        {"a;b", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {"", ";", {}},
        {"abc", ";", {"abc"}},
        {"x<>y<><>z", "<>", {"x", "y", "", "z"}},
        {"浦发;银行", ";", {"浦发", "银行"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        Fields out = {"stale"};
        SplitString(c.text, out, c.separator);
        EXPECT_EQ(out, c.fields) << '"' << c.text << '"';
    }
}

TEST(SplitStringEx, ImpliedTrailingSeparatorAndSkipFlag)
{
    Fields out = {"stale"};
    SplitStringEx(out, "a;;b", ";", false);
    EXPECT_EQ(out, (Fields{"a", "", "b"}));
    SplitStringEx(out, "a;;b;", ";", false);
    EXPECT_EQ(out, (Fields{"a", "", "b"}));
    SplitStringEx(out, ";a;;b;;", ";", true);
    EXPECT_EQ(out, (Fields{"a", "b"}));
    SplitStringEx(out, "", ";", false);
    EXPECT_TRUE(out.empty());
    // An empty separator gives no fields here, whereas SplitString returns the whole text as one.
    SplitStringEx(out, "abc", "", false);
    EXPECT_TRUE(out.empty());
    SplitStringEx(out, "精简模式;标准模式;至尊模式;", ";", true);
    EXPECT_EQ(out.size(), 3u);
}

TEST(JoinStringArray, EveryItemFollowedByTheSeparator)
{
    std::string joined = "stale";
    JoinStringArray(joined, {"a", "b"}, ";");
    // The trailing separator does no harm on the way back: SplitString turns "a;b;" into just "a"
    // and "b".
    EXPECT_EQ(joined, "a;b;");
    JoinStringArray(joined, {}, ";");
    EXPECT_EQ(joined, "");
}

TEST(GetSplitField, PicksAFieldOfAPackedText)
{
    const std::string packed = std::string("one") + kSplitFieldSeparator + "two" + kSplitFieldSeparator + "three";
    Fields fields;
    std::string field = "stale";
    EXPECT_TRUE(GetSplitField(1, field, packed, fields));
    EXPECT_EQ(field, "two");
    EXPECT_EQ(fields.size(), 3u);
    // Three fields make 0 to 2 the valid indexes; a miss also clears the old "two" from field.
    EXPECT_FALSE(GetSplitField(3, field, packed, fields));
    EXPECT_EQ(field, "");
    EXPECT_FALSE(GetSplitField(-1, field, packed, fields));
    EXPECT_FALSE(GetSplitField(0, field, "", fields));
    EXPECT_EQ(field, "");
}

TEST(StripParensAndBackslash, RemovesOnlyThoseCharacters)
{
    EXPECT_EQ(StripParensAndBackslash("MA(C,5)\\x"), "MAC,5x");
    EXPECT_EQ(StripParensAndBackslash("plain"), "plain");
}

} // namespace
