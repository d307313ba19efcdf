// The market profile dialog's profile: partitions and their letters, the
// open and close marks of one-bar partitions, the four pictures' letter
// counts, the grid on loading and on recalculating, the steps back and
// forward (keeping day boundaries for intraday cycles) and the F5 and F8 cycles.

#include "panels/PartitionProfile.h"

#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// count bars a day of 15-minute bars from 09:45, on consecutive June days;
// bar k spans k x 0.125 .. k x 0.125 + 0.25 above 10, opening low and closing high.
SHisDataList StepBars(int count, uint16_t cycle = 5, int barsADay = 16)
{
    std::vector<SHisData> bars;
    for (int k = 0; k < count; ++k) {
        SHisData bar;
        // The day advances after barsADay bars and the time starts again: with 16 a day, bar 16 is
        // 09:45 on 4 June. There is no midday break.
        bar.time = static_cast<uint32_t>(FromChinaTime(2024, 6, 3 + k / barsADay, 9, 45) + (k % barsADay) * 900);
        // Steps of 0.125 are exact in a float, so the bounds of a span carry no rounding.
        // Neighbouring bars overlap by half their height.
        bar.low = 10.0f + k * 0.125f;
        bar.high = bar.low + 0.25f;
        // Open at the low and close at the high puts the two marks of a bar in different rows
        // whenever the grid is finer than the bar.
        bar.open = bar.low;
        bar.close = bar.high;
        bars.push_back(bar);
    }
    SHisDataList list;
    list.SetCycle(cycle);
    list.Assign(std::move(bars));
    return list;
}

// The partition counts are set before Load, which uses them to choose the first bar and the grid.
// The -1 lets the window end at the last bar.
CTpoPartitionProfile LoadedProfile(int partitions, int count, int barsPerPartition = 1)
{
    CTpoPartitionProfile profile;
    profile.SetPriceDecimals(2);
    profile.m_wCycle = 5;
    profile.m_nPartitions = partitions;
    profile.m_nBarsPerPartition = barsPerPartition;
    EXPECT_TRUE(profile.Load(StepBars(count), -1));
    profile.Calculate();
    return profile;
}

// The letters and flags found anywhere in the profile's cells.
std::set<uint16_t> CellsOf(const CTpoPartitionProfile& profile)
{
    // A set, so a letter repeated over many rows counts once for each combination of letter and
    // mark.
    std::set<uint16_t> cells;
    for (int p = 0; p < profile.m_nPartitionsUsed; ++p)
        for (int r = 0; r < profile.m_nRows; ++r)
            if (profile.Cell(p, r))
                cells.insert(profile.Cell(p, r));
    return cells;
}

TEST(TpoPartitionProfile, TwelveOneBarPartitionsGiveAToLWithOpenAndCloseMarks)
{
    const CTpoPartitionProfile profile = LoadedProfile(12, 40);
    EXPECT_EQ(profile.m_nPartitionsUsed, 12);
    // Twelve partitions of one bar end at bar 39, so they start at 40 - 12 = 28.
    EXPECT_EQ(profile.m_nFirstIndex, 28);
    std::set<char> letters;
    int opens = 0, closes = 0;
    for (uint16_t cell : CellsOf(profile)) {
        letters.insert(static_cast<char>(cell & kTpoLetterMask));
        // The comparison after the mask means that a cell with both marks counts for neither.
        opens += (cell & kTpoOpenCloseFlag) == kTpoOpenFlag;
        closes += (cell & kTpoOpenCloseFlag) == kTpoCloseFlag;
    }
    EXPECT_EQ(letters, (std::set<char>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'}));
    EXPECT_EQ(opens, 12);
    EXPECT_EQ(closes, 12);
    // Picture 0 shows all letters, pictures 1 to 3 one, two and three quarters of them: 12 / 4 =
    // 3, then 6 and 9.
    const int counts[] = {12, 3, 6, 9};
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(profile.LetterCountOfPicture(q), counts[q]) << q;
}

TEST(TpoPartitionProfile, ThreePartitionsGiveAQuarterOfNone)
{
    const CTpoPartitionProfile profile = LoadedProfile(3, 40);
    // The quarter is a whole number: 3 / 4 is 0, its multiples stay 0, and each is raised to 1 so
    // that a picture is never without letters.
    const int counts[] = {3, 1, 1, 1};
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(profile.LetterCountOfPicture(q), counts[q]) << q;
}

TEST(TpoPartitionProfile, SixtyPartitionsEndTheirLettersAtZ)
{
    const CTpoPartitionProfile profile = LoadedProfile(60, 80);
    EXPECT_EQ(profile.m_nPartitionsUsed, 60);
    std::set<char> letters;
    for (uint16_t cell : CellsOf(profile))
        letters.insert(static_cast<char>(cell & kTpoLetterMask));
    EXPECT_EQ(letters.size(), 52u) << "A..Z, a..z, and z for partitions 52 to 59";
    // The bars climb, so partition 59 alone holds the top row, in slot 0 after the push.
    EXPECT_EQ(profile.Cell(0, profile.m_nRows - 1) & kTpoLetterMask, 'z');
}

TEST(TpoPartitionProfile, FewerBarsThanPartitionsStartAtTheFirstBar)
{
    const CTpoPartitionProfile profile = LoadedProfile(12, 5);
    // 5 - 12 would be a negative start; it is held at bar 0 and only the five bars present become
    // partitions.
    EXPECT_EQ(profile.m_nFirstIndex, 0);
    EXPECT_EQ(profile.m_nPartitionsUsed, 5);
}

TEST(TpoPartitionProfile, ARecalculationClearsTheLettersOfTheLastPicture)
{
    CTpoPartitionProfile profile = LoadedProfile(60, 80);
    profile.m_nPartitions = 4;
    profile.Calculate();
    EXPECT_EQ(profile.m_nPartitionsUsed, 4);
    // Checks up to kMostRows and not just m_nRows, because the earlier picture may have filled
    // rows that the new one doesn't use.
    for (int p = 4; p < 60; ++p)
        for (int r = 0; r < CTpoPartitionProfile::kMostRows; ++r)
            ASSERT_EQ(profile.Cell(p, r), 0) << p << " " << r;
}

TEST(TpoPartitionProfile, LoadingReplacesABadGridAndRecalculatingKeepsATypedOne)
{
    CTpoPartitionProfile profile;
    profile.SetPriceDecimals(2);
    profile.m_nPartitions = 12;
    // The last 12 bars span 13.5 .. 15.125: 1.625.
    profile.m_fGridValue = 0.3f; // 5 rows
    ASSERT_TRUE(profile.Load(StepBars(40), -1));
    EXPECT_FLOAT_EQ(profile.m_fGridValue, 0.05f);
    profile.m_fGridValue = 0.3f;
    profile.Calculate();
    EXPECT_FLOAT_EQ(profile.m_fGridValue, 0.3f);
    EXPECT_EQ(profile.m_nRows, 5);
    // A grid of many more than 498 rows is widened.
    profile.m_fGridValue = 0.0001f;
    profile.SetPriceDecimals(4);
    profile.Calculate();
    EXPECT_NEAR(profile.m_fGridValue, 1.625f * 0.002008032f, 1e-6);
}

TEST(TpoPartitionProfile, InputsOutsideTheirRangesAreRefused)
{
    struct Case {
        int partitions, bars;
        float grid;
        bool valid;
    };
    // The first two cases sit on the lower and upper limits, which are allowed. Each refused case
    // breaks a single limit, so a failure points to that one check.
    const Case cases[] = {{1, 1, 0.0001f, true}, {240, 1000, 1000.0f, true}, {0, 1, 0.5f, false},
                          {241, 1, 0.5f, false}, {12, 1001, 0.5f, false},   {12, 1, 0.00001f, false},
                          {12, 1, 1000.5f, false}};
    for (const Case& c : cases) {
        CTpoPartitionProfile profile;
        profile.m_nPartitions = c.partitions;
        profile.m_nBarsPerPartition = c.bars;
        profile.m_fGridValue = c.grid;
        EXPECT_EQ(profile.InputsValid(), c.valid) << c.partitions << " " << c.bars << " " << c.grid;
    }
}

TEST(TpoPartitionProfile, PreviousOnQuarterHoursStartsAtTheFirstBarOfTheDay)
{
    // Three days of 16 bars: 0..15, 16..31, 32..47.
    CTpoPartitionProfile profile = LoadedProfile(12, 48);
    ASSERT_EQ(profile.m_nFirstIndex, 36);
    // The window 36..47 would step back to 24..35, across the day boundary at 32. It is moved to
    // start at 32 and covers 32..43.
    ASSERT_TRUE(profile.StepPrevious());
    EXPECT_EQ(profile.m_nFirstIndex, 32) << "the last bar 35 is of the third day: it starts at its first bar";
    EXPECT_EQ(profile.m_nLastIndex, 43);
    // Now the last bar would be 31, the end of the second day; 20..31 lies within that day and
    // needs no shift.
    ASSERT_TRUE(profile.StepPrevious());
    EXPECT_EQ(profile.m_nFirstIndex, 20);
    EXPECT_EQ(profile.m_nLastIndex, 31);
    ASSERT_TRUE(profile.StepNext());
    EXPECT_EQ(profile.m_nLastIndex, 43);
    // 43 + 12 = 55 is past the data, so the end is held at bar 47. With nothing left to advance
    // to, the next call returns false.
    ASSERT_TRUE(profile.StepNext());
    EXPECT_EQ(profile.m_nLastIndex, 47);
    EXPECT_FALSE(profile.StepNext()) << "Next at the last bar";
    // Ten bars for twelve partitions already start at bar 0.
    CTpoPartitionProfile first = LoadedProfile(12, 10);
    EXPECT_FALSE(first.StepPrevious()) << "Previous at the first bar";
}

TEST(TpoPartitionProfile, F5AndF8StepTheCycle)
{
    // F5 switches between 8 and 1; from 5 it goes to 8.
    const std::pair<uint16_t, uint16_t> f5[] = {{8, 1}, {1, 8}, {5, 8}};
    for (const auto& [from, to] : f5)
        EXPECT_EQ(CTpoPartitionProfile::CycleAfterF5(from), to) << from;
    // The steps don't follow the numbers: 13, 11, 16, 15, 1, 2 is one path through these pairs,
    // and 14 stays where it is.
    const std::pair<uint16_t, uint16_t> f8[] = {{1, 2}, {8, 9}, {10, 12}, {13, 11}, {11, 16}, {16, 15}, {15, 1}, {14, 14}};
    for (const auto& [from, to] : f8)
        EXPECT_EQ(CTpoPartitionProfile::CycleAfterF8(from), to) << from;
}

} // namespace
