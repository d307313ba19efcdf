// The optimisation ranges: value and run counts as the settings grid shows
// them, the settings refused on OK, the narrowing of a dragged region and
// the colour levels of the run map.

#include "tradesystest/TradeOptRanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the arithmetic behind the optimisation settings with tables of cases, without a model or
// a window. Row builds one line of the settings grid, and lists of such rows go to the run count
// and to the refusal text. The narrowing and the colour levels are tested on plain numbers, each
// case carrying the exact result it expects. The cases sit on the limits, such as 50000 against
// 50001 runs, so a change of a comparison or a rounding shows up here.
STradeRangeRow Row(bool checked, float minimum, float maximum, float step, const char* name = "N")
{
    return {checked, name, minimum, maximum, step};
}

TEST(TradeOptRanges, RunCountsOfTheCheckedRows)
{
    struct SCase {
        const char* what;
        std::vector<STradeRangeRow> rows;
        int runs;
    };
    // The count is the product of the checked rows' value counts, and 1 when no row is checked.
    // From 1 to 10 by 2 there are five values up to 9, and the incomplete step to 10 adds a sixth.
    const SCase cases[] = {
        {"3 and 4 values", {Row(true, 3, 7, 2), Row(true, 10, 40, 10)}, 12},
        {"the second unchecked", {Row(true, 3, 7, 2), Row(false, 10, 40, 10)}, 3},
        {"the first unchecked", {Row(false, 3, 7, 2), Row(true, 10, 40, 10)}, 4},
        {"none checked", {Row(false, 3, 7, 2), Row(false, 10, 40, 10)}, 1},
        {"a partial last step counts", {Row(true, 1, 10, 2)}, 6},
        {"one value", {Row(true, 5, 5, 1)}, 1},
        {"50000", {Row(true, 1, 500, 1), Row(true, 1, 100, 1)}, 50000},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TradeRangeRunCount(c.rows), c.runs) << c.what;
}

TEST(TradeOptRanges, WhatConfirmingRefuses)
{
    const std::string tooMany = "优化次数超过50000次，请调整参数范围及步长";
    const std::string tooManyRows = "优化参数个数不能超过4个";
    struct SCase {
        const char* what;
        std::vector<STradeRangeRow> rows;
        std::string refusal; // empty: accepted
        // When set, the refusal only has to contain this row name, and the refusal field is not
        // compared.
        const char* named = nullptr;
    };
    const std::vector<STradeRangeRow> fiveLarge(5, Row(true, 1, 10, 1)); // 100000 runs
    const std::vector<STradeRangeRow> fiveSmall(5, Row(true, 1, 2, 1));  // 32 runs
    // The limit is inclusive: 500 * 100 = 50000 passes and 50001 does not. Five rows with too many
    // runs give the message about runs alone, so that check takes precedence over the one on the
    // number of rows. A row that is not checked may hold a reversed range and a step of 0 without
    // being refused.
    const SCase cases[] = {
        {"50000 runs", {Row(true, 1, 500, 1), Row(true, 1, 100, 1)}, ""},
        {"50001 runs", {Row(true, 1, 50001, 1)}, tooMany},
        {"five rows beyond 50000 runs: only the run count", fiveLarge, tooMany},
        {"five rows", fiveSmall, tooManyRows},
        {"four rows", std::vector<STradeRangeRow>(4, Row(true, 1, 2, 1)), ""},
        {"a step of 0", {Row(true, 1, 10, 1, "SHORT"), Row(true, 1, 10, 0, "LONG")}, "x", "LONG"},
        {"a negative step", {Row(true, 1, 10, -2, "SHORT")}, "x", "SHORT"},
        {"a maximum below the minimum", {Row(true, 10, 1, 1, "LONG")}, "x", "LONG"},
        {"an unchecked row is not checked", {Row(false, 10, 1, 0), Row(true, 1, 3, 1)}, ""},
    };
    for (const SCase& c : cases) {
        const std::string refusal = TradeRangeRefusal(c.rows);
        if (c.named)
            EXPECT_NE(refusal.find(c.named), std::string::npos) << c.what << ": " << refusal;
        else
            EXPECT_EQ(refusal, c.refusal) << c.what;
    }
}

TEST(TradeOptRanges, ARegionNarrowsTheRangeToItsColumns)
{
    struct SCase {
        const char* what;
        STradeParamRange range;
        int low, high;
        bool narrowed;
        float minimum, maximum, step;
    };
    // The new limits are minimum + column * step, with the upper one held at the old maximum, so
    // column 14 ends at 100. The new step keeps the old number of intervals: 0 to 100 by 10 has
    // 10, so 20 to 50 gets 30 / 10 = 3. With 20 intervals a span of 15 would give 0.75, which is
    // raised to 1 because the span is above 10, while a span of 10 keeps 0.5.
    const SCase cases[] = {
        {"columns 2..5", {0, 0, 100, 10}, 2, 5, true, 20, 50, 3},
        {"columns 2..3", {0, 0, 100, 10}, 2, 3, true, 20, 30, 1},
        {"a span above 10 below one per interval", {0, 0, 100, 5}, 1, 4, true, 5, 20, 1},
        {"a span of 10 keeps its fraction", {0, 0, 100, 5}, 1, 3, true, 5, 15, 0.5f},
        {"past the maximum", {0, 0, 100, 10}, 8, 14, true, 80, 100, 2},
        {"within one column", {0, 0, 100, 10}, 4, 4, false, 0, 100, 10},
        {"no step", {0, 0, 100, 0}, 1, 3, false, 0, 100, 0},
    };
    for (const SCase& c : cases) {
        // Narrowing works in place, so each case uses a copy. When it returns false the range must
        // be unchanged, which the three comparisons below check as well.
        STradeParamRange range = c.range;
        EXPECT_EQ(NarrowTradeRange(range, c.low, c.high), c.narrowed) << c.what;
        EXPECT_FLOAT_EQ(range.minimum, c.minimum) << c.what;
        EXPECT_FLOAT_EQ(range.maximum, c.maximum) << c.what;
        EXPECT_FLOAT_EQ(range.step, c.step) << c.what;
    }
}

// The two tests cannot both hold, since red wants a green part below 192 and green wants exactly
// 255. The shade within each family is left open.
bool IsRed(COLORREF c) { return GetRValue(c) == 192 && GetGValue(c) < 192 && GetBValue(c) == 0; }
bool IsGreen(COLORREF c) { return GetGValue(c) == 255 && GetBValue(c) == 0; }

TEST(TradeOptRanges, TheColourLevelsFollowTheShareAboveZero)
{
    struct SCase {
        const char* what;
        float maximum, minimum;
        int reds; // the top levels
    };
    // The number of red levels is the share of the span above zero, in tenths: 30 of the 100
    // between -70 and 30 gives 3, so levels 7, 8 and 9 are red. With no span at all the levels
    // split evenly.
    const SCase cases[] = {
        {"wholly above zero", 40, 0, 10},
        {"wholly below zero", 0, -40, 0},
        {"three tenths above", 30, -70, 3},
        {"nothing but zero", 0, 0, 5},
    };
    for (const SCase& c : cases) {
        const STradeOptLevels levels = TradeOptColourLevels(c.maximum, c.minimum);
        for (int level = 0; level < 10; ++level) {
            const bool red = level >= 10 - c.reds;
            EXPECT_EQ(IsRed(levels.colours[size_t(level)]), red) << c.what << " level " << level;
            EXPECT_EQ(IsGreen(levels.colours[size_t(level)]), !red) << c.what << " level " << level;
        }
        // Holds for the case 0 and 0 too, so the levels must widen an empty span; otherwise a
        // value could not be placed between the ends. The maximum itself belongs to level 9, not
        // to a level 10.
        EXPECT_GT(levels.maximum, levels.minimum) << c.what;
        EXPECT_EQ(TradeOptLevelOf(levels, levels.maximum), 9) << c.what;
        EXPECT_EQ(TradeOptLevelOf(levels, levels.minimum), 0) << c.what;
    }
}

} // namespace
