#include "platform/text/Format.h"
#include "platform/text/FormatFixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

// The fixed writer against printf itself over values at every rounding edge
// of their precision, signs, zeros, the extremes and the non-numbers.
TEST(FormatFixed, TextsArePrintfsTexts)
{
    std::vector<double> values = {0.0,    -0.0,   0.005,  0.015, 0.025,   1.005,   2.675,     -2.675,  0.125,
                                  -0.125, 0.5,    1.5,    2.5,   -0.5,    -0.001,  -0.0049,   999.995, 1e15,
                                  1e22,   -1e300, 1e-320, 5e-324, 123456789.125, 4294967296.5,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    // Floats as the bars hold them, near halves of the last digit shown.
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double cents = double(int32_t(seed >> 4) % 2000000) / 100.0;
        values.push_back(double(float(cents + 0.005)));
        values.push_back(double(float(cents / 7.0)));
        values.push_back(double(float(-cents * 31.0 + 0.0049)));
    }
    for (const int decimals : {0, 1, 2, 3, 4, 17})
        for (const double v : values)
            ASSERT_EQ(FormatFixed(v, decimals), Format("%.*f", decimals, v)) << decimals << " " << v;
    EXPECT_EQ(FormatFixed(12.345, 2, "%"), Format("%.2f%%", 12.345)) << "a suffix after the number";
    EXPECT_EQ(FormatFixed(12.5, 0, "亿"), Format("%.0f亿", 12.5));
    EXPECT_EQ(FormatFixed(1.0 / 3, 20), Format("%.20f", 1.0 / 3)) << "past the precisions written here";
    EXPECT_EQ(FormatFixed(2.5, -1), Format("%.*f", -1, 2.5)) << "a negative precision is printf's default";
}
