/*
 * Checks the vector slope from its single steps up to the whole calculation, then the pixel
 * geometry of candles drawn from a slope. Peaks and troughs are joined into up legs, a leg's trace
 * gets a least-squares slope, and a trimmed mean condenses the leg slopes into one figure. The
 * smoothing kernels are compared with numbers that a Python script writes to a temporary folder,
 * so that test needs /usr/bin/python3. Output arguments are reused between calls, so several
 * checks also depend on old contents being replaced.
 */
#include "panels/VectorSlope.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(VectorSlope, ShortUnequalAndBadScale)
{
    std::vector<double> highs(31, 11.0), lows(31, 10.0);
    highs[7] = 12;
    lows[20] = 9;
    int scale = kVectorAutoScale;
    std::vector<uint32_t> positions;
    std::vector<SScaleResult> results;
    // With 31 bars the result is the whole range over the bar count: (12 - 9) / 31. It stays
    // positive although the high at bar 7 comes before the low at bar 20.
    EXPECT_DOUBLE_EQ(CalcVectorSlope(highs, lows, scale, positions, results), 3.0 / 31);

    std::vector<double> longer(40, 1.0);
    EXPECT_EQ(CalcVectorSlope(longer, std::vector<double>(39, 1.0), scale, positions, results), 0);
    // The kernels run from 0 to 56, so 58 names none of them and the slope is 0.
    scale = 58;
    EXPECT_EQ(CalcVectorSlope(longer, longer, scale, positions, results), 0);
    EXPECT_EQ(CalcVectorSlope({}, {}, scale, positions, results), 0);
}

TEST(VectorSlope, LegsAndTrimmedMean)
{
    // A leg of 9 bars is listed but has no slope.
    std::vector<double> highs(40), lows(40);
    for (int i = 0; i < 40; ++i) {
        lows[size_t(i)] = i * 0.1;
        highs[size_t(i)] = i * 0.1 + 0.05;
    }
    double mean = 0, spread = 0;
    std::vector<SUpLeg> legs;
    std::vector<uint32_t> positions;
    BuildUpLegs({14}, {5}, highs, lows, mean, spread, legs, positions);
    EXPECT_EQ(positions, (std::vector<uint32_t>{5, 14}));
    EXPECT_TRUE(legs.empty());
    // With no leg kept, DBL_MIN and DBL_MAX stand in for the mean and the spread.
    EXPECT_EQ(mean, DBL_MIN);
    EXPECT_EQ(spread, DBL_MAX);

    // A leg of 20 bars on a straight rise: trace from the low to the high.
    BuildUpLegs({25}, {5}, highs, lows, mean, spread, legs, positions);
    ASSERT_EQ(legs.size(), 1u);
    const std::vector<double> trace = BuildLegTrace(highs, lows, 5, 25);
    // Both ends count: bars 5 to 25 make 21 points.
    ASSERT_EQ(trace.size(), 21u);
    EXPECT_DOUBLE_EQ(trace.front(), lows[5]);
    EXPECT_DOUBLE_EQ(trace.back(), highs[25]);
    EXPECT_NEAR(legs[0].slope, LeastSquaresSlope(trace), 1e-12);
    EXPECT_EQ(spread, DBL_MAX); // one kept leg

    // A leg that would end before it starts is listed only.
    BuildUpLegs({3}, {30}, highs, lows, mean, spread, legs, positions);
    // The list still held the leg of the call before, so this also shows that BuildUpLegs empties
    // it.
    EXPECT_TRUE(legs.empty());

    // Five legs 1, 2, 3, 4, 100: one dropped at each end.
    std::vector<SUpLeg> five;
    // The slopes are out of order on purpose: the dropped legs are found at the front and back
    // afterwards, so TrimmedSlopeMean has to sort the list in place.
    for (double s : {100.0, 2.0, 1.0, 4.0, 3.0})
        five.push_back({0, 10, s, 1});
    TrimmedSlopeMean(five, mean, spread);
    EXPECT_DOUBLE_EQ(mean, 3.0);
    EXPECT_EQ(five.front().kept, 0);
    EXPECT_EQ(five.back().kept, 0);
    // The kept slopes 2, 3, 4 deviate from 3 by -1, 0, 1; the root of the squares' sum 2, divided
    // by 3, is about 0.471.
    EXPECT_NEAR(spread, std::sqrt(2.0) / 3, 1e-12);

    EXPECT_NEAR(LeastSquaresSlope({1, 3, 5, 7}), 2.0, 1e-12);
    // Without a pair to measure, the gap is the largest 32-bit int.
    EXPECT_EQ(MinExtremaGap({4}, {}), 2147483647);
    // 4 and 9 are 5 apart, 20 and 9 are 11 apart.
    EXPECT_EQ(MinExtremaGap({4, 20}, {9}), 5);
    // No peaks: the greatest high of the whole list.
    EXPECT_EQ(LocatePeakHighs({}, highs, 3), (std::vector<uint32_t>{39}));
    // The lows rise steadily, so the least one within 2 bars of bar 10 is at the left edge, 8.
    EXPECT_EQ(LocateTroughLows({10}, lows, 2), (std::vector<uint32_t>{8}));
}

TEST(VectorSlope, KernelsAndSmoothingMatchScipy)
{
    std::vector<double> series;
    for (int i = 0; i < 300; ++i)
        series.push_back(std::sin(i * 0.07) * 3 + std::cos(i * 0.31) + i * 0.01);
    TempDir dir;
    {
        std::ofstream out(dir.File("series.txt"));
        // 17 digits carry a double through text unchanged; the default 6 would lose more than the
        // tolerances below allow.
        out.precision(17);
        for (double v : series)
            out << v << "\n";
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/panels/core/vector_slope.py";
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + dir.File("series.txt") + "' '" + dir.File("answer.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("answer.txt"));
    std::string line;
    int kernels = 0, smooths = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string head;
        row >> head;
        std::vector<double> expected;
        if (head == "smooth") {
            int j = 0;
            row >> j;
            double v;
            while (row >> v)
                expected.push_back(v);
            const std::vector<double> got = SmoothSeries(series, VectorKernel(j));
            ASSERT_EQ(got.size(), j == 56 ? series.size() - 1 : series.size());
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], expected[i], 1e-9) << "kernel " << j << " value " << i;
            ++smooths;
            continue;
        }
        const int j = std::stoi(head);
        double v;
        while (row >> v)
            expected.push_back(v);
        const std::vector<double>& h = VectorKernel(j);
        ASSERT_EQ(h.size(), expected.size()) << j;
        double sum = 0;
        for (size_t i = 0; i < h.size(); ++i) {
            ASSERT_NEAR(h[i], expected[i], 1e-12) << "kernel " << j << " tap " << i;
            sum += h[i];
        }
        EXPECT_NEAR(sum, 1.0, 1e-12) << j;
        ++kernels;
    }
    // The loop passes silently on an empty or cut answer file; these counts make that fail.
    EXPECT_EQ(kernels, 57);
    EXPECT_EQ(smooths, 3);
    EXPECT_NEAR(VectorKernel(54)[1], 0.036612, 1e-6);
    // Kernel 56 passes the series on, shifted by one.
    const std::vector<double> same = SmoothSeries({1, 2, 3}, VectorKernel(56));
    EXPECT_EQ(same, (std::vector<double>{2, 3}));
}

TEST(VectorSlope, RisingZigzagGivesItsRise)
{
    // Up legs of 30 bars rising 0.06 a bar, down legs of 10 bars.
    std::vector<double> highs, lows;
    double price = 10;
    for (int i = 0; i < 600; ++i) {
        // A cycle of 40 bars gains 30 x 0.06 = 1.8 and loses 10 x 0.12 = 1.2, so the zigzag climbs
        // 0.6 each time.
        price += i % 40 < 30 ? 0.06 : -0.12;
        lows.push_back(price - 0.05);
        highs.push_back(price + 0.05);
    }
    int scale = kVectorAutoScale;
    std::vector<uint32_t> positions;
    std::vector<SScaleResult> results;
    const double slope = CalcVectorSlope(highs, lows, scale, positions, results);
    EXPECT_EQ(results.size(), 10u + 10u); // 600 bars try kernels 20..39
    // The automatic choice is written back into scale as one of the kernels tried.
    EXPECT_GE(scale, 20);
    EXPECT_LE(scale, 39);
    // The bounds enclose the up legs' 0.06 a bar, not the net 0.015.
    EXPECT_GT(slope, 0.04);
    EXPECT_LT(slope, 0.09);
    // Positions come in pairs, a leg's low and its high.
    EXPECT_EQ(positions.size() % 2, 0u);
}

} // namespace

namespace {

TEST(VectorCandles, GeometryOfTheRegion)
{
    // Slope 0.05, last close 10, a region 240 pixels high.
    const SVectorCandleGeometry g = VectorCandleGeometry(0, 240, 300, 10, 0.05, 100);
    ASSERT_TRUE(g.valid);
    // 200 pixels for the 40 price units from -6 to 34 give 5 pixels a unit; a bar's rise of 0.05
    // is then 0.25 pixels, the same as the step.
    EXPECT_DOUBLE_EQ(g.k, 5);
    EXPECT_DOUBLE_EQ(g.step, 0.25);
    EXPECT_DOUBLE_EQ(g.halfWidth, 0.1);
    // The newest bar at right - 30 - 0.2 x step (half of the half width).
    EXPECT_DOUBLE_EQ(99 * g.step + g.firstX, 300 - 30 - 0.05);
    EXPECT_EQ(g.Y(-6), 220);   // the range's bottom on the bottom line
    EXPECT_EQ(g.Y(34), 20);    // and its top 200 pixels up
    EXPECT_FALSE(VectorCandleGeometry(0, 240, 300, 0, 0.05, 100).valid);
    EXPECT_FALSE(VectorCandleGeometry(0, 240, 300, -1, 0.05, 100).valid);
}

} // namespace
