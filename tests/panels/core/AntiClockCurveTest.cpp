// The anti-clock curve's averages against pandas' rolling means, its span
// of at least four points, the segment colours, the cursor's ellipse, the
// legend and the days clamped to 1..5000.

#include "panels/AntiClockCurve.h"
#include "foundation/ini/ParamSections.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <utility>

namespace {

// Bars from sine and cosine waves of the index alone, so two calls agree on the bars they share:
// DaysClamped calls Bars(5) twice and compares the results. The close also drifts up by 0.01 a
// bar.
std::vector<SHisData> Bars(int count)
{
    std::vector<SHisData> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bars[i].close = 10.0f + 0.37f * std::sin(i * 0.7f) + 0.01f * i;
        bars[i].volume = 100000.0f + 23456.0f * std::cos(i * 1.3f);
    }
    return bars;
}

TEST(AntiClockCurve, AveragesAsPandasRollingMean)
{
    TempDir dir;
    // The counts lie around the window of 20: 19 bars fill none, 20 fill one, 24 fill five, and
    // 300 give the running sums time to gather rounding error.
    for (int count : {19, 20, 24, 300}) {
        const std::vector<SHisData> bars = Bars(count);
        {
            std::ofstream out(dir.File("bars.txt"));
            // Nine significant digits bring a float back unchanged, so both sides average the same
            // numbers. The block closes the stream before the script reads the file.
            out.precision(9);
            for (const SHisData& b : bars)
                out << b.close << ' ' << b.volume << '\n';
        }
        const std::string command = pycheck::Interpreter() + " '" + std::string(MORAINE_SOURCE_DIR) +
                                    "/tests/panels/core/anticlock_averages.py' '" +
                                    dir.File("bars.txt") + "' 20 '" + dir.File("answer.txt") + "'";
        // Must stop the test: with 19 bars a missing answer would look like the expected empty
        // one, and later rounds could read the answer of the round before.
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::map<int, std::pair<double, double>> expected;
        std::ifstream in(dir.File("answer.txt"));
        int i = 0;
        double p = 0, v = 0;
        while (in >> i >> p >> v)
            expected[i] = {p, v};
        const SAntiClockSeries s = AntiClockAverages(bars, 20);
        if (count < 20) {
            EXPECT_EQ(s.first, -1);
            EXPECT_TRUE(expected.empty());
            continue;
        }
        EXPECT_EQ(s.first, 19) << count;
        ASSERT_EQ(expected.size(), static_cast<size_t>(count - 19)) << count;
        for (const auto& [bar, pv] : expected) {
            // Running f32 sums: a few units of the last place per step.
            EXPECT_NEAR(s.price[bar], pv.first, 1e-4) << count << " bar " << bar;
            // Twenty volumes near 100,000 sum to about 2,000,000, where neighbouring floats lie
            // 0.125 apart, hence a wider tolerance than for prices.
            EXPECT_NEAR(s.volume[bar], pv.second, 0.5) << count << " bar " << bar;
        }
    }
}

TEST(AntiClockCurve, SpanColoursEllipseAndLegend)
{
    int from = 0, to = 0;
    // 20 bars: only bar 19 is valid, too few points; 24: bars 19 to 23.
    EXPECT_FALSE(AntiClockSpan(AntiClockAverages(Bars(20), 20), 0, 19, &from, &to));
    const SAntiClockSeries s = AntiClockAverages(Bars(24), 20);
    ASSERT_TRUE(AntiClockSpan(s, 0, 23, &from, &to));
    EXPECT_EQ(from, 19);
    EXPECT_EQ(to, 23);
    // Refusing the range and cutting it to bar 23 both pass; only a success with an end past the
    // last bar fails.
    EXPECT_FALSE(AntiClockSpan(s, 0, 40, &from, &to) && to > 23) << "never past the bars";
    // Equal averages draw in the down colour.
    std::vector<SHisData> flat(22);
    for (SHisData& b : flat)
        b.close = 10, b.volume = 100;
    const SAntiClockSeries f = AntiClockAverages(flat, 20);
    EXPECT_EQ(AntiClockSegmentColour(f, 20), 5);
    SAntiClockSeries up;
    up.price = {1, 2};
    up.first = 0;
    EXPECT_EQ(AntiClockSegmentColour(up, 1), 4);
    float low = 0, high = 0;
    // The averages are 10 throughout, a range without height; -1 to 1 comes back in its place, not
    // a band around 10.
    AntiClockRange(f.price, 19, 21, &low, &high);
    EXPECT_EQ(low, -1.0f);
    EXPECT_EQ(high, 1.0f);
    EXPECT_FALSE(AntiClockEllipseAt(19, 19, 19)) << "none on the first point";
    EXPECT_TRUE(AntiClockEllipseAt(21, 19, 21));
    EXPECT_EQ(AntiClockLegend(20), "逆时钟量价图，参数(20)");
}

TEST(AntiClockCurve, DaysClamped)
{
    struct {
        int typed, used;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {20, 20}, {5000, 5000}, {6000, 5000}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampAntiClockDays(c.typed), c.used) << c.typed;
    // N = 0 computes one-bar averages instead of dividing by nothing.
    const SAntiClockSeries s = AntiClockAverages(Bars(5), 0);
    // A window of one bar is full at bar 0, and its average is that bar's own close.
    EXPECT_EQ(s.first, 0);
    EXPECT_FLOAT_EQ(s.price[3], Bars(5)[3].close);
}

} // namespace
