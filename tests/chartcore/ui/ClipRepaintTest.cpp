// A repaint clipped to a few columns of the chart gives back, pixel for pixel,
// what the whole paint drew there: the painters leave out only bars that
// cannot reach the clip box, and still draw the lines joining into it.

#include "tests/chartcore/ui/KLinePaneFixture.h"

#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

namespace {

struct SClipCase {
    const char* name;
    int width;
    int bars;
    std::function<void(charttest::CKLinePane&)> setUp;
};

void PrintTo(const SClipCase& c, std::ostream* out)
{
    *out << c.name;
}

// The first pixel where the images differ, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "no difference";
}

class ClipRepaintTest : public ::testing::TestWithParam<SClipCase> {};

TEST_P(ClipRepaintTest, AColumnRepaintedMatchesTheWholePaint)
{
    guitest::EnsureQApplication();
    const SClipCase& c = GetParam();
    charttest::CKLinePane pane(c.bars + c.bars / 10 + 20, 35);
    const int last = pane.data.GetCount() - 1, first = last - c.bars + 1;
    ASSERT_GE(first, 0);
    if (c.setUp)
        c.setUp(pane);
    const int height = 600;
    pane.Layout(c.width, height, first, last);
    const SChartPaintContext& pc = BuiltinChartPaintContext();
    QImage whole(c.width, height, QImage::Format_RGB32);
    {
        CDC dc(&whole);
        pane.Paint(&dc, pc);
    }
    guitest::SaveTestImage(whole, std::string("clip-repaint-") + c.name);

    // Columns at the first and last bar, between two bars, and at random places.
    const int plotRight = pane.pricePlot.right;
    std::vector<CRect> columns = {
        {pane.candles.LinearX(first) - 2, 0, pane.candles.LinearX(first) + 3, height},
        {pane.candles.LinearX(last) - 2, 0, pane.candles.LinearX(last) + 3, height},
        {pane.candles.LinearX(last), 0, pane.candles.LinearX(last) + 1, height},
        {0, 0, 1, height},
        {plotRight - 1, 0, c.width, height},
    };
    std::mt19937 random(7);
    for (int k = 0; k < 12; ++k) {
        const int x = std::uniform_int_distribution<int>(0, plotRight - 1)(random);
        const int w = std::uniform_int_distribution<int>(1, 9)(random);
        columns.push_back({x, 0, x + w, height});
    }
    for (const CRect& column : columns) {
        QImage copy = whole.copy();
        {
            CDC dc(&copy);
            // Paint over the column first, so that a bar left out shows.
            dc.FillSolidRect(column, RGB(255, 0, 255));
            dc.IntersectClipRect(column);
            pane.Paint(&dc, pc);
        }
        EXPECT_TRUE(copy == whole) << "column " << column.left << ".." << column.right << ": "
                                   << FirstDifference(copy, whole);
    }
}

const SClipCase kCases[] = {
    {"dense-hollow", 1920, 5000, nullptr},
    {"wide-solid", 1200, 180, [](charttest::CKLinePane& p) { p.candles.m_nChartType = CANDLE_SOLID; }},
    {"wide-ohlc", 1200, 180, [](charttest::CKLinePane& p) { p.candles.m_nChartType = CANDLE_OHLC; }},
    {"dense-ohlc", 1920, 5000, [](charttest::CKLinePane& p) { p.candles.m_nChartType = CANDLE_OHLC; }},
    {"close-line", 1200, 400, [](charttest::CKLinePane& p) { p.candles.m_nChartType = CANDLE_CLOSE; }},
    {"tower", 1200, 180, [](charttest::CKLinePane& p) { p.candles.m_nChartType = CANDLE_TOWER; }},
    {"selected", 1200, 300,
     [](charttest::CKLinePane& p) {
         p.candles.m_bSelected = TRUE;
         p.ma5.m_bSelected = TRUE;
         p.volume.m_bSelected = TRUE;
     }},
    {"thick-lines", 1200, 600,
     [](charttest::CKLinePane& p) {
         p.ma5.m_nWidth = 3;
         p.ma10.m_nWidth = 2;
     }},
};

INSTANTIATE_TEST_SUITE_P(Charts, ClipRepaintTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
