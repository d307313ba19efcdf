// A K-line chart with volume of a generated security painted into an image
// that a person can look at (build/test-tmp/gui-images/kline-pane.png).

#include "tests/chartcore/ui/KLinePaneFixture.h"

#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KLinePaneImageTest, CandlesVolumeAndAxesOfAGeneratedSecurity)
{
    guitest::EnsureQApplication();
    charttest::CKLinePane pane(160, 21);
    const int last = pane.data.GetCount() - 1, first = last - 119;
    ASSERT_GT(first, 0);
    QImage image(900, 520, QImage::Format_RGB32);
    pane.Layout(image.width(), image.height(), first, last);
    {
        CDC dc(&image);
        pane.Paint(&dc, BuiltinChartPaintContext());
    }
    guitest::SaveTestImage(image, "kline-pane");

    const SChartPaintContext& pc = BuiltinChartPaintContext();
    // Every visible bar paints its wick in its own colour at the bar's x.
    // (the moving averages may cross a wick, so most, not all, are checked).
    const unsigned up = ToQColor(pc.Colour(CHART_CLR_RISING)).rgb() & 0xFFFFFF;
    const unsigned down = ToQColor(pc.Colour(CHART_CLR_FALLING)).rgb() & 0xFFFFFF;
    int matching = 0, rising = 0;
    for (int i = first; i <= last; ++i) {
        const SHisData& bar = pane.data.BarAt(i);
        const bool rises = pane.candles.Rises(i);
        rising += rises;
        const unsigned rgb = guitest::PixelRgb(image, pane.candles.LinearX(i), pane.candles.FullY(bar.high));
        matching += rgb == (rises ? up : down);
    }
    EXPECT_GT(matching, 110);
    EXPECT_GT(rising, 30);
    EXPECT_LT(rising, 90);
    // The separator marks of the time axis are recorded for the panes' grid.
    EXPECT_GT(pane.time.MarkCount(), 3);
}

} // namespace
