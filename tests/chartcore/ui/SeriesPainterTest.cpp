// Painted pixels of the series: hollow and solid candles, the doji rule, the
// narrow body, volume colours, 3-D bars against colour sticks at zero, values
// that are not numbers, and glyphs. The chart has bar i at x = 3 + 10 i and
// value v at row 100 - v.

#include "tests/chartcore/ChartFixture.h"

#include "chartcore/series/StickLineObjArr.h"
#include "chartcore/series/VolumeObjArr.h"
#include "chartcore/ui/SeriesPainter.h"
#include "securities/SecuritiesList.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using charttest::Result;
using charttest::SBar;
using charttest::SChartFixture;

class SeriesPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ClearMirrorSettings();
        security = market.Add("SH600000", "浦发银行");
        image = QImage(140, 130, QImage::Format_RGB32);
        image.fill(ToQColor(Colour(CHART_CLR_BACKGROUND)));
    }

    static COLORREF Colour(int entry) { return BuiltinChartPaintContext().Colour(entry); }
    COLORREF At(int x, int y) const { return FromQRgb(image.pixel(x, y)); }

    std::unique_ptr<SChartFixture> Chart(const std::vector<SBar>& bars, int pixelsPerBar = 10)
    {
        auto chart = std::make_unique<SChartFixture>(bars, pixelsPerBar);
        chart->owner.security = security;
        return chart;
    }

    void Paint(CChartObjArr& series)
    {
        series.CalcVisibleRange();
        CDC dc(&image);
        DrawChartSeries(&dc, series, BuiltinChartPaintContext());
    }

    marketgen::CTestMarket market;
    CSecurities* security = nullptr;
    QImage image;
};

// Bar 1 rises from 40 to 60 (wick 30..70), bar 2 falls from 60 to 40.
const std::vector<SBar> kUpDown = {{50, 55, 45, 50, 1}, {40, 70, 30, 60, 1}, {60, 70, 30, 40, 1}};

TEST_F(SeriesPainterTest, HollowCandlesShowTheBackgroundInsideRisingBodies)
{
    auto chart = Chart(kUpDown);
    CCandleLineObjArr candles(&chart->owner);
    chart->BindBars(candles);
    candles.m_nChartType = CANDLE_HOLLOW;
    Paint(candles);
    const COLORREF up = Colour(CHART_CLR_RISING), down = Colour(CHART_CLR_FALLING);
    // Half body 4: the body spans x 9..16 and rows 40..59; the wick x 13, rows 30..69.
    EXPECT_EQ(At(13, 35), up);
    EXPECT_EQ(At(9, 50), up);
    EXPECT_EQ(At(16, 50), up);
    EXPECT_EQ(At(12, 40), up);
    EXPECT_EQ(At(13, 50), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(13, 69), up);
    EXPECT_EQ(At(13, 70), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(17, 50), Colour(CHART_CLR_BACKGROUND));
    // The falling bar is filled.
    EXPECT_EQ(At(23, 50), down);
    EXPECT_EQ(At(20, 45), down);
    EXPECT_EQ(At(23, 35), down);
}

TEST_F(SeriesPainterTest, SolidCandlesFillRisingBodies)
{
    auto chart = Chart(kUpDown);
    CCandleLineObjArr candles(&chart->owner);
    chart->BindBars(candles);
    candles.m_nChartType = CANDLE_SOLID;
    Paint(candles);
    EXPECT_EQ(At(13, 50), Colour(CHART_CLR_RISING));
    EXPECT_EQ(At(23, 50), Colour(CHART_CLR_FALLING));
}

TEST_F(SeriesPainterTest, DojiColourFollowsTheCloseBefore)
{
    // Bar 1 closes at 40; bar 2 is a doji at 50 (above it: rising), bar 3 a
    // doji at 45.0004 below bar 2's close (falling): each a line across.
    auto chart = Chart({{50, 55, 45, 50, 1}, {60, 65, 35, 40, 1}, {50, 60, 40, 50.0005f, 1}, {45, 55, 35, 45.0004f, 1}});
    CCandleLineObjArr candles(&chart->owner);
    chart->BindBars(candles);
    Paint(candles);
    EXPECT_EQ(At(23, 45), Colour(CHART_CLR_RISING));
    EXPECT_EQ(At(19, 50), Colour(CHART_CLR_RISING));   // the horizontal stroke at the close row
    EXPECT_EQ(At(33, 60), Colour(CHART_CLR_FALLING));
    EXPECT_EQ(At(30, 55), Colour(CHART_CLR_FALLING));
}

TEST_F(SeriesPainterTest, ThreePixelsPerBarLeaveOnlyTheHighLowLine)
{
    auto chart = Chart(kUpDown, 3);
    CCandleLineObjArr candles(&chart->owner);
    chart->BindBars(candles);
    candles.m_nChartType = CANDLE_SOLID;
    Paint(candles);
    ASSERT_EQ(candles.m_nHalfBody, 0);
    // Bar 1 at x = 6: a line from 30 to 69, nothing beside it.
    EXPECT_EQ(At(6, 50), Colour(CHART_CLR_RISING));
    EXPECT_EQ(At(5, 50), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(7, 50), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(9, 50), Colour(CHART_CLR_FALLING));
}

TEST_F(SeriesPainterTest, NoSecurityNoCandles)
{
    auto chart = Chart(kUpDown);
    chart->owner.security = nullptr;
    CCandleLineObjArr candles(&chart->owner);
    chart->BindBars(candles);
    Paint(candles);
    EXPECT_EQ(At(13, 35), Colour(CHART_CLR_BACKGROUND));
}

TEST_F(SeriesPainterTest, VolumeColoursFollowTheMoveOfTheClose)
{
    // Closes 10, 10, 11: the equal close falls, the higher one rises.
    auto chart = Chart({{10, 11, 9, 10, 1}, {10, 11, 9, 10, 1}, {10, 11, 9, 11, 1}, {10, 11, 9, 12, 1}});
    CVolumeObjArr volume(&chart->owner);
    chart->Bind(volume);
    volume.SetValues(Result({30, 40, 50, NAN}));
    Paint(volume);
    EXPECT_EQ(At(6, 80), Colour(CHART_CLR_RISING));              // hollow: outline in the rising colour
    EXPECT_EQ(At(3, 90), Colour(CHART_CLR_BACKGROUND));          // and the background inside
    EXPECT_EQ(At(13, 80), Colour(CHART_CLR_FALLING));
    EXPECT_EQ(At(23, 80), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(19, 80), Colour(CHART_CLR_RISING));
    EXPECT_EQ(At(33, 99), Colour(CHART_CLR_BACKGROUND));         // not a number: no bar
    EXPECT_EQ(At(33, 0), Colour(CHART_CLR_BACKGROUND));
    // Lines of the series' own width instead of bars.
    image.fill(ToQColor(Colour(CHART_CLR_BACKGROUND)));
    volume.m_bBars = FALSE;
    Paint(volume);
    EXPECT_EQ(At(13, 80), Colour(CHART_CLR_FALLING));
    EXPECT_EQ(At(11, 80), Colour(CHART_CLR_BACKGROUND));
}

TEST_F(SeriesPainterTest, Color3DAtZeroIsRisingWhereColourSticksFall)
{
    auto chart = Chart(std::vector<SBar>(3, SBar{10, 11, 9, 10, 1}));
    CColor3DObjArr bars(&chart->owner);
    chart->Bind(bars);
    bars.SetValues(Result({0, -5, 5}));
    Paint(bars);
    EXPECT_EQ(At(3, 100), Colour(CHART_CLR_RISING));   // a line across at the zero row
    EXPECT_EQ(At(6, 100), Colour(CHART_CLR_RISING));
    EXPECT_EQ(At(9, 102), Colour(CHART_CLR_FALLING));  // edge of the shaded bar below zero
    EXPECT_EQ(At(13, 102), RGB(255, 255, 255));        // its lit middle
    EXPECT_EQ(At(19, 97), Colour(CHART_CLR_RISING));

    // On an axis whose zero lies between rows, a colour stick of 0 shows one pixel.
    image.fill(ToQColor(Colour(CHART_CLR_BACKGROUND)));
    chart->value.SetValueRange(99.5f, -0.5f, FALSE, TRUE);
    CStickLineObjArr sticks(&chart->owner, STICK_COLOR);
    chart->Bind(sticks);
    sticks.m_nWidth = 1;
    sticks.SetValues(Result({0, 5, -5}));
    Paint(sticks);
    EXPECT_EQ(At(3, 99), Colour(CHART_CLR_FALLING));
    EXPECT_EQ(At(13, 97), Colour(CHART_CLR_RISING));
    EXPECT_EQ(At(23, 102), Colour(CHART_CLR_FALLING));
}

TEST_F(SeriesPainterTest, LinesBreakAtValuesThatAreNotNumbers)
{
    auto chart = Chart(std::vector<SBar>(5, SBar{10, 11, 9, 10, 1}));
    CChartObjArr line(&chart->owner);
    chart->Bind(line);
    line.m_crColour = RGB(255, 255, 0);
    line.SetValues(Result({20, 20, NAN, 60, 60}));
    Paint(line);
    EXPECT_EQ(At(8, 80), line.m_crColour);
    EXPECT_EQ(At(38, 40), line.m_crColour);
    for (int y = 0; y < 130; ++y) // nothing runs to the top or bottom for the missing value
        EXPECT_NE(At(23, y), line.m_crColour) << y;
    // An empty series draws nothing.
    CChartObjArr empty(&chart->owner);
    chart->Bind(empty);
    Paint(empty);
}

TEST_F(SeriesPainterTest, GlyphsOfMarkSeries)
{
    auto chart = Chart(std::vector<SBar>(3, SBar{10, 11, 9, 10, 1}));
    CMarkObjArr marks(&chart->owner);
    chart->Bind(marks);
    marks.m_crColour = RGB(0, 255, 0);
    marks.m_mark.SetGlyph(GLYPH_POINT, 1, PS_SOLID);
    marks.SetValues(Result({50, 50, 50}));
    Paint(marks);
    EXPECT_EQ(At(13, 50), marks.m_crColour);
    EXPECT_EQ(At(14, 50), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(13, 49), Colour(CHART_CLR_BACKGROUND));

    // An up arrow: tip at y - 5, wings x - 3..x + 3 at y, shaft x - 1..x + 1 down to y + 5.
    image.fill(ToQColor(Colour(CHART_CLR_BACKGROUND)));
    marks.m_mark.SetGlyph(GLYPH_UP_ARROW, 1, PS_SOLID);
    marks.m_mark.m_bFilled = TRUE;
    Paint(marks);
    EXPECT_EQ(At(13, 45), marks.m_crColour);
    EXPECT_EQ(At(10, 50), marks.m_crColour);
    EXPECT_EQ(At(15, 50), marks.m_crColour);
    EXPECT_EQ(At(12, 54), marks.m_crColour);
    EXPECT_EQ(At(13, 44), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(11, 54), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(marks.m_mark.m_crColour, marks.m_crColour);
}

} // namespace
