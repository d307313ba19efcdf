// The price pane's marks computed without painting: gaps and their tips, the
// volume profile, the ex-rights marks and the information marks with their
// hit tests and tips.

#include "ChartFixture.h"

#include "chartcore/panes/PriceGaps.h"
#include "chartcore/panes/VolumeProfile.h"
#include "chartcore/series/InfoMineObjArr.h"
#include "chartcore/series/SplitObjArr.h"
#include "securities/ExRightsData.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

namespace {

using charttest::SBar;
using charttest::SChartFixture;
using marketgen::ChinaDay;

// ---- gaps

struct SGapCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<SBar> bars;
    int gaps;
    // 1 for a gap upwards, 0 for one downwards.
    int up;
    // The edges of the empty price zone: for a gap up, the high of the bar before and the low of
    // the bar after; for a gap down, the high of the bar after and the low of the bar before.
    float lower, upper;
    // fillIndex is the bar that filled the gap and stays 0 while filled is 0, so read filled
    // first.
    int filled, fillIndex;
};

class GapTest : public ::testing::TestWithParam<SGapCase> {};

TEST_P(GapTest, FoundAndFilled)
{
    const SGapCase& c = GetParam();
    SChartFixture f(c.bars);
    const std::vector<SGapRecord> gaps = FindGaps(f.list, 0, f.list.GetCount() - 1);
    ASSERT_EQ(static_cast<int>(gaps.size()), c.gaps);
    // Without a gap there is no gaps[0] to look at.
    if (c.gaps == 0)
        return;
    // A gap is recorded under the bar before it, so one between bars 0 and 1 has index 0.
    EXPECT_EQ(gaps[0].index, 0);
    EXPECT_EQ(gaps[0].up, c.up);
    EXPECT_FLOAT_EQ(gaps[0].lower, c.lower);
    EXPECT_FLOAT_EQ(gaps[0].upper, c.upper);
    EXPECT_EQ(gaps[0].filled, c.filled);
    EXPECT_EQ(gaps[0].fillIndex, c.fillIndex);
}

// A bar is open, high, low, close, volume. In the first case high 10.5 is followed by low 10.8,
// and bar 2's low of 10.7 fills the gap merely by entering it. A low of exactly 10.8 leaves it
// open. Downwards, low 10.0 and high 9.8 form the gap and a later high of 9.9 fills it. Equal
// prices, 10.5 and 10.5, leave no gap at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, GapTest,
    ::testing::Values(
        SGapCase{"up_filled_by_a_low_inside", {{10.2f, 10.5f, 10.0f, 10.4f, 1}, {10.9f, 11.0f, 10.8f, 10.9f, 1},
                                               {10.8f, 10.9f, 10.7f, 10.8f, 1}},
                 1, 1, 10.5f, 10.8f, 1, 2},
        SGapCase{"up_open", {{10.2f, 10.5f, 10.0f, 10.4f, 1}, {10.9f, 11.0f, 10.8f, 10.9f, 1},
                             {10.9f, 11.1f, 10.8f, 11.0f, 1}},
                 1, 1, 10.5f, 10.8f, 0, 0},
        SGapCase{"down_filled", {{10.2f, 10.5f, 10.0f, 10.4f, 1}, {9.6f, 9.8f, 9.5f, 9.6f, 1},
                                 {9.7f, 9.9f, 9.6f, 9.8f, 1}},
                 1, 0, 9.8f, 10.0f, 1, 2},
        SGapCase{"touching_is_no_gap", {{10.2f, 10.5f, 10.0f, 10.4f, 1}, {10.5f, 10.7f, 10.5f, 10.6f, 1}}, 0, 0, 0,
                 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GapOutsideTheView, OnlyBarsInViewAreExamined)
{
    SChartFixture f({{10.2f, 10.5f, 10.0f, 10.4f, 1}, {10.9f, 11.0f, 10.8f, 10.9f, 1}, {10.8f, 10.9f, 10.7f, 10.8f, 1}});
    const std::vector<SGapRecord> gaps = FindGaps(f.list, 0, 1);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].filled, 0) << "the filling bar is out of view";
    // A range wholly past the three bars is accepted and finds nothing.
    EXPECT_TRUE(FindGaps(f.list, 5, 9).empty());
    // At most bar 0 is left of this range, and a gap needs two neighbouring bars.
    EXPECT_TRUE(FindGaps(f.list, -3, 0).empty());
}

TEST(GapTip, ThreeLinesOpenFourFilled)
{
    SChartFixture f({{10.2f, 10.5f, 10.0f, 10.4f, 1}, {10.9f, 11.0f, 10.8f, 10.9f, 1}, {10.8f, 10.9f, 10.7f, 10.8f, 1}});
    const std::vector<SGapRecord> gaps = FindGaps(f.list, 0, 2);
    ASSERT_EQ(gaps.size(), 1u);
    // The fixture's bars start on 2024-01-08. The gap's date is that of the bar after it, index +
    // 1, so 01-09, and the filling bar 2 is 01-10. The last argument is the number of decimals.
    EXPECT_EQ(GapTipText(gaps[0], f.list, 2),
              "已回补缺口\r\n缺口日期:2024-01-09\r\n价格区间:10.50-10.80\r\n回补日期:2024-01-10\r\n");
    SGapRecord open = gaps[0];
    open.filled = 0;
    EXPECT_EQ(GapTipText(open, f.list, 3), "未回补缺口\r\n缺口日期:2024-01-09\r\n价格区间:10.500-10.800\r\n");
    SGapRecord outside = gaps[0];
    // Bar 2 is the last one, so there is no bar after it to take the date from; index -1 is
    // refused the same way. Both give an empty tip.
    outside.index = 2;
    EXPECT_EQ(GapTipText(outside, f.list, 2), "");
    outside.index = -1;
    EXPECT_EQ(GapTipText(outside, f.list, 2), "");
}

// ---- volume profile

TEST(VolumeProfile, WeightedModeMatchesNumpy)
{
    // The seed is fixed, and the generated bars are used for both sides of the comparison, so the
    // test doesn't depend on which prices the library's distributions produce.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> price(9.0f, 12.0f), range(0.0f, 0.6f), volume(1000, 90000);
    std::vector<SBar> bars;
    for (int i = 0; i < 60; ++i) {
        const float low = price(random);
        bars.push_back({low, low + range(random), low, low, std::round(volume(random))});
    }
    SChartFixture f(bars);
    TempDir dir;
    {
        std::ofstream out(dir.File("bars.txt"));
        // Nine digits carry each float over to the script unchanged.
        out.precision(9);
        for (const SBar& b : bars)
            out << b.high << " " << b.low << " " << b.volume << "\n";
    }
    for (int mode : {2, 3}) {
        SVolumeProfile profile;
        ASSERT_TRUE(CalcVolumeProfile(f.list, 0, 59, mode, 300, profile));
        // A height of 300 pixels gives 101 rows, and the script, called with 100, must write as
        // many.
        ASSERT_EQ(profile.rowCount, 101);
        const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/chartcore/data/volume_profile.py";
        const std::string command = "/usr/bin/python3 '" + script + "' '" + dir.File("bars.txt") + "' '" +
                                    dir.File("rows.txt") + "' " + std::to_string(mode) + " 100";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(dir.File("rows.txt"));
        double expected = 0;
        int r = 0;
        double largest = 0;
        for (; in >> expected; ++r) {
            // Checked before rows is indexed, so a script that writes too many rows ends the test
            // instead of reading past the vector.
            ASSERT_LT(r, profile.rowCount);
            // Relative for large rows, but never tighter than 0.0001, so that rows expected to be
            // empty may carry a little rounding.
            EXPECT_NEAR(profile.rows[size_t(r)], expected, 1e-4 * std::max(expected, 1.0)) << "mode " << mode << " row " << r;
            largest = std::max(largest, expected);
        }
        // The loop also ends at an empty or short file; the row count shows that every row was
        // really compared.
        EXPECT_EQ(r, profile.rowCount);
        EXPECT_NEAR(profile.rowMax, largest, 1e-4 * largest);
    }
}

TEST(VolumeProfile, TheFirstOfTenBarsWeighsNinetyPercentToTheNinth)
{
    // Nine of the ten bars have volume 0, so whatever appears in the profile comes from bar 0.
    std::vector<SBar> bars(10, SBar{10, 10.05f, 10, 10, 0});
    bars[0] = {12, 12.05f, 12, 12, 1000}; // alone in the top row
    SChartFixture f(bars);
    SVolumeProfile profile;
    ASSERT_TRUE(CalcVolumeProfile(f.list, 0, 9, 3, 30, profile));
    // Finds the row as a price's distance from the lowest price in steps, cut to a whole number.
    const int row = static_cast<int>((12.0f - profile.lowest) / profile.step);
    // Mode 3 multiplies by 0.9 for each bar between a bar and the last one in view. Bar 0 is nine
    // bars back: 1000 * 0.9^9 is about 387.4.
    EXPECT_NEAR(profile.rows[size_t(row)], 1000 * std::pow(0.9, 9), 1e-2);
}

TEST(VolumeProfile, AFlatViewOrATinyPaneHasOneRowAndAStepAboveZero)
{
    SChartFixture f(std::vector<SBar>(5, SBar{10, 10, 10, 10, 500}));
    // 0 and 2 pixels are too low for a full row, and equal prices give a range of 0. Neither may
    // lead to no rows or to a step of 0, by which prices are divided.
    for (int pixels : {0, 2, 300}) {
        SVolumeProfile profile;
        ASSERT_TRUE(CalcVolumeProfile(f.list, 0, 4, 2, pixels, profile));
        EXPECT_GE(profile.rowCount, 1) << pixels;
        EXPECT_GT(profile.step, 0.0f) << pixels;
        float total = 0;
        for (float r : profile.rows) {
            EXPECT_TRUE(std::isfinite(r));
            total += r;
        }
        // Mode 2 does not weigh by age, so the rows add up to the plain sum, 5 * 500 = 2500.
        EXPECT_FLOAT_EQ(total, 2500.0f) << "every volume lands in a row, none past the rows";
    }
    SVolumeProfile none;
    // A first bar after the last, or a range wholly past the five bars, gives false.
    EXPECT_FALSE(CalcVolumeProfile(f.list, 3, 1, 2, 100, none));
    EXPECT_FALSE(CalcVolumeProfile(f.list, 7, 9, 2, 100, none));
}

TEST(VolumeProfile, ModeOneKeepsTheLargestVolume)
{
    SChartFixture f({{10, 11, 9, 10, 300}, {10, 11, 9, 10, 900}, {10, 11, 9, 10, 100}});
    SVolumeProfile profile;
    ASSERT_TRUE(CalcVolumeProfile(f.list, 0, 2, 1, 100, profile));
    EXPECT_FLOAT_EQ(profile.rowMax, 900);
    // Mode 1 only needs the largest single volume in view, so it fills rowMax and leaves the rows
    // empty.
    EXPECT_TRUE(profile.rows.empty());
}

// ---- ex-rights marks

SExRightsData Event(uint32_t day, float bonus, float rights, float price, float dividend)
{
    // Amounts are per share, while the texts speak of ten shares: a bonus of 0.3 reads as 3 and a
    // dividend of 0.12 as 1.2.
    return SExRightsData{day, bonus, rights, price, dividend};
}

class SplitMarksTest : public ::testing::Test {
protected:
    SplitMarksTest() : f(std::vector<SBar>(10, SBar{10, 11, 9, 10, 100}))
    {
        security = market.Add("SH600000", "浦发银行");
        f.Bind(marks);
        f.BindBars(candles);
        candles.CalcVisibleRange();
        marks.m_pReference = &candles;
    }
    // Bars stand on 2024-01-08 + i days (weekends included by the fixture).
    uint32_t Day(int i) const { return f.list.GetTimeAt(i); }
    // A bar's value is the number of its event in the security's list, counted from 1, which
    // leaves 0 for a bar without a mark.
    std::vector<int> Marked() const
    {
        std::vector<int> out;
        for (int i = 0; i < marks.GetCount(); ++i)
            if (marks.ValueAt(i) > 0)
                out.push_back(i);
        return out;
    }

    marketgen::CTestMarket market;
    CSecurities* security = nullptr;
    // Stands before candles and marks, whose initialisers take the address of its owner, so it is
    // built before them and destroyed after them.
    SChartFixture f;
    CCandleLineObjArr candles{&f.owner};
    CSplitObjArr marks{&f.owner};
};

TEST_F(SplitMarksTest, BonusAndDividendOnATradingDay)
{
    security->GetExRightsList() = {Event(ChinaDay(2024, 1, 11), 0.3f, 0, 0, 0.12f)};
    marks.SetSecurity(security, &f.list);
    // Bar i is 2024-01-08 plus i days, so 01-11 is bar 3.
    EXPECT_EQ(Marked(), std::vector<int>{3});
    EXPECT_EQ(kSplitGlyphs[CSplitObjArr::GetGlyphKind(marks.EventAt(3))], std::string("▲"));
    EXPECT_EQ(marks.GetValueText(3), "2024/01/11 (每十股送3股,红利1.2元)");
    EXPECT_EQ(marks.GetValueText(4), "");
    EXPECT_EQ(marks.GetValueText(-1), "");
}

TEST_F(SplitMarksTest, ANonTradingDayMovesToTheNextBarAndTwoEventsNeverShareOne)
{
    // Bars 3 and 4 removed: 2024-01-11 and 01-12 are not trading days.
    f.list.RemoveRecordAt(4);
    // Index 4 was removed first, so index 3 still means 2024-01-11 here.
    f.list.RemoveRecordAt(3);
    security->GetExRightsList() = {Event(ChinaDay(2024, 1, 11), 0, 0, 0, 0.1f),
                                   Event(ChinaDay(2024, 1, 12), 0.1f, 0, 0, 0)};
    marks.SetSecurity(security, &f.list);
    // Bars 3 and 4 are now 01-13 and 01-14. The event of 01-11 takes bar 3. The one of 01-12 would
    // land there too and moves on to bar 4.
    EXPECT_EQ(Marked(), (std::vector<int>{3, 4}));
    EXPECT_EQ(marks.ValueAt(3), 1.0f);
    EXPECT_EQ(marks.ValueAt(4), 2.0f);
}

TEST_F(SplitMarksTest, EventsOutsideTheBarsMarkNothing)
{
    security->GetExRightsList() = {Event(ChinaDay(2023, 5, 1), 0.1f, 0, 0, 0), Event(ChinaDay(2023, 6, 1), 0.1f, 0, 0, 0)};
    marks.SetSecurity(security, &f.list);
    EXPECT_TRUE(Marked().empty()) << "all older than the first bar";
    security->GetExRightsList() = {Event(ChinaDay(2023, 5, 1), 0.1f, 0, 0, 0), Event(ChinaDay(2024, 1, 9), 0.1f, 0, 0, 0),
                                   Event(ChinaDay(2024, 3, 1), 0.1f, 0, 0, 0)};
    marks.SetSecurity(security, &f.list);
    EXPECT_EQ(Marked(), std::vector<int>{1}) << "the older one is skipped, the newer one is after the last bar";
    // The number counts the skipped event as well: it is the place in the security's list, not
    // among the marks drawn.
    EXPECT_EQ(marks.ValueAt(1), 2.0f);
}

TEST_F(SplitMarksTest, AMinuteChartKeepsTheOldValues)
{
    security->GetExRightsList() = {Event(ChinaDay(2024, 1, 9), 0.1f, 0, 0, 0)};
    f.list.SetCycle(CYCLE_MIN1);
    marks.SetSecurity(security, &f.list);
    // Nothing was calculated on a day chart before, so there are no old values to keep.
    EXPECT_FALSE(marks.HasValues());
    f.list.SetCycle(CYCLE_DAY);
    marks.SetSecurity(security, &f.list);
    f.list.SetCycle(CYCLE_MIN1);
    marks.SetSecurity(security, &f.list);
    // The second switch to minutes leaves the marks of the day chart standing.
    EXPECT_EQ(Marked(), std::vector<int>{1});
}

TEST_F(SplitMarksTest, AMarkPastAShrunkListIsSkipped)
{
    security->GetExRightsList() = {Event(ChinaDay(2024, 1, 9), 0.1f, 0, 0, 0)};
    marks.SetSecurity(security, &f.list);
    // The list is emptied without telling the marks, so bar 1 still holds number 1. EventAt has to
    // hold that number against the present list and gives null, and the text is then empty.
    security->GetExRightsList().clear();
    EXPECT_EQ(marks.EventAt(1), nullptr);
    EXPECT_EQ(marks.GetValueText(1), "");
}

// Rights count only together with a price above zero. Kind 0 is a dividend alone, 1 a bonus alone,
// 2 rights alone, 4 rights with dividend, 5 bonus with dividend. Kind 3 is bonus with rights, with
// or without a dividend, and also the case where nothing counts.
TEST(SplitGlyphs, KindByTheAmountsPresent)
{
    struct {
        SExRightsData e;
        uint16_t kind;
    } cases[] = {
        {Event(0, 0, 0, 0, 0.1f), 0},   {Event(0, 0, 0.1f, 0, 0.1f), 0}, {Event(0, 0.1f, 0, 0, 0), 1},
        {Event(0, 0, 0.1f, 5, 0), 2},   {Event(0, 0.1f, 0.1f, 5, 0), 3}, {Event(0, 0.1f, 0.1f, 5, 0.1f), 3},
        {Event(0, 0, 0, 0, 0), 3},      {Event(0, 0, 0.1f, 0, 0), 3},    {Event(0, 0, 0.1f, 5, 0.1f), 4},
        {Event(0, 0.1f, 0, 0, 0.1f), 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSplitObjArr::GetGlyphKind(&c.e), c.kind)
            << c.e.bonus << " " << c.e.rights << " " << c.e.rightsPrice << " " << c.e.dividend;
}

TEST_F(SplitMarksTest, SevenPixelsAcrossHitEightDoNot)
{
    security->GetExRightsList() = {Event(ChinaDay(2024, 1, 10), 0.1f, 0, 0, 0)};
    marks.SetSecurity(security, &f.list);
    // Bar 0 stands at pixel 3 and bars are 10 pixels apart, so bar 2, the event's day, is at 23.
    // The marks lie in a strip along the bottom of the value axis.
    const int px = 3 + 10 * 2, bottom = f.value.m_rcAxis.bottom;
    EXPECT_EQ(marks.HitTest(px + 7, bottom - 5), 2);
    EXPECT_EQ(marks.HitTest(px - 7, bottom - 5), 2);
    EXPECT_EQ(marks.HitTest(px + 8, bottom - 5), -1);
    EXPECT_EQ(marks.HitTest(px - 8, bottom - 5), -1);
    EXPECT_EQ(marks.HitTest(px, bottom - 17), -1) << "above the strip";
    EXPECT_EQ(marks.HitTest(px, bottom + 1), -1);
}

// ---- information marks

class CFakeInfoSource : public IInfoMineSource {
public:
    // The items are handed over whatever have says, so it is the result that tells the marks
    // whether an index exists.
    bool LoadForSecurity(CSecurities&, std::vector<SInfoMineEntry>& out) override
    {
        ++loads;
        out = entries;
        return have;
    }
    std::vector<SInfoMineEntry> entries;
    bool have = true;
    int loads = 0;
};

class InfoMarksTest : public SplitMarksTest {
protected:
    InfoMarksTest()
    {
        SetInfoMineSource(&source);
        f.Bind(info);
        info.m_pReference = &candles;
    }
    // The source is registered for the whole program. This body runs before the members are
    // destroyed, so the pointer is gone before the object is.
    ~InfoMarksTest() override { SetInfoMineSource(nullptr); }
    CFakeInfoSource source;
    CInfoMineObjArr info{&f.owner};
};

TEST_F(InfoMarksTest, ItemsMarkTheBarOnOrBeforeTheirTime)
{
    f.list.RemoveRecordAt(4); // 2024-01-12 is no trading day
    source.entries = {{ChinaDay(2023, 12, 1), "太早"},
                      {ChinaDay(2024, 1, 9) + 3600, "公告一"},
                      {ChinaDay(2024, 1, 9) + 7200, "公告二"},
                      {ChinaDay(2024, 1, 12) + 100, "休市日"},
                      {ChinaDay(2024, 6, 1), "以后"}};
    info.SetSecurity(security, &f.list);
    // Here the value is how many items fall on the bar, unlike the ex-rights marks, where it is an
    // event number. Two items on 01-09 give 2.
    EXPECT_EQ(info.ValueAt(1), 2.0f);
    EXPECT_EQ(info.ValueAt(3), 1.0f) << "a non-trading day's item goes to the bar before";
    EXPECT_EQ(info.ValueAt(info.GetCount() - 1), 1.0f) << "a later item goes to the last bar";
    EXPECT_EQ(info.ValueAt(0), 0.0f) << "older than the first bar: dropped";
    EXPECT_EQ(info.GetValueText(1), "2024/01/09 公告一\r\n2024/01/09 公告二\r\n");
    EXPECT_EQ(info.GetValueText(2), "");
    // One mark per bar, not per item: bars 1, 3 and the last one.
    EXPECT_EQ(info.Marks().size(), 3u);
}

TEST_F(InfoMarksTest, NoIndexNoMarks)
{
    source.have = false;
    info.SetSecurity(security, &f.list);
    EXPECT_FALSE(info.HasValues());
    EXPECT_EQ(info.HitTest(23, 15), -1);
    // Having no source at all must give the same result as a source without an index.
    SetInfoMineSource(nullptr);
    info.SetSecurity(security, &f.list);
    EXPECT_FALSE(info.HasValues());
}

TEST_F(InfoMarksTest, SevenPixelsAcrossHitEightDoNot)
{
    // A time within the day still belongs to that day's bar, so this item is on bar 2.
    source.entries = {{ChinaDay(2024, 1, 10) + 60, "公告"}};
    info.SetSecurity(security, &f.list);
    // These marks hang from the top of the axis: 20 pixels below it hits, while 9 and 31 fall
    // outside the strip.
    const int px = 3 + 10 * 2, top = f.value.m_rcAxis.top;
    EXPECT_EQ(info.HitTest(px + 7, top + 20), 2);
    EXPECT_EQ(info.HitTest(px - 8, top + 20), -1);
    EXPECT_EQ(info.HitTest(px, top + 9), -1);
    EXPECT_EQ(info.HitTest(px, top + 31), -1);
}

} // namespace
