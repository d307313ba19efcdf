/*
 * Checks which price a kind number picks from a bar, and that a kind or bar out of range gives 0.
 */
#include "formula/core/BarPrice.h"

#include <gtest/gtest.h>

TEST(BarPrice, KindsAndNextBar)
{
    SHisData a{0, 10, 14, 8, 12, 100, 1000};
    SHisData b{0, 20, 24, 18, 22, 200, 2000};
    std::vector<SHisData*> bars{&a, &b};
    // Kinds 5, 6 and 9 act as 0, 1 and 4 on the next bar: kind 9 at bar 0 gives 22, at the last
    // bar 0. The mid value selects the averaging formula for kinds 0 and 5.
    struct Case {
        int index, kind, mid;
        double expected;
    } cases[] = {
        {0, 1, 0, 10},  {0, 2, 0, 14}, {0, 3, 0, 8},  {0, 4, 0, 12}, {0, 6, 0, 20}, {0, 9, 0, 22},
        {1, 9, 0, 0.0}, {1, 5, 0, 0.0}, {2, 4, 0, 0.0}, {-1, 4, 0, 0.0}, {0, 10, 0, 0.0},
        {0, 0, 1, (12 + 12 + 8 + 14) * 0.25}, {0, 0, 2, (12 + 8 + 14 + 10) * 0.25}, {0, 0, 3, 12},
        {0, 0, 4, 0.0}, {0, 5, 3, 22},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetBarPriceOfKind(bars, c.index, c.kind, c.mid), c.expected, 1e-4)
            << c.index << "/" << c.kind << "/" << c.mid;
    EXPECT_NEAR(GetBarPriceOfKind(bars, 0, 0, 0), (12 + 8 + 14) * 0.33333334f, 1e-4);
    EXPECT_EQ(GetBarPrice(nullptr, 0, 4), 0.0);
}
