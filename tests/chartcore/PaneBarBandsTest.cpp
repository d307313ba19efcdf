// The columns of the shaded bar bands: half a bar (at least a pixel) past
// the first and the last bar, and only bands that reach into the pane.

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/PaneBarBands.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Columns = std::vector<std::pair<int, int>>;

// A time axis from pixel 3 to 103 over bars 0..bars.
void Lay(CTimeCoordinateAxis& axis, float bars)
{
    axis.m_bFixedMargins = true;
    axis.SetAxisRect(0, 0, 104, 20);
    axis.SetValueRange(bars, 0, FALSE, FALSE);
}

TEST(PaneBarBands, BandsReachHalfABarPastTheirEndBars)
{
    CTimeCoordinateAxis axis;
    Lay(axis, 10); // 10 pixels a bar: bar i at 3 + 10 i, half width 5
    SPaneBarBands bands;
    bands.ranges = {{2, 4}, {0, 0}, {9, 9}};
    EXPECT_EQ(BarBandColumns(bands, axis, 0, 104), (Columns{{18, 48}, {-2, 8}, {88, 98}}));
    // Only what reaches into 50..100 is drawn.
    EXPECT_EQ(BarBandColumns(bands, axis, 50, 100), (Columns{{88, 98}}));
    EXPECT_EQ(BarBandColumns(bands, axis, 48, 87), (Columns{{18, 48}}));
    EXPECT_TRUE(BarBandColumns(SPaneBarBands{}, axis, 0, 104).empty());

    // Half a pixel a bar: the half width stays one pixel.
    Lay(axis, 200);
    bands.ranges = {{100, 100}};
    EXPECT_EQ(BarBandColumns(bands, axis, 0, 104), (Columns{{52, 54}}));
}

} // namespace
