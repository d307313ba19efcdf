// The least-squares line through a range's closes and their sample standard
// deviation. Expected values from numpy.polyfit(x, closes, 1) and
// numpy.std(closes, ddof=1) over the same bars.

#include "drawings/RegressionFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts tables of closes and ranges through FitCloses and compares the bars used, the line and the
// deviation with fixed figures, then checks that ranges with too few bars are reported as invalid.
// The range ends are fractional bar positions in either order, cut down to whole bars and limited
// to those that exist: 2.7 to 4.2 uses bars 2 to 4, and -3 to 40 over four closes uses 0 to 3.
TEST(RegressionFit, FitsTheRangesClosesAsNumpyDoes)
{
    const std::vector<float> six = {10.5f, 11.2f, 9.8f, 12.1f, 13.0f, 12.4f};
    struct Case {
        const char* name;
        std::vector<float> closes;
        double from, to;
        int first, last;
        // The slope is per bar, and start and end are the line's values at the first and last bar:
        // the zigzag has mean 2.5 and slope -0.6, so 3.4 and 1.6. Sigma is the spread about the
        // mean, not about the line, which is why the rising case fits exactly and still has 1.29.
        double slope, start, end, sigma;
    } cases[] = {
        {"rising", {1, 2, 3, 4}, 0, 3, 0, 3, 1.0, 1.0, 4.0, 1.2909944487358056},
        {"zigzag", {4, 1, 4, 1}, 0, 3, 0, 3, -0.6, 3.4, 1.6, 1.7320508075688772},
        {"flat", {5, 5, 5}, 0, 2, 0, 2, 0.0, 5.0, 5.0, 0.0},
        {"six", six, 0, 5, 0, 5, 0.491428571428571, 10.271428571428567, 12.728571428571422, 1.2165525060596438},
        {"inner range", six, 2.7, 4.2, 2, 4, 1.6, 10.033333333333326, 13.23333333333333, 1.6502525059315414},
        {"dragged right to left", six, 4.9, 2.1, 2, 4, 1.6, 10.033333333333326, 13.23333333333333, 1.6502525059315414},
        {"beyond the bars", {1, 2, 3, 4}, -3, 40, 0, 3, 1.0, 1.0, 4.0, 1.2909944487358056},
    };
    for (const Case& c : cases) {
        const SRegressionFit fit = FitCloses(c.closes, c.from, c.to);
        ASSERT_TRUE(fit.valid) << c.name;
        EXPECT_EQ(fit.first, c.first) << c.name;
        EXPECT_EQ(fit.last, c.last) << c.name;
        // The closes are floats: their own rounding bounds the agreement.
        EXPECT_NEAR(fit.slope, c.slope, 1e-6) << c.name;
        EXPECT_NEAR(fit.startValue, c.start, 1e-5) << c.name;
        EXPECT_NEAR(fit.endValue, c.end, 1e-5) << c.name;
        EXPECT_NEAR(fit.sigma, c.sigma, 1e-5) << c.name;
    }
}

TEST(RegressionFit, UnderTwoBarsOrNoBarsFitsNothing)
{
    // 1.2 and 1.9 both fall in bar 1, and a single bar gives no slope. The NaN has to be caught
    // before it becomes a bar index, since converting it to an integer is undefined.
    struct Case {
        const char* name;
        std::vector<float> closes;
        double from, to;
    } cases[] = {
        {"one bar", {1, 2, 3}, 1.2, 1.9},
        {"no bars", {}, 0, 5},
        {"both beyond the end", {1, 2, 3}, 7, 9},
        {"not a number", {1, 2, 3}, std::nan(""), 2},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(FitCloses(c.closes, c.from, c.to).valid) << c.name;
}

} // namespace
