// The rules under the dialogs and pickers: period lists, confirmation
// masks, the input box's checks, pen items, colour tables, the header
// gradient and which markets may be picked.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "controls/ColourPickerTables.h"
#include "controls/ConfirmButtons.h"
#include "controls/CycleList.h"
#include "controls/HeaderGradient.h"
#include "controls/MarketSelection.h"
#include "controls/PenTables.h"
#include "controls/TextInputCheck.h"

namespace {

// Checks plain functions and tables with no window or application object, mostly by running rows
// of inputs with their expected results. Period codes come from a mask or a range and are turned
// into captions by this helper, so that tests can compare what a user reads. The input tests pass
// a rule set and in-out strings to one check function and look at both its verdict and what it did
// to the strings. The picker, palette and gradient tests pin down layout arithmetic, so a change
// to a cell size or table order shows up here.
std::vector<std::string> Captions(const std::vector<uint16_t>& codes)
{
    std::vector<std::string> out;
    for (uint16_t c : codes)
        out.push_back(CycleCaption(c));
    return out;
}

TEST(CycleList, AMaskOfNothingOffersTheFifteenPeriodsButNeverMultiDay)
{
    const std::vector<uint16_t> codes = CycleCodesExceptMask(0);
    ASSERT_EQ(codes.size(), 15u);
    // Index 0 holds code 1, so the codes run from 1 to 15 in order. Multi-day is code 16, which a
    // 16-bit mask has no bit for.
    for (uint16_t i = 0; i < 15; ++i)
        EXPECT_EQ(codes[i], i + 1);
    const std::vector<std::string> captions = Captions(codes);
    EXPECT_EQ(captions.front(), "实时");
    EXPECT_EQ(captions.back(), "多分钟");
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "多日"), 0);
}

TEST(CycleList, MaskBitsLeaveOutTheirPeriods)
{
    struct Case {
        uint16_t mask;
        std::vector<uint16_t> missing;
    };
    // Bit n leaves out code n. 0xFFFE sets bits 1 to 15 and so leaves an empty list.
    const Case cases[] = {
        {(1u << 1) | (1u << 2), {1, 2}},
        {1u << 8, {8}},
        {0x0001, {}}, // bit 0 names no period
        {0xFFFE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const std::vector<uint16_t> codes = CycleCodesExceptMask(c.mask);
        EXPECT_EQ(codes.size(), 15 - c.missing.size());
        for (uint16_t m : c.missing)
            EXPECT_EQ(std::count(codes.begin(), codes.end(), m), 0);
    }
    // Mask 6 is bits 1 and 2, so the list now starts with code 3.
    EXPECT_EQ(Captions(CycleCodesExceptMask(6))[0], "1分钟");
}

TEST(CycleList, ARangeListsKnownPeriodsOnly)
{
    // Both ends belong to the range, and unlike the mask form it can give code 16. Codes past 16
    // are dropped, so 15 to 20 gives two entries, and a range whose start is above its end gives
    // none.
    EXPECT_EQ(CycleCodesInRange(1, 16).size(), 16u);
    EXPECT_EQ(CycleCodesInRange(8, 10), (std::vector<uint16_t>{8, 9, 10}));
    EXPECT_EQ(CycleCodesInRange(15, 20), (std::vector<uint16_t>{15, 16}));
    EXPECT_TRUE(CycleCodesInRange(9, 8).empty());
    EXPECT_EQ(CycleCaption(16), "多日");
    EXPECT_EQ(CycleCaption(0), "");
}

TEST(ConfirmButtons, TheMaskShowsItsButtons)
{
    struct Case {
        uint32_t mask;
        bool yesToAll, yes, no, cancel;
    };
    // 20 is 16 + 4 and shows Yes and Cancel; 8 shows No alone. A mask of 0 hides all four buttons.
    const Case cases[] = {
        {CONFIRM_DEFAULT_MASK, true, true, true, true},
        {20, false, true, false, true},
        {8, false, false, true, false},
        {0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(ConfirmButtonShown(c.mask, CONFIRM_YES_TO_ALL), c.yesToAll);
        EXPECT_EQ(ConfirmButtonShown(c.mask, CONFIRM_YES), c.yes);
        EXPECT_EQ(ConfirmButtonShown(c.mask, CONFIRM_NO), c.no);
        EXPECT_EQ(ConfirmButtonShown(c.mask, CONFIRM_CANCEL), c.cancel);
    }
}

// A stand-in for the shell's rules: "old:<text>" is the old form of <text>,
// "new:<text>" the salted one.
SStartupPasswordRules FakeRules()
{
    SStartupPasswordRules rules;
    rules.matches = [](const std::string& typed, const std::string& stored) {
        // Letter case counts in this comparison, and an empty stored string matches nothing
        // because a prefix is always required.
        return stored == "old:" + typed || stored == "new:" + typed;
    };
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    rules.isOldForm = [](const std::string& stored) { return stored.rfind("old:", 0) == 0; };
    rules.makeStoredForm = [](const std::string& typed) { return "new:" + typed; };
    return rules;
}

TEST(TextInputCheck, TheChecksRunInOrderAndTheFirstFailureSpeaks)
{
    struct Case {
        const char* name;
        STextInputRules rules;
        std::string value;
        std::string password;
        bool accepted;
        std::string message;
        // The control that should get the focus after a failure, or 0 when the input is accepted.
        unsigned focus;
    };
    STextInputRules plain;
    STextInputRules masked;
    // With this flag the password is the field that must not be blank. The first two cases fill
    // the other field to show that it does not help.
    masked.passwordEdit = true;
    STextInputRules numeric;
    numeric.numeric = true;
    STextInputRules toFloatMax = numeric;
    toFloatMax.range = true;
    toFloatMax.minimum = 0;
    // The message prints this limit as 3.402823466e+38F, suffix included, so the expected text
    // must keep the F.
    toFloatMax.maximum = FLT_MAX;
    STextInputRules closed = numeric;
    closed.range = true;
    // -2.5 and 10.25 are exact in binary floating point, so the cases that hit the limits show
    // that both ends are accepted, without rounding getting in the way.
    closed.minimum = -2.5f;
    closed.maximum = 10.25f;
    STextInputRules rangeOnly = plain; // without the numeric flag the range is not checked
    rangeOnly.range = true;
    rangeOnly.maximum = 1;
    STextInputRules fromFloatMin = numeric;
    fromFloatMin.range = true;
    // FLT_MIN is the smallest positive normal float, not the most negative one, so 0 lies below
    // this range.
    fromFloatMin.minimum = FLT_MIN;
    fromFloatMin.maximum = 1;
    const Case cases[] = {
        {"empty plain", plain, "   ", "x", false, "请输入内容", IDC_TEXTINPUT_VALUE},
        {"empty masked", masked, "x", "  ", false, "请输入内容", IDC_TEXTINPUT_PASSWORD},
        {"any text", plain, " 沪深 ", "", true, "", 0},
        {"exponent", numeric, "1e5", "", false, "请输入数字", IDC_TEXTINPUT_VALUE},
        {"two points", numeric, "1.2.3", "", false, "请输入数字", IDC_TEXTINPUT_VALUE},
        {"signed decimal", numeric, "-1.5", "", true, "", 0},
        {"below zero to float max", toFloatMax, "-1", "", false, "请输入0至3.402823466e+38F之间的值",
         IDC_TEXTINPUT_VALUE},
        {"minimum", closed, "-2.5", "", true, "", 0},
        {"maximum", closed, "10.25", "", true, "", 0},
        {"above", closed, "10.26", "", false, "请输入-2.5至10.25之间的值", IDC_TEXTINPUT_VALUE},
        {"range without numeric", rangeOnly, "99", "", true, "", 0},
        {"float min shown", fromFloatMin, "0", "", false, "请输入1.175494351e-38F至1之间的值", IDC_TEXTINPUT_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CheckTextInput changes its string arguments, so each case works on copies.
        std::string value = c.value, password = c.password, stored;
        const STextInputVerdict v = CheckTextInput(c.rules, value, password, stored, nullptr);
        EXPECT_EQ(v.accepted, c.accepted);
        EXPECT_EQ(v.message, c.message);
        EXPECT_EQ(v.focusId, c.focus);
    }
    // Both strings are trimmed in place, even the password that the plain rules do not ask for.
    // The blank inside the password stays.
    std::string value = "  12  ", password = " 密 码 ", stored;
    CheckTextInput(plain, value, password, stored, nullptr);
    EXPECT_EQ(value, "12");
    EXPECT_EQ(password, "密 码");
}

TEST(TextInputCheck, TheStartupPasswordMustMatchAndAnOldFormIsReplacedOnce)
{
    STextInputRules rules;
    // The typed text is in the password field here. Without this flag the empty value would
    // already fail as missing input.
    rules.passwordEdit = true;
    rules.startupPassword = true;
    const SStartupPasswordRules fake = FakeRules();
    struct Case {
        std::string stored;
        std::string typed;
        bool accepted;
        std::string storedAfter;
    };
    const Case cases[] = {
        {"old:Secret", "Secret", true, "new:Secret"},
        {"old:Secret", "secret", false, "old:Secret"}, // letter case counts
        {"new:Secret", "Secret", true, "new:Secret"},  // the new form stays
        {"new:Secret", "SECRET", false, "new:Secret"},
        {"", "anything", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.typed);
        std::string value, password = c.typed, stored = c.stored;
        // stored goes in and comes out: a match against the old form replaces it with the new
        // form, and a failed match leaves it as it was. The caller has to save the changed string.
        const STextInputVerdict v = CheckTextInput(rules, value, password, stored, &fake);
        EXPECT_EQ(v.accepted, c.accepted);
        EXPECT_EQ(v.message, c.accepted ? "" : "启动密码错误");
        EXPECT_EQ(stored, c.storedAfter);
    }
    // Without rules no password is accepted.
    std::string value, password = "Secret", stored = "old:Secret";
    EXPECT_FALSE(CheckTextInput(rules, value, password, stored, nullptr).accepted);
}

TEST(PenTables, WidthsAndStylesWithTheirValues)
{
    const auto& widths = PenThickItems();
    ASSERT_EQ(widths.size(), 10u);
    EXPECT_EQ(widths.front().text, "1");
    EXPECT_EQ(widths.back().text, "10");
    EXPECT_EQ(widths.back().value, 10);
    const auto& styles = PenStyleItems();
    ASSERT_EQ(styles.size(), 5u);
    const char* names[] = {"SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(styles[i].text, names[i]);
        // The values equal the indices and follow GDI's pen styles, from PS_SOLID 0 to
        // PS_DASHDOTDOT 4, so the order of the table matters.
        EXPECT_EQ(styles[i].value, i);
    }
    // FindPenItem searches by value and returns an index, or -1 when no item has that value.
    // Widths start at 1, so looking for 0 fails.
    EXPECT_EQ(FindPenItem(styles, 4), 4);
    EXPECT_EQ(FindPenItem(styles, 5), -1);
    EXPECT_EQ(FindPenItem(widths, 0), -1);
}

TEST(ColourPickerTables, TheFortyColoursAndWhereTheyAre)
{
    // The arguments are row and column, in five rows of eight. Row 5 is past the end and gives
    // CLR_INVALID.
    EXPECT_EQ(PickerColour(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PickerColour(1, 1), RGB(0xFF, 0x66, 0x00));
    EXPECT_EQ(PickerColour(4, 7), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(PickerColour(5, 0), CLR_INVALID);
    // A found colour is returned as row * 8 + column, so row 2, column 5 is 21.
    EXPECT_EQ(FindPickerColour(RGB(0x33, 0x66, 0xFF)), 2 * 8 + 5);
    // #008080 stands twice; the first is found.
    EXPECT_EQ(FindPickerColour(RGB(0x00, 0x80, 0x80)), 1 * 8 + 4);
    EXPECT_EQ(FindPickerColour(RGB(1, 2, 3)), -1);

    struct Case {
        int x, y;
        SPickerHit hit;
    };
    const int w = kPickerWidth, h = kPickerHeight;
    // Cells are 18 pixels wide and high after a margin of 2. Point (133, 79) gives (133 - 2) / 18
    // = 7 and (79 - 2) / 18 = 4, so column 7, row 4. The cells end at x 146 and y 92, and an empty
    // hit means that nothing is there.
    const Case cases[] = {
        {1, 50, {}},                                  // the margin
        {4, 4, {PickerHitKind::Cell, 0, 0}},
        {2 + 18 * 7 + 5, 2 + 18 * 4 + 5, {PickerHitKind::Cell, 4, 7}},
        {150, 50, {}},                                // right of the last column
        {50, 95, {}},                                 // below the last row
        {50, 100, {PickerHitKind::Custom, -1, -1}},
        {50, h - 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_TRUE(PickerHitTest(c.x, c.y, w, h) == c.hit);
    }
}

TEST(ColourPickerTables, ThePaletteHasTwelveGreysAndTheWebColours)
{
    // The arguments are column and row, the reverse of PickerColour. Column 0 holds the greys,
    // from white down to black.
    EXPECT_EQ(PaletteColour(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(PaletteColour(0, 10), RGB(23, 23, 23));
    EXPECT_EQ(PaletteColour(0, 11), RGB(0, 0, 0));
    EXPECT_EQ(PaletteColour(1, 0), RGB(0, 0, 0));
    // The web colours go in steps of 51. Five rows down gives blue 5 * 51 = 255, five columns
    // across gives green 255, and column 7 starts again with green 0 and red 51.
    EXPECT_EQ(PaletteColour(1, 5), RGB(0, 0, 255));
    EXPECT_EQ(PaletteColour(6, 0), RGB(0, 255, 0));
    EXPECT_EQ(PaletteColour(7, 0), RGB(51, 0, 0));
    EXPECT_EQ(PaletteColour(18, 11), RGB(255, 255, 255));
    // Every one of the 216 colours once.
    std::vector<COLORREF> seen;
    for (int c = 1; c < kPaletteColumns; ++c)
        for (int r = 0; r < kPaletteRows; ++r)
            seen.push_back(PaletteColour(c, r));
    // unique only drops equal neighbours, so the colours must be sorted first.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 216);

    // Cells repeat every 10 pixels, and the index is column + 19 * row. Point (188, 118) is column
    // 18, row 11, so 18 + 209 = 227. The twelve rows end at y 120.
    EXPECT_EQ(PaletteCellAt(0, 0), 0);
    EXPECT_EQ(PaletteCellAt(9, 0), -1); // a grid line
    EXPECT_EQ(PaletteCellAt(10, 10), 1 + 19);
    EXPECT_EQ(PaletteCellAt(188, 118), 18 + 19 * 11);
    EXPECT_EQ(PaletteCellAt(50, 125), -1); // the strip below the cells
}

TEST(ColourPickerTables, ThePaletteStaysOnTheScreen)
{
    struct Case {
        int left, top, bottom;
        int wantLeft, wantTop;
    };
    // The palette is 191 by 150 pixels and normally opens at bottom - 1, overlapping the button by
    // one pixel. The left edge is held between 0 and 1024 - 191 = 833. From 719 it would reach 869
    // on a screen 768 high, so it goes above the button instead, at 700 - 150 = 550.
    const Case cases[] = {
        {100, 100, 120, 100, 119},
        {-20, 100, 120, 0, 119},
        {1000, 100, 120, 1024 - 191, 119},
        {100, 700, 720, 100, 700 - 150}, // near the bottom: above the button
    };
    for (const Case& c : cases) {
        int left = 0, top = 0;
        PlacePalette(c.left, c.top, c.bottom, 1024, 768, &left, &top);
        EXPECT_EQ(left, c.wantLeft);
        EXPECT_EQ(top, c.wantTop);
    }
}

TEST(HeaderGradient, TwentyOneRowsGoFrom171_199_235To11_39_75AndNoneBelowZero)
{
    const SHeaderGradient g;
    // Each row takes 8 off every channel: at row 20, 171 - 160 = 11. At row 22 red would be 171 -
    // 176 = -5 and is held at 0; without that limit it would wrap round to a bright value.
    EXPECT_EQ(HeaderGradientRow(g, 0), RGB(171, 199, 235));
    EXPECT_EQ(HeaderGradientRow(g, 20), RGB(11, 39, 75));
    EXPECT_EQ(HeaderGradientRow(g, 22), RGB(0, 23, 59));
    EXPECT_EQ(HeaderGradientRow(g, 40), RGB(0, 0, 0));
    EXPECT_EQ(HeaderAlignmentChar(HEADER_FORMAT_LEFT), '0');
    EXPECT_EQ(HeaderAlignmentChar(HEADER_FORMAT_RIGHT), '2');
    EXPECT_EQ(HeaderAlignmentChar(HEADER_FORMAT_CENTER), '1');
    // A format that is none of the three falls back to the centre character.
    EXPECT_EQ(HeaderAlignmentChar(7), '1');
}

TEST(MarketSelection, MarketsWithADollarAreNeverOffered)
{
    EXPECT_TRUE(IsSelectableMarketCode("SH"));
    EXPECT_FALSE(IsSelectableMarketCode("$$"));
    // The dollar sign counts in any position, not just the first.
    EXPECT_FALSE(IsSelectableMarketCode("S$"));
}

} // namespace
