// The rows of the tick lists and of the volume-by-price list: the texts and
// colours each row shows, the full list's column groups and scrolling, and
// the volumes by price and running averages of a day of ticks against an
// independent pandas computation.

#include "panels/SheetRowTexts.h"
#include "platform/core/ChinaTime.h"
#include "quotelists/RealDataCtrlManager.h"
#include "securities/Securities.h"
#include "securities/TickData.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Ticks owned by the test, listed by pointer as a security lists its own.
struct STicks {
    // The volume passed in is the day's running total, as a tick stores it; a tick's own volume is
    // the difference from the one before.
    void Add(int hour, int minute, int second, float price, float cumulative)
    {
        auto t = std::make_unique<STickData>();
        *t = STickData{};
        t->time = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, hour, minute, second));
        t->price = price;
        t->volume = cumulative;
        pointers.push_back(t.get());
        owned.push_back(std::move(t));
    }
    // Growing this vector, or moving the whole struct out of a function, moves the unique_ptrs but
    // not the ticks, so the addresses in pointers stay good.
    std::vector<std::unique_ptr<STickData>> owned;
    std::vector<STickData*> pointers;
};

TEST(TickRows, TheFirstTickThreeInOneMinuteAndTheVolumeTexts)
{
    STicks ticks;
    ticks.Add(9, 30, 5, 10.00f, 300);  // the first tick: its cumulative volume is its own
    ticks.Add(9, 31, 2, 10.05f, 800);
    ticks.Add(9, 31, 20, 10.05f, 800); // no volume of its own
    ticks.Add(9, 31, 41, 9.95f, 700);  // lower than before: nothing of its own
    ticks.Add(9, 32, 0, 10.00f, 700.5f);
    const std::vector<STickRow> rows = TickRows(ticks.pointers, 0, 10, 10.00f, "%.2f");
    ASSERT_EQ(rows.size(), 5u);
    // Two comparisons run side by side: the price colour is against the previous close of 10.00,
    // the arrow against the tick before. The last row shows both, flat at 10.00 but with a rising
    // arrow after 9.95. Its volume is 700.5 - 700 = 0.50, while a difference of zero or less gives
    // dashes. Later ticks of a minute show only their seconds.
    const struct {
        const char* time;
        bool minuteStart;
        const char* price;
        int priceColor;
        const char* arrow;
        int arrowColor;
        const char* volume;
    } expected[] = {
        {"09:30", true, "10.00", 10, "", 10, "300"},
        {"09:31", true, "10.05", 9, "↑", 9, "500"},
        {"   :20", false, "10.05", 9, "", 10, "---"},
        {"   :41", false, "9.95", 11, "↓", 11, "---"},
        {"09:32", true, "10.00", 10, "↑", 9, "0.50"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].timeText, expected[i].time) << i;
        EXPECT_EQ(rows[i].minuteStart, expected[i].minuteStart) << i;
        EXPECT_EQ(rows[i].priceText, expected[i].price) << i;
        EXPECT_EQ(rows[i].priceColor, expected[i].priceColor) << i;
        EXPECT_EQ(rows[i].arrow, expected[i].arrow) << i;
        EXPECT_EQ(rows[i].arrowColor, expected[i].arrowColor) << i;
        EXPECT_EQ(rows[i].volumeText, expected[i].volume) << i;
    }
}

TEST(TickRows, ALaterPageComparesWithTheTickBeforeIt)
{
    STicks ticks;
    ticks.Add(9, 30, 0, 10.00f, 100);
    ticks.Add(9, 30, 10, 10.10f, 200);
    ticks.Add(9, 30, 20, 10.10f, 250);
    // The page starts at index 1 but the function gets the whole list, so that the top row can
    // look back: 10.10 against 10.00 gives the arrow, and 200 - 100 gives the volume.
    const std::vector<STickRow> rows = TickRows(ticks.pointers, 1, 5, 9.00f, "%.3f");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].arrow, "↑") << "against 10.00, not the previous close";
    EXPECT_EQ(rows[0].volumeText, "100");
    EXPECT_EQ(rows[0].priceText, "10.100");
    // The tick before it lies in the same minute, so the flag comes from the position on the page
    // and not from a change of minute.
    EXPECT_TRUE(rows[0].minuteStart) << "the top row of a page shows its minute";
    // A first row equal to the number of ticks gives an empty page.
    EXPECT_TRUE(TickRows(ticks.pointers, 3, 5, 9.0f, "%.2f").empty());
}

TEST(SheetRowTexts, LevelColoursAndVolumes)
{
    EXPECT_EQ(PriceColorEntry(10.50f, 10.40f), 9);
    EXPECT_EQ(PriceColorEntry(10.40f, 10.40f), 10);
    EXPECT_EQ(PriceColorEntry(10.30f, 10.40f), 11);
    // Volumes under 1 keep two decimals and larger ones are rounded to whole numbers.
    EXPECT_EQ(LevelVolumeText(0.5f), "0.50");
    EXPECT_EQ(LevelVolumeText(1.0f), "1");
    EXPECT_EQ(LevelVolumeText(12345.6f), "12346");
    EXPECT_EQ(SheetVolumeText(0), "---");
    EXPECT_EQ(SheetVolumeText(-3), "---");
    EXPECT_EQ(PriceFormatOf(3), "%.3f");
    EXPECT_EQ(ShareBarWidth(80, 100), 80);
    EXPECT_EQ(ShareBarWidth(80, 0), 0);
    // The bar takes its share of the full width: 80 * 50 / 100 = 40.
    EXPECT_EQ(ShareBarWidth(80, 50), 40);
}

TEST(SheetRowTexts, PricesOfOneStepMakeOneLevel)
{
    // 10.80 as the feed sends it in two float forms, then 10.79.
    std::vector<SVolumeByPrice> levels = {
        {10.800001f, 30, 300, 100}, {10.8f, 20, 200, 0}, {10.79f, 50, 500, 0}};
    MergeLevelsAtDecimals(levels, 2);
    ASSERT_EQ(levels.size(), 2u);
    // The two forms of 10.80 add up in each column: volume 300 + 200, share 30 + 20, outer volume
    // 100 + 0.
    EXPECT_EQ(levels[0].volume, 500.0f);
    EXPECT_EQ(levels[0].sharePercent, 50.0f);
    EXPECT_EQ(levels[0].outerVolume, 100.0f);
    EXPECT_EQ(levels[1].price, 10.79f);
    // Merging again with finer decimals changes nothing, since the remaining levels are real
    // separate prices.
    MergeLevelsAtDecimals(levels, 3);
    EXPECT_EQ(levels.size(), 2u);
}

// Two trade prices that show alike at the kind's decimals are still two
// prices: only the float forms of one price make one level.
TEST(SheetRowTexts, PricesThatPrintAlikeStayTwoLevels)
{
    // Equal rounded text is not enough to merge: 10.004 and 10.001 both print as 10.00 and stay
    // apart. Near 3051 neighbouring floats are about 0.00024 apart, so the room allowed for float
    // forms has to suit the size of the price as well.
    const struct {
        const char* what;
        float first, second;
        int decimals;
        size_t levels;
    } cases[] = {
        {"10.004 and 10.001, both 10.00", 10.004f, 10.001f, 2, 2},
        {"10.005 and 10.01, both 10.01", 10.01f, 10.005f, 2, 2},
        {"3.1416 and 3.1412, both 3.14", 3.1416f, 3.1412f, 2, 2},
        {"one price in two float forms", 10.800001f, 10.8f, 2, 1},
        {"an index price in two float forms", 3051.2302f, 3051.23f, 2, 1},
        {"one step apart", 10.81f, 10.8f, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SVolumeByPrice> levels = {{c.first, 40, 400, 0}, {c.second, 60, 600, 0}};
        MergeLevelsAtDecimals(levels, c.decimals);
        ASSERT_EQ(levels.size(), c.levels);
        // A merged level keeps the price of the first entry.
        EXPECT_EQ(levels[0].price, c.first);
        // With one level, the last is also the first and holds 400 + 600 = 1000; otherwise it is
        // the untouched second entry.
        EXPECT_EQ(levels.back().volume, c.levels == 1 ? 1000.0f : 600.0f);
    }
}

TEST(TickListScrolling, TheWheelAndTheNewestRows)
{
    // One wheel notch is 120 and moves one row, so -240 goes from 10 to 12. The result is held
    // between 0 and the maximum: 49 + 3 stops at 50.
    EXPECT_EQ(WheelScrollPosition(10, -240, 50), 12) << "towards the user: newer rows";
    EXPECT_EQ(WheelScrollPosition(10, 120, 50), 9);
    EXPECT_EQ(WheelScrollPosition(0, 120, 50), 0);
    EXPECT_EQ(WheelScrollPosition(49, -360, 50), 50);
    EXPECT_EQ(NewestFirstRow(100, 20), 80);
    // Fewer ticks than rows would give 5 - 20, so the first row is held at 0.
    EXPECT_EQ(NewestFirstRow(5, 20), 0);
}

TEST(TickListScrolling, ColumnGroupsByWidth)
{
    // The width is divided evenly and rounded down, 640 / 3 = 213. Even a width of 0 gives one
    // group, so the group count can be divided by.
    const struct {
        int width;
        bool six;
        int groups, groupWidth;
    } cases[] = {{640, false, 3, 213}, {640, true, 2, 320}, {150, false, 1, 150}, {150, true, 1, 150}, {0, false, 1, 0}};
    for (const auto& c : cases) {
        const STickGroups g = TickColumnGroups(c.width, c.six);
        EXPECT_EQ(g.groups, c.groups) << c.width << " " << c.six;
        EXPECT_EQ(g.groupWidth, c.groupWidth) << c.width << " " << c.six;
    }
    // 100 ticks in 2 groups of 20 rows: range 80, the newest ticks end the
    // last group from position 60.
    const int range = FullTickScrollRange(100, 2, 20);
    EXPECT_EQ(range, 80);
    // At position 60 the first group shows ticks 60 to 79 and the second 80 to 99, which is the
    // end of the list.
    EXPECT_EQ(range - 20, 60);
    EXPECT_EQ(FullTickScrollRange(10, 3, 20), 0);
}

TEST(RunningAveragePrice, ZeroUntilTheVolumePassesOne)
{
    CRunningAveragePrice average;
    EXPECT_EQ(average.Add(10.0f, 0.5f), 0.0f);
    EXPECT_EQ(average.Add(12.0f, 0.5f), 0.0f) << "a volume of exactly 1 is not above 1";
    // The amounts of the two calls that returned zero are still counted: (5 + 6 + 28) / (0.5 + 0.5
    // + 2) = 13.
    EXPECT_FLOAT_EQ(average.Add(14.0f, 2.0f), (5.0f + 6.0f + 28.0f) / 3.0f);
    average.Clear();
    // Without the reset the volume of 3 from before would already be above 1 and an average would
    // come back.
    EXPECT_EQ(average.Add(10.0f, 1.0f), 0.0f);
}

// A day of ticks that wanders around 10.00 in steps of 0.01.
STicks FixtureDay()
{
    STicks ticks;
    float price = 10.00f, cumulative = 0;
    // The generator is written out with unsigned arithmetic, whose overflow wraps by definition,
    // so the day is the same on each run and platform.
    unsigned seed = 12345;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int step = static_cast<int>((seed >> 16) % 5) - 2;
        // Rounding to the cent after each step stops float errors from adding up, so a price that
        // comes back has the same float form and lands in the same level.
        price = std::round((price + 0.01f * static_cast<float>(step)) * 100.0f) / 100.0f;
        // A tick adds 0 to 39 hundreds, so the total stays below 600 * 3900 = 2340000, which a
        // float still holds exactly.
        cumulative += static_cast<float>((seed >> 8) % 40) * 100.0f;
        // Six ticks a minute, ten seconds apart. Minutes past 59 carry into the hour: tick 599
        // gives minute 30 + 99 = 129, that is 11:09:50.
        ticks.Add(9 + (30 + i / 6) / 60, (30 + i / 6) % 60, (i % 6) * 10, price, cumulative);
    }
    return ticks;
}

TEST(VolumeByPriceAndAverages, MatchPandasOverADayOfTicks)
{
    STicks ticks = FixtureDay();
    CSecurities security(nullptr, "600000", "浦发银行");
    security.TickPointers() = ticks.pointers;
    std::vector<SVolumeByPrice> levels;
    float largest = 0;
    ASSERT_TRUE(CRealDataCtrlManager::GetGlobal().CalcVolumeByPrice(&security, levels, largest));
    CRunningAveragePrice average;
    std::vector<float> averages;
    for (size_t i = 0; i < ticks.pointers.size(); ++i) {
        // The first tick has none before it, so its running total is its own volume.
        const float own = i == 0 ? ticks.pointers[i]->volume : ticks.pointers[i]->volume - ticks.pointers[i - 1]->volume;
        averages.push_back(average.Add(ticks.pointers[i]->price, own));
    }
    // The ticks belong to the test and not to the security, so the borrowed pointers are removed
    // as soon as the calculation is done.
    security.TickPointers().clear();

    TempDir dir;
    {
        std::ofstream out(dir.File("ticks.txt"));
        out.precision(9);
        for (const STickData* t : ticks.pointers)
            out << t->price << " " << t->volume << "\n";
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/panels/core/volume_by_price.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + dir.File("ticks.txt") + "' '" +
                                dir.File("expected.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("expected.txt"));
    std::string line;
    size_t n = 0;
    // The answer has two parts divided by a line of two dashes: first price, volume and share for
    // each level, then one average per tick. Levels are compared by position, so both sides have
    // to list the prices in the same order.
    while (std::getline(in, line) && line != "--") {
        std::istringstream row(line);
        double price = 0, volume = 0, percent = 0;
        row >> price >> volume >> percent;
        // An extra level in the answer ends the test before the index runs past the vector.
        ASSERT_LT(n, levels.size());
        EXPECT_NEAR(levels[n].price, price, 1e-6) << n;
        // The tolerance grows with the volume, and the fixed part keeps it above zero for a level
        // without volume.
        EXPECT_NEAR(levels[n].volume, volume, 1e-6 * volume + 1e-3) << n;
        EXPECT_NEAR(levels[n].sharePercent, percent, 1e-4) << n;
        ++n;
    }
    // The loop also ends early on a short answer, so the count has to be compared afterwards.
    EXPECT_EQ(n, levels.size()) << "one level per price";
    size_t i = 0;
    double expected = 0;
    while (in >> expected) {
        ASSERT_LT(i, averages.size());
        // The tolerance is relative above 1 and absolute below it, because the averages are zero
        // until enough volume has passed.
        EXPECT_NEAR(averages[i], expected, 1e-5 * std::max(1.0, expected)) << "tick " << i;
        ++i;
    }
    EXPECT_EQ(i, averages.size());
}

} // namespace
