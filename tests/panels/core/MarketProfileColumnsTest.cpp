// The market profile's columns: the periods the bars are cut into, the grid
// rule, the letters and their push to the left, the close mark, and the
// steps of the region's keys; the columns of a pseudo-random month checked
// against an independent Python reading in China time.

#include "panels/MarketProfileColumns.h"

#include "platform/core/ChinaTime.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A close of 0 or less means "not given" and becomes the high, so the close mark then belongs to
// the bar's top price. The open is set to the low.
SHisData ProfileBar(int64_t time, float low, float high, float close = 0)
{
    SHisData bar;
    bar.time = static_cast<uint32_t>(time);
    bar.low = low;
    bar.high = high;
    bar.open = low;
    bar.close = close > 0 ? close : high;
    return bar;
}

// Takes the bars by value: most tests move theirs in, while the month test passes a copy because
// it still has to write its bars to a file.
SHisDataList ProfileBars(uint16_t cycle, std::vector<SHisData> bars)
{
    SHisDataList list;
    list.SetCycle(cycle);
    list.Assign(std::move(bars));
    return list;
}

// 15-minute bars of the day's sessions, 09:45 .. 11:30 and 13:15 .. 15:00.
std::vector<int64_t> QuarterHours(int year, int month, int day, bool afternoon = true)
{
    std::vector<int64_t> times;
    // m counts minutes from midnight: 585 splits into 9 and 45. 585 to 690 gives 8 bars and 795 to
    // 900 another 8, and the tests' bar indices rest on these 16 bars a day.
    for (int m = 9 * 60 + 45; m <= 11 * 60 + 30; m += 15)
        times.push_back(FromChinaTime(year, month, day, m / 60, m % 60));
    if (afternoon)
        for (int m = 13 * 60 + 15; m <= 15 * 60; m += 15)
            times.push_back(FromChinaTime(year, month, day, m / 60, m % 60));
    return times;
}

// Reads a row from slot 0 to the first empty cell and puts a star after a letter that carries the
// close flag. Letters behind a gap would be lost from the text, so a row that was not pushed fully
// left shows up as a difference.
std::string RowText(const CSDMarketProfileCol& column, int row)
{
    std::string text;
    for (int s = 0; s < CSDMarketProfileCol::kSlots; ++s) {
        const uint16_t cell = column.Cell(s, row);
        if (cell == 0)
            break;
        text += static_cast<char>(cell & kTpoLetterMask);
        if (cell & kTpoCloseFlag)
            text += '*';
    }
    return text;
}

TEST(TpoGridRule, KeepsTenToTwentyEightRowsAndReplacesTheRest)
{
    struct Case {
        float grid, span, tick;
        int decimals;
        float expected;
    };
    // The rule looks at span over grid. Both bounds are tried from either side: 10 and 28 rows
    // keep the typed grid, 9 and 29 do not. In the tick case 0.10 / 30 is 0.0033, which two
    // decimals would round to 0, so the tick of 0.01 is used.
    const Case cases[] = {
        {0.5f, 0.30f, 0.01f, 2, 0.01f},   // no row at 0.5: a thirtieth
        {1.0f, 10.0f, 0.01f, 2, 1.0f},    // 10 rows stay
        {1.0f, 28.0f, 0.01f, 2, 1.0f},    // 28 rows stay
        {1.0f, 9.0f, 0.01f, 2, 0.30f},    // 9 rows: 9 / 30
        {1.0f, 29.0f, 0.01f, 2, 0.97f},   // 29 rows: 29 / 30 rounded
        {0.001f, 0.10f, 0.01f, 2, 0.01f}, // below the tick: at least the tick
        {0.5f, 600.0f, 0.01f, 2, 20.0f},  // 1,200 rows: 600 / 30
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ApplyTpoGridRule(c.grid, c.span, c.tick, c.decimals), c.expected)
            << c.grid << " over " << c.span;
    // In floats 10.30 less 10.0 comes out slightly above 0.3; the count must still be 30, not 31.
    EXPECT_EQ(GridRowsOf(10.30f, 10.0f, 0.01f, 200), 30);
    // More than 498 rows of a grid the user typed: 1/498 of the span.
    EXPECT_NEAR(LimitTpoGridRows(0.0001f, 10.0f), 10.0f * 0.002008032f, 1e-6);
}

TEST(TpoLetters, RunFromCapitalsToSmallLettersAndStayAtZ)
{
    const std::pair<int, char> cases[] = {{0, 'A'}, {25, 'Z'}, {26, 'a'}, {27, 'b'}, {51, 'z'}, {52, 'z'}, {199, 'z'}};
    for (const auto& [k, letter] : cases)
        EXPECT_EQ(TpoLetter(k), letter) << k;
    // The way back from letter to index is exact only up to 51, since later bars share the z.
    EXPECT_EQ(TpoLetterIndex('b'), 27);
}

TEST(MarketProfileColumns, ThePriceRangeAndTheGridComeFromTheColumns)
{
    CMarketProfileColumns profile;
    profile.SetPriceDecimals(2);
    profile.m_wCycle = 6;
    std::vector<SHisData> bars;
    for (int64_t t : {FromChinaTime(2024, 6, 3, 10, 0), FromChinaTime(2024, 6, 3, 14, 0)})
        bars.push_back(ProfileBar(t, 10.0f, 10.30f));
    profile.SetBars(ProfileBars(6, std::move(bars)));
    ASSERT_TRUE(profile.Compute());
    EXPECT_FLOAT_EQ(profile.m_fRangeLow, 10.0f);
    EXPECT_FLOAT_EQ(profile.m_fRangeHigh, 10.30f);
    // The expected grid is a thirtieth of the span, 0.30 / 30, which in turn gives the 30 rows
    // below.
    EXPECT_FLOAT_EQ(profile.m_fGridValue, 0.01f);
    EXPECT_EQ(profile.m_nRows, 30);
    EXPECT_EQ(profile.m_tFirstBar, FromChinaTime(2024, 6, 3, 10, 0));
    EXPECT_EQ(profile.m_tLastBar, FromChinaTime(2024, 6, 3, 14, 0));
}

TEST(MarketProfileColumns, ASaturdayBarFallsInTheWeekFromTheMondayBefore)
{
    CMarketProfileColumns profile;
    profile.SetPriceDecimals(2);
    profile.m_wCycle = 8;
    std::vector<SHisData> bars;
    // 2024-06-03 is a Monday; 06-08 a Saturday.
    for (int day : {3, 4, 5, 6, 7, 8, 10, 11})
        bars.push_back(ProfileBar(FromChinaTime(2024, 6, day, 15, 0), 10.0f + day * 0.1f, 11.0f + day * 0.1f));
    profile.SetBars(ProfileBars(8, std::move(bars)));
    ASSERT_TRUE(profile.Compute());
    ASSERT_EQ(profile.Columns().size(), 2u);
    // These are indices into the bar list: 3 to 8 June are bars 0 to 5, so the Saturday ends the
    // first column, and Monday 10 June, bar 6, opens the second.
    EXPECT_EQ(profile.Columns()[0]->m_nFirstBar, 0);
    EXPECT_EQ(profile.Columns()[0]->m_nLastBar, 5);
    EXPECT_EQ(profile.Columns()[1]->m_nFirstBar, 6);
    EXPECT_EQ(profile.Columns()[1]->m_wCycle, 8);
}

// m_wCycle is not set here, yet the columns have to come out as half days. 06-03 fills bars 0 to
// 15, and the morning of 06-04 starts at bar 16.
TEST(MarketProfileColumns, AnEmptyAfternoonCountsAgainstTheMaximumColumns)
{
    CMarketProfileColumns profile;
    profile.SetPriceDecimals(2);
    std::vector<SHisData> bars;
    for (int64_t t : QuarterHours(2024, 6, 3))
        bars.push_back(ProfileBar(t, 10.0f, 10.5f));
    for (int64_t t : QuarterHours(2024, 6, 4, false))
        bars.push_back(ProfileBar(t, 10.2f, 10.8f));
    profile.SetBars(ProfileBars(5, std::move(bars)));
    profile.m_nMaxColumns = 1;
    EXPECT_FALSE(profile.Compute()) << "the morning of a day without afternoon needs two places";
    profile.m_nMaxColumns = 2;
    ASSERT_TRUE(profile.Compute());
    ASSERT_EQ(profile.Columns().size(), 1u);
    EXPECT_EQ(profile.Columns()[0]->m_nFirstBar, 16);
    // The newest day takes two of the four places, one of them for its empty afternoon. The other
    // two hold both halves of 06-03, so four places give three columns.
    profile.m_nMaxColumns = 4;
    ASSERT_TRUE(profile.Compute());
    EXPECT_EQ(profile.Columns().size(), 3u) << "06-03 morning and afternoon, 06-04 morning";
}

TEST(MarketProfileColumns, LettersPastTheTwentySixthBarAreSmallAndEndAtZ)
{
    CMarketProfileColumns profile;
    profile.SetPriceDecimals(2);
    profile.m_wCycle = 6;
    std::vector<SHisData> bars;
    // 60 bars of one day, each on its own price row.
    for (int k = 0; k < 60; ++k)
        bars.push_back(ProfileBar(FromChinaTime(2024, 6, 3, 0, 0) + (k + 1) * 600, 10.0f + k, 10.0f + k + 0.5f));
    // The bar times run from 00:10 in steps of 600 seconds to 10:00, so the 60 bars stay within
    // one day and form one column.
    profile.SetBars(ProfileBars(6, std::move(bars)));
    ASSERT_TRUE(profile.Compute());
    ASSERT_EQ(profile.Columns().size(), 1u);
    // Set after Compute, which chooses a grid of its own, and followed by FillAllColumns, since
    // the cells still hold the rows of the old grid. The range from 10.0 to 69.5 is 59.5 rows of
    // 1.0, counted as 60.
    profile.m_fGridValue = 1.0f; // a row a bar
    profile.FillAllColumns();
    const CSDMarketProfileCol& column = *profile.Columns()[0];
    EXPECT_EQ(column.m_nBarCount, 60);
    EXPECT_EQ(column.m_nRows, 60);
    // Every bar's letters were pushed into slot 0 of its rows.
    auto letterOfBar = [&](int k) {
        // The price a quarter above the bar's low lies well inside row k, away from the row edges
        // where float rounding could pick a neighbour. The mask drops a close flag that would
        // spoil the comparison of letters.
        const int row = GridRowOf(10.0f + k + 0.25f, profile.m_fRangeLow, profile.m_fGridValue, 199);
        return static_cast<char>(column.Cell(0, row) & kTpoLetterMask);
    };
    EXPECT_EQ(letterOfBar(0), 'A');
    EXPECT_EQ(letterOfBar(26), 'a');
    EXPECT_EQ(letterOfBar(51), 'z');
    EXPECT_EQ(letterOfBar(55), 'z');
}

TEST(MarketProfileColumns, EachRowsLettersArePushedLeftInTimeOrder)
{
    CMarketProfileColumns profile;
    profile.SetPriceDecimals(2);
    profile.m_wCycle = 6;
    // Range low 10, grid 1: the first bar covers rows 5 and 6, the second rows 3 and 4.
    profile.SetBars(ProfileBars(6, {ProfileBar(FromChinaTime(2024, 6, 3, 10, 0), 15.5f, 16.5f),
                                    ProfileBar(FromChinaTime(2024, 6, 3, 10, 30), 13.5f, 14.5f, 14.2f)}));
    // BuildColumns instead of Compute, so that the range and grid can be set by hand before
    // filling. Taken from the bars, the range would start at 13.5 and the row numbers below would
    // shift.
    ASSERT_TRUE(profile.BuildColumns());
    profile.m_fRangeLow = 10.0f;
    profile.m_fRangeHigh = 20.0f;
    profile.m_fGridValue = 1.0f;
    profile.FillAllColumns();
    const CSDMarketProfileCol& column = *profile.Columns()[0];
    EXPECT_EQ(column.m_nRows, 10);
    EXPECT_EQ(RowText(column, 3), "B");
    // The close of 14.2 lies in row 4, so its B is starred. The first bar closes at 16.5 in row 6
    // and gets no star, as the mark belongs to the column's last bar. B stands in slot 0 because A
    // has no letter in this row.
    EXPECT_EQ(RowText(column, 4), "B*");
    EXPECT_EQ(RowText(column, 5), "A");
    EXPECT_EQ(RowText(column, 6), "A");
    EXPECT_EQ(RowText(column, 7), "");
}

TEST(MarketProfileColumns, TheKeysStopAtTheirLimits)
{
    CMarketProfileColumns profile;
    profile.m_nMaxColumns = 1;
    // A refused step returns false and must leave the value as it was; the limits are 1 and 50.
    EXPECT_FALSE(profile.StepMaxColumns(-1));
    EXPECT_EQ(profile.m_nMaxColumns, 1);
    profile.m_nMaxColumns = 50;
    EXPECT_FALSE(profile.StepMaxColumns(+1));
    EXPECT_EQ(profile.m_nMaxColumns, 50);
    EXPECT_TRUE(profile.StepMaxColumns(-1));
    EXPECT_EQ(profile.m_nMaxColumns, 49);

    // F8 steps backward: half days, weeks, days, half days.
    const uint16_t cycles[] = {8, 6, 5};
    // A made-up end time, there to show that changing the mode resets it to 0.
    profile.m_tEndTime = 123;
    for (uint16_t cycle : cycles) {
        profile.StepMode(false);
        EXPECT_EQ(profile.m_wCycle, cycle);
        EXPECT_EQ(profile.m_tEndTime, 0u);
    }
}

TEST(MarketProfileColumns, LeftAndRightMoveTheEndTimeByAPeriodWithinTheBars)
{
    CMarketProfileColumns profile;
    profile.SetPriceDecimals(2);
    profile.m_wCycle = 5;
    profile.m_nMaxColumns = 2;
    std::vector<SHisData> bars;
    for (int day : {3, 4, 5})
        for (int64_t t : QuarterHours(2024, 6, day))
            bars.push_back(ProfileBar(t, 10.0f + day, 10.5f + day));
    profile.SetBars(ProfileBars(5, std::move(bars)));
    ASSERT_TRUE(profile.Compute());
    // An end time of 0 stands for the newest bars, so there is nothing further right and the
    // refused step leaves it at 0.
    EXPECT_FALSE(profile.StepEndTime(true)) << "Right at the newest";
    EXPECT_EQ(profile.m_tEndTime, 0u);
    ASSERT_TRUE(profile.StepEndTime(false));
    EXPECT_EQ(profile.m_tEndTime, FromChinaTime(2024, 6, 4, 15, 0));
    // The end time takes effect on the columns here: the bars of 06-05 drop out and the last bar
    // becomes 15:00 on 06-04.
    ASSERT_TRUE(profile.Compute());
    EXPECT_EQ(profile.m_tLastBar, FromChinaTime(2024, 6, 4, 15, 0));
    ASSERT_TRUE(profile.StepEndTime(false));
    EXPECT_EQ(profile.m_tEndTime, FromChinaTime(2024, 6, 3, 15, 0));
    EXPECT_FALSE(profile.StepEndTime(false)) << "Left before the oldest";
    EXPECT_EQ(profile.m_tEndTime, FromChinaTime(2024, 6, 3, 15, 0));
    ASSERT_TRUE(profile.StepEndTime(true));
    // Right does not mirror Left: Left landed on the last bar of a day, while Right goes from
    // 15:00 on 06-03 to the next bar, 09:45 on 06-04.
    EXPECT_EQ(profile.m_tEndTime, FromChinaTime(2024, 6, 4, 9, 45));
}

// A month of pseudo-random bars in each mode against the Python reading.
TEST(MarketProfileColumns, ColumnsAndRowWidthsAgreeWithAnIndependentReading)
{
    struct Case {
        uint16_t cycle;
        int maxColumns;
    };
    for (const Case c : {Case{5, 9}, Case{6, 8}, Case{8, 5}}) {
        // Seeded with the cycle, so a failing case repeats on the next run. Another standard
        // library may draw other prices, which does no harm because the script reads the same
        // bars.
        std::mt19937 random(c.cycle);
        std::uniform_real_distribution<float> step(-0.3f, 0.3f), reach(0.0f, 0.4f);
        std::vector<SHisData> bars;
        float price = 20.0f;
        for (int day = 3; day <= 28; ++day) {
            const ChinaDateTime date = ToChinaTime(FromChinaTime(2024, 6, day));
            // Sundays are left out, and Saturdays too except in the weekly case, where they test
            // that a Saturday joins the week before it.
            if (date.dayOfWeek == 0 || (date.dayOfWeek == 6 && c.cycle != 8))
                continue;
            std::vector<int64_t> times;
            if (c.cycle == 8)
                times = {FromChinaTime(2024, 6, day, 15, 0)};
            else if (c.cycle == 6)
                for (int64_t t : QuarterHours(2024, 6, day))
                    if (ToChinaTime(t).minute % 30 == 0)
                        times.push_back(t);
            // Days divisible by 5 get no afternoon, so the half-day case also meets empty places
            // that count against the maximum of 9 columns.
            if (c.cycle == 5)
                times = QuarterHours(2024, 6, day, day % 5 != 0);
            for (int64_t t : times) {
                price += step(random);
                const float low = price - reach(random), high = price + reach(random);
                bars.push_back(ProfileBar(t, low, high, std::clamp(price, low, high)));
            }
        }
        CMarketProfileColumns profile;
        profile.SetPriceDecimals(2);
        profile.m_wCycle = c.cycle;
        profile.m_nMaxColumns = c.maxColumns;
        profile.SetBars(ProfileBars(c.cycle, bars));
        ASSERT_TRUE(profile.Compute());

        TempDir dir;
        {
            std::ofstream out(dir.File("bars.txt"));
            out.precision(9);
            // The head line hands over the profile's own mode, range low, grid and row count, so
            // that the script can lay its letters on the same rows.
            out << profile.m_nMode << " " << c.maxColumns << " " << profile.m_fRangeLow << " "
                << profile.m_fGridValue << " " << profile.m_nRows << "\n";
            for (const SHisData& b : bars)
                out << b.time << " " << b.open << " " << b.high << " " << b.low << " " << b.close << "\n";
        }
        const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/panels/core/tpo_columns.py";
        const std::string command =
            "/usr/bin/python3 '" + script + "' '" + dir.File("bars.txt") + "' '" + dir.File("expected.txt") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ostringstream mine;
        for (const auto& column : profile.Columns()) {
            mine << "column " << column->m_nFirstBar << " " << column->m_nLastBar << "\n";
            // Empty rows are written too, as a number and a space. The texts are compared whole,
            // so the script has to match this layout to the character.
            for (int r = 0; r < profile.m_nRows; ++r)
                mine << r << " " << RowText(*column, r) << "\n";
        }
        std::ifstream in(dir.File("expected.txt"));
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(mine.str(), expected) << "cycle " << c.cycle;
    }
}

} // namespace
