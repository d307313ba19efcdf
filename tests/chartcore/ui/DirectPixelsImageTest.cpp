// The K-line chart (axes, dotted grid, candles rising, falling and level,
// averages, volume) painted into a 32-bit image, whose fills are written
// straight into its pixels, is the picture the painter makes of it on a
// 24-bit image: bars narrower than a pixel, one pixel and several wide.

#include "tests/chartcore/ui/KLinePaneFixture.h"

#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

QImage Painted(charttest::CKLinePane& pane, QImage::Format format, int width, int first, int last)
{
    QImage image(width, 360, format);
    image.fill(Qt::black);
    pane.Layout(image.width(), image.height(), first, last);
    {
        CDC dc(&image);
        pane.Paint(&dc, BuiltinChartPaintContext());
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(DirectPixelsImageTest, ChartIsThePaintersPictureAtEveryBarWidth)
{
    guitest::EnsureQApplication();
    charttest::CKLinePane pane(1200, 7);
    // Level candles (open at the close) among the rising and falling ones.
    for (size_t i = 0; i < pane.data.m_arrBarItems.size(); i += 7)
        pane.data.m_arrBarItems[i].open = pane.data.m_arrBarItems[i].close;
    const int last = pane.data.GetCount() - 1;
    const struct {
        const char* name;
        int bars;
        int width;
    } cases[] = {
        {"2.7 bars a pixel", 1100, 470}, {"a pixel a bar", 300, 364}, {"4 pixels a bar", 100, 464},
        {"9 pixels a bar", 40, 424},
    };
    for (const int type : {CANDLE_HOLLOW, CANDLE_SOLID, CANDLE_OHLC}) {
        pane.candles.m_nChartType = type;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", candle type " << type);
            const int first = last - c.bars + 1;
            const QImage painted = Painted(pane, QImage::Format_RGB888, c.width, first, last);
            const QImage direct = Painted(pane, QImage::Format_RGB32, c.width, first, last);
            int wrong = 0;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x)
                    wrong += guitest::PixelRgb(direct, x, y) != guitest::PixelRgb(painted, x, y) ? 1 : 0;
            EXPECT_EQ(wrong, 0);
        }
    }
}

} // namespace
