// The width of a quote list's market and block tabs against the region width.

#include "quotelists/QuoteListTabLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(QuoteListTabLayout, TabsLeaveTheScrollBarBetween125And250Pixels)
{
    struct Case {
        int regionWidth;
        size_t tabs;
        int width;
    };
    const Case cases[] = {
        {600, 20, 459},  // capped at W - 125: the scroll bar gets 141 with the corner
        {2000, 3, 1734}, // W - 250, not 270: the tabs take what the bar would waste
        {600, 4, 360},   // 90 a tab leaves the bar 224
        {600, 3, 334},   // 270 would leave 314: widened to W - 250
        {400, 2, 180},
        {100, 5, 0},     // narrower than the bar's minimum: no tabs, never a negative width
        {0, 0, 0},
        {1000, static_cast<size_t>(1) << 40, 859}, // a huge count does not overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarketTabStripWidth(c.regionWidth, c.tabs), c.width) << c.regionWidth << " / " << c.tabs;
}

} // namespace
