// Drawing-function series: the shapes each call produces on a chart of 10
// pixels per bar (bar i at x = 3 + 10 i) and one pixel per value (v at
// y = 100 - v), the value range each call asks for, the KLINE guard and the
// commentary text.

#include "tests/chartcore/ChartFixture.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/series/DrawFncObjArr.h"

#include <gtest/gtest.h>

#include "formula/core/DataObjArr.h"
#include "tests/support/TempDir.h"

#include <cfloat>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <variant>

namespace {

using charttest::SBar;
using charttest::SChartFixture;
using Kind = DrawFncShapeKind;

// The last bar, index 19, lies at x = 3 + 190 = 193. Tests of the last visible bar rely on that
// index, so changing this count changes their expectations too.
constexpr int kBars = 20;
constexpr COLORREF kColour = RGB(10, 20, 30);

// A call argument: one value on every bar, or a series (first valid 0).
using Arg = std::variant<float, std::vector<float>>;

// Builds a condition series: `on` at the listed bars, 0 elsewhere. The index is not checked, so
// each bar must be below kBars.
std::vector<float> At(std::initializer_list<int> bars, float on = 1.0f)
{
    std::vector<float> v(kBars, 0.0f);
    for (int b : bars)
        v[size_t(b)] = on;
    return v;
}

// The bars are flat because the tests take their values from the record given to the series, not
// from the candles. The metrics are fakes with round numbers, so expected coordinates can be
// worked out by hand.
class DrawFncTest : public ::testing::Test {
protected:
    DrawFncTest() : chart(std::vector<SBar>(kBars, SBar{10, 11, 9, 10, 100})), series(&chart.owner)
    {
        chart.Bind(series);
        // Six pixels per byte: "ab" is 12 wide and "cdef" 24, which gives the half widths 6 and 12
        // in the centring test.
        metrics.textWidth = [](const std::string& t) { return 6 * static_cast<int>(t.size()); };
        metrics.charHeight = 12;
        metrics.screenWidth = 1000;
        metrics.screenHeight = 800;
        // Only the exact name "logo" exists, at 40 by 20. Returning false for other names is how
        // the tests imitate a missing bitmap; w and h are then left unset.
        metrics.bitmapSize = [](const std::string& name, int* w, int* h) {
            if (name != "logo")
                return false;
            *w = 40;
            *h = 20;
            return true;
        };
    }

    // Turns args into the record's series, numbers into its constants and text into its string,
    // then hands it to the series. It does not set m_nAlignment, so a test that depends on the
    // alignment sets it after this call and before building.
    void Record(uint32_t id, std::vector<Arg> args, std::vector<float> numbers = {}, std::string text = {})
    {
        CDrawFncData r;
        r.m_dwFunctionId = id;
        for (size_t k = 0; k < args.size(); ++k) {
            CDataObjArr& s = r.m_arrSeries[k];
            s.SetSize(kBars, -1);
            // A float argument is spread over all bars. The variant has just two alternatives, so
            // std::get in the other branch cannot throw; a vector argument must hold at least
            // kBars values.
            if (const float* f = std::get_if<float>(&args[k]))
                s.Fill(*f, 0);
            else
                for (int i = 0; i < kBars; ++i)
                    s[i] = std::get<std::vector<float>>(args[k])[size_t(i)];
            s.SetFirstValid(0);
        }
        for (size_t k = 0; k < numbers.size(); ++k)
            r.m_fNumbers[k] = numbers[k];
        r.m_strText = std::move(text);
        // The first bar is read back from the first argument's series, so this must follow the
        // loop that marks the series valid from bar 0.
        r.m_nFirstBar = r.m_arrSeries[0].GetFirstValid();
        // r is a local, so this pointer is good only during the call. The colour and the visible
        // range are set afterwards, once the series has its new record.
        series.SetDrawData(&r);
        series.m_crColour = kColour;
        series.CalcVisibleRange();
    }

    // Builds into the shared member and returns a reference to it. A reference to its shapes
    // therefore shows the latest build, and the next call to Build or Shapes overwrites what it
    // refers to.
    const SDrawFncPicture& Build()
    {
        series.BuildPicture(metrics, &picture);
        return picture;
    }
    // Rebuilds the picture on every call, so a test can change m_nAlignment and call it again
    // without a new Record. The matching shapes are copied out in drawing order and survive later
    // builds.
    std::vector<SDrawFncShape> Shapes(Kind kind)
    {
        std::vector<SDrawFncShape> out;
        for (const SDrawFncShape& s : Build().shapes)
            if (s.kind == kind)
                out.push_back(s);
        return out;
    }

    SChartFixture chart;
    CDrawFncObjArr series;
    SDrawFncMetrics metrics;
    SDrawFncPicture picture;
};

TEST_F(DrawFncTest, DrawTextCentresEveryLineAndAnchorsByAlignment)
{
    // The doubled backslash puts two characters, a backslash and an n, into the text. That pair is
    // what splits it into lines here, not a real newline.
    Record(ID_DRAWTEXT, {At({5}), 40.0f}, {}, "ab\\ncdef");
    series.m_nAlignment = 0;
    const auto texts = Shapes(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // x = 53, y = 60 lifted by twice the pen width.
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[0].x1, 53 - 6);
    EXPECT_EQ(texts[0].y1, 58);
    EXPECT_EQ(texts[1].text, "cdef");
    EXPECT_EQ(texts[1].x1, 53 - 12);
    EXPECT_EQ(texts[1].y1, 58 + 12);
    // The anchor pixel stays on the value itself, y = 100 - 40 = 60, while the text above was
    // lifted by 2.
    const auto pixels = Shapes(Kind::Pixel);
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(CPoint(pixels[0].x1, pixels[0].y1), CPoint(53, 60));

    series.m_nAlignment = 4;
    EXPECT_EQ(Shapes(Kind::Text)[0].y1, 0) << "the first line's top is the value-axis top";
    // Alignment 2 moves the text left by its whole width, 12 for "ab", instead of half of it, so
    // the text ends at the bar.
    series.m_nAlignment = 2;
    EXPECT_EQ(Shapes(Kind::Text)[0].x1, 53 - 12);
}

TEST_F(DrawFncTest, DrawIconTypesClampToTheStripAndAMissingBitmapDrawsNothing)
{
    // Icon types count from one: 3 gives index 2, while 0 and 20 are clamped to the ends, 0 and
    // 14. Type -1 uses the name instead. The x offsets are half widths: 8 for an icon, 20 for the
    // 40-pixel logo.
    struct Case {
        float type;
        std::string name;
        Kind kind;
        int icon;
        int x;
    } cases[] = {
        {0.0f, "", Kind::Icon, 0, 53 - 8},
        {20.0f, "", Kind::Icon, 14, 53 - 8},
        {3.0f, "", Kind::Icon, 2, 53 - 8},
        {-1.0f, "logo", Kind::Bitmap, 0, 53 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Record(ID_DRAWICON, {At({5}), 40.0f}, {c.type}, c.name);
        // A reference into the fixture's picture, valid for this pass of the loop because nothing
        // is built again before the next one.
        const auto& shapes = Build().shapes;
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].kind, c.kind);
        EXPECT_EQ(shapes[0].icon, c.icon);
        EXPECT_EQ(shapes[0].x1, c.x);
    }
    // bitmapSize answers false for this name, so there is no size to centre by and the shape list
    // stays empty.
    Record(ID_DRAWICON, {At({5}), 40.0f}, {-1.0f}, "missing");
    EXPECT_TRUE(Build().shapes.empty());
}

TEST_F(DrawFncTest, DrawNumberFormatsWithItsPrecisionAndMarksTheAnchor)
{
    // The third argument is the number to print and the constant is its count of decimals. The
    // second argument sets only the height: 30 gives y = 70, and bar 7 gives x = 73.
    Record(ID_DRAWNUMBER, {At({7}), 30.0f, 3.14159f}, {2.0f});
    const auto texts = Shapes(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "3.14");
    const auto pixels = Shapes(Kind::Pixel);
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(CPoint(pixels[0].x1, pixels[0].y1), CPoint(73, 70));
    EXPECT_EQ(pixels[0].colour, kColour);
}

TEST_F(DrawFncTest, DrawLineJoinsTheLastStartBeforeAnEndAndExpandsToTheScreenEdge)
{
    // Starts at 10 and 12 both precede the end at 15; the later one wins, so the line begins at x
    // = 123 and not 103.
    Record(ID_DRAWLINE, {At({10, 12, 17}), 20.0f, At({15}), 40.0f}, {0.0f});
    auto lines = Shapes(Kind::Line);
    ASSERT_EQ(lines.size(), 1u) << "the start at 17 finds no end";
    EXPECT_EQ(CPoint(lines[0].x1, lines[0].y1), CPoint(123, 80));
    EXPECT_EQ(CPoint(lines[0].x2, lines[0].y2), CPoint(153, 60));
    EXPECT_EQ(Shapes(Kind::Fill).size(), 2u) << "squares at both ends";

    // From (103, 80) to (153, 70): on to x = 1000 along the slope.
    Record(ID_DRAWLINE, {At({10}), 20.0f, At({15}), 30.0f}, {1.0f});
    lines = Shapes(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x2, 1000);
    // The slope is -10 / 50 = -0.2, so 847 further pixels lead to 70 - 169.4 = -99.4 before
    // rounding. That is above the chart: the end point is not cut to the plot.
    EXPECT_EQ(lines[0].y2, RoundPixel(70 + (1000 - 153) * (-10.0 / 50.0)));
}

TEST_F(DrawFncTest, DrawSlWithoutLengthReachesBothEdgesOfTheTimeAxis)
{
    // Slope 1 is one value per bar and length 0 means no limit. From bar 5 the line runs 14 bars
    // forward to value 64 at bar 19, and 5 bars back to value 45 at bar 0.
    Record(ID_DRAWSL, {At({5}), 50.0f, 1.0f, 0.0f}, {2.0f});
    const auto lines = Shapes(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CPoint(lines[0].x2, lines[0].y2), CPoint(3 + 10 * 19, 100 - (50 + 14)));
    EXPECT_EQ(CPoint(lines[1].x2, lines[1].y2), CPoint(3, 100 - (50 - 5)));
    // Length 3 counts bars: 5 + 3 = 8, which is x = 83.
    Record(ID_DRAWSL, {At({5}), 50.0f, 1.0f, 3.0f}, {1.0f});
    ASSERT_EQ(Shapes(Kind::Line).size(), 1u) << "D = 1 draws forward only";
    EXPECT_EQ(Shapes(Kind::Line)[0].x2, 83);
}

TEST_F(DrawFncTest, StickLineWidthsAndHollowBodies)
{
    // Bar 4 is at x = 43 and the prices 60 and 40 are at y = 40 and 60. Width 10 spans 43 - 5 to
    // 43 + 5, width 4 spans 41 to 45, and 0.8 shrinks to a line. A fill's bottom edge is
    // exclusive, hence 61 where the frame has 60.
    struct Case {
        float width, empty;
        Kind kind;
        CRect rect;
    } cases[] = {
        {10.0f, 0.0f, Kind::Fill, CRect(38, 40, 48, 61)},  // one full bar spacing, rows down to the lower price
        {10.0f, 1.0f, Kind::Frame, CRect(38, 40, 48, 60)},
        {4.0f, 0.0f, Kind::Fill, CRect(41, 40, 45, 61)},
        {0.8f, 0.0f, Kind::Line, CRect(43, 40, 43, 60)},   // a one-pixel vertical line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Record(ID_STICKLINE, {At({4}), 60.0f, 40.0f, c.width}, {c.empty});
        const auto& shapes = Build().shapes;
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].kind, c.kind);
        EXPECT_EQ(shapes[0].Rect(), c.rect);
    }
}

TEST_F(DrawFncTest, FillRgnStopsAtTheCrossingAfterTheRunAndReachesBackOneBar)
{
    // P1 above P2 on bars 3..6, below from bar 7 on; the condition holds on 4..6.
    std::vector<float> p1(kBars, 30.0f), p2(kBars, 50.0f);
    // Makes P1 lead by 20 on these bars and trail by 20 on the others. The equal and opposite gaps
    // put the crossing exactly half-way between two bars.
    for (int i = 3; i <= 6; ++i) {
        p1[size_t(i)] = 60.0f;
        p2[size_t(i)] = 40.0f;
    }
    Record(ID_FILLRGN, {At({4, 5, 6}), p1, p2});
    const auto polys = Shapes(Kind::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_TRUE(picture.clipToPlot);
    // A polygon keeps only a start index and a count into the shared point list. Both must come
    // from the same build, so no Shapes or Build call may come between them.
    const CPoint* pts = picture.points.data() + polys[0].first;
    // Between bars 6 and 7 (x 63..73) P1 falls from y 40 to 70, P2 rises
    // from 60 to 50: they meet half-way, at (68, 55).
    EXPECT_EQ(pts[0], CPoint(68, 55));
    EXPECT_EQ(pts[1], CPoint(63, 40));
    EXPECT_EQ(pts[3], CPoint(43, 40));
    // Bar 3 is before the run: the band reaches back to x = 33 without a crossing there.
    EXPECT_EQ(pts[4], CPoint(33, 40));
    EXPECT_EQ(pts[5], CPoint(33, 60));
    EXPECT_EQ(pts[polys[0].count - 1], CPoint(63, 60));
    // One crossing, four P1 points going back over bars 6 to 3, then four P2 points coming forward
    // over bars 3 to 6.
    EXPECT_EQ(polys[0].count, 9);
}

TEST_F(DrawFncTest, PolyLinePartLineAndVertLine)
{
    // Only the values at bars 2, 5 and 9 count: 10, 20 and 30, at y = 90, 80 and 70. The small
    // values between them would bend the line if they were used. Three points give two segments.
    Record(ID_POLYLINE, {At({2, 5, 9}), std::vector<float>{0, 1, 10, 3, 4, 20, 6, 7, 8, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    auto lines = Shapes(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    // CRect serves here as four numbers to compare in one go. It is not normalised, so a y1 larger
    // than y2 is kept.
    EXPECT_EQ(CRect(lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2), CRect(23, 90, 53, 80));
    EXPECT_EQ(CRect(lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2), CRect(53, 80, 93, 70));

    Record(ID_PARTLINE, {At({5}), 20.0f});
    series.m_nAlignment = 0;
    lines = Shapes(Kind::Line);
    ASSERT_EQ(lines.size(), 1u) << "joined to the bar before, whatever its condition";
    EXPECT_EQ(lines[0].x1, 43);
    // The alignment selects the drawing style for this function: 0 draws a line, 2 a circle and 6
    // two lines. The circle is 7 pixels across around (53, 80), from 3 before the centre to an
    // exclusive edge 4 after it.
    series.m_nAlignment = 2;
    ASSERT_EQ(Shapes(Kind::Circle).size(), 1u);
    EXPECT_EQ(Shapes(Kind::Circle)[0].Rect(), CRect(50, 77, 57, 84));
    series.m_nAlignment = 6;
    EXPECT_EQ(Shapes(Kind::Line).size(), 2u);

    Record(ID_VERTLINE, {At({3, 8})});
    lines = Shapes(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CRect(lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2), CRect(83, 0, 83, 100));
}

TEST_F(DrawFncTest, OncePerPaintFunctionsLookAtTheLastVisibleBar)
{
    // Colours travel as floats. An RGB value has 24 bits, which a float holds exactly, so no shade
    // is lost on the way. The gradient becomes 256 fills, from the first colour to the second.
    Record(ID_DRAWGBK, {At({19}), 0.0f}, {float(RGB(0, 0, 0)), float(RGB(255, 0, 0)), 0.0f});
    auto fills = Shapes(Kind::Fill);
    ASSERT_EQ(fills.size(), 256u);
    EXPECT_EQ(fills.front().colour, RGB(0, 0, 0));
    EXPECT_EQ(fills.back().colour, RGB(255, 0, 0));
    EXPECT_EQ(fills.back().x2, picture.plot.right);
    // The condition holds one bar too early. Bar 18 is visible, but only bar 19 decides, so
    // nothing is drawn.
    Record(ID_DRAWGBK, {At({18}), 0.0f}, {0.0f, 255.0f, 0.0f});
    EXPECT_TRUE(Build().shapes.empty());

    Record(ID_DRAWBKBMP, {At({19})}, {}, "logo");
    ASSERT_EQ(Shapes(Kind::Stretched).size(), 1u);
    EXPECT_EQ(Shapes(Kind::Stretched)[0].Rect(), picture.plot);
    // A name with a path yields no shape; the fixture's bitmapSize does not know it either.
    Record(ID_DRAWBKBMP, {At({19})}, {}, "../logo");
    EXPECT_TRUE(Build().shapes.empty());

    // The fill colour is read from the second series argument here, not from the constants as in
    // the gradient call above.
    Record(ID_DRAWGBKLAST, {At({19}), float(RGB(1, 2, 3))}, {0, 0, 0, 0, 2.0f});
    fills = Shapes(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].colour, RGB(1, 2, 3));
    EXPECT_EQ(fills[0].y2, picture.plot.bottom + 1) << "down to the bottom row";

    Record(ID_DRAWTEXTEX, {At({19})}, {1.0f, 500.0f, 250.0f}, "半");
    auto texts = Shapes(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // Set after the record and followed by a rebuild. The vertical position is in thousandths of
    // the plot: 250 of a height of 100 gives y = 25.
    series.m_nAlignment = 1;
    texts = Shapes(Kind::Text);
    EXPECT_EQ(texts[0].y1, 25);
}

TEST_F(DrawFncTest, RectanglesTakePixelsOrPerMilleAndFillWithAColour)
{
    // The fifth constant chooses the form: 0 gives a frame in the series colour, while the nonzero
    // value in the next record fills with that colour.
    Record(ID_DRAWRECTABS, {1.0f}, {10.0f, 5.0f, 30.0f, 20.0f, 0.0f});
    auto frames = Shapes(Kind::Frame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Rect(), CRect(10, 5, 40, 25)) << "R and B are width and height";
    EXPECT_EQ(frames[0].colour, kColour);
    Record(ID_DRAWRECTREL, {1.0f}, {0.0f, 0.0f, 500.0f, 500.0f, float(RGB(9, 9, 9))});
    const auto fills = Shapes(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].colour, RGB(9, 9, 9));
    // Half of the 100-pixel height is 50; the fill's exclusive edge adds one.
    EXPECT_EQ(fills[0].y2, 51);
}

TEST_F(DrawFncTest, KLineGuardsAFlatStretchedRangeAndTakesNoPartInTheScale)
{
    // Prices rise by one per bar, so the highest high, 102 + 19 = 121, is on the last bar and the
    // lowest low, 99, on the first. That is why the wicks are later read from the back and the
    // front of the list.
    std::vector<float> o(kBars), h(kBars), l(kBars), c(kBars);
    for (int i = 0; i < kBars; ++i) {
        o[size_t(i)] = 100 + i;
        c[size_t(i)] = 101 + i;
        h[size_t(i)] = 102 + i;
        l[size_t(i)] = 99 + i;
    }
    Record(ID_KLINE, {o, h, l, c}, {0.0f});
    float hi = -1, lo = -1;
    ASSERT_TRUE(series.GetValueRange(&hi, &lo));
    EXPECT_FLOAT_EQ(hi, 121);
    EXPECT_FLOAT_EQ(lo, 99);

    Record(ID_KLINE, {o, h, l, c}, {1.0f});
    // Reset to a value no price here has, so that a write by the refused call would show.
    hi = lo = -1;
    EXPECT_FALSE(series.GetValueRange(&hi, &lo));
    EXPECT_EQ(hi, -1) << "a stretched K-line leaves the caller's range alone";
    const auto wicks = Shapes(Kind::Line);
    ASSERT_FALSE(wicks.empty());
    EXPECT_EQ(wicks.back().y1, 0) << "the highest high sits on the pane's top";
    EXPECT_EQ(wicks.front().y2, 100) << "the lowest low on its bottom";

    // All four prices one value: no range to stretch over, nothing drawn.
    Record(ID_KLINE, {5.0f, 5.0f, 5.0f, 5.0f}, {1.0f});
    EXPECT_FALSE(series.GetValueRange(&hi, &lo));
    EXPECT_TRUE(Build().shapes.empty());
}

TEST_F(DrawFncTest, ValueRangesByFunction)
{
    float hi = 77, lo = 66;
    Record(ID_VERTLINE, {At({3})});
    EXPECT_FALSE(series.GetValueRange(&hi, &lo));
    EXPECT_EQ(hi, 77);
    EXPECT_EQ(lo, 66);

    // The range starts from the first visible bar's value, whatever the
    // condition there; the later bars where it holds widen it.
    Record(ID_DRAWTEXT, {At({4}), std::vector<float>(kBars, 0.0f)}, {}, "x");
    std::vector<float> price(kBars, 90.0f);
    // The condition holds at bar 4 only, so without the starting bar the range would be 33 to 33.
    // Bar 0 supplies 90 and bar 4 then lowers the minimum.
    price[4] = 33;
    Record(ID_DRAWTEXT, {At({4}), price}, {}, "x");
    ASSERT_TRUE(series.GetValueRange(&hi, &lo));
    EXPECT_EQ(hi, 90);
    EXPECT_EQ(lo, 33);

    // The upper bound comes from one price argument and the lower from the other. The incoming
    // maximum of 90 drops to 60, so this function replaces the caller's range instead of widening
    // it.
    Record(ID_STICKLINE, {At({4, 6}), 60.0f, 20.0f, 5.0f}, {0.0f});
    ASSERT_TRUE(series.GetValueRange(&hi, &lo));
    EXPECT_EQ(hi, 60);
    EXPECT_EQ(lo, 20);

    // DRAWSL widens what the caller passes in.
    hi = 500;
    lo = -500;
    Record(ID_DRAWSL, {At({4}), 50.0f, 0.0f, 3.0f}, {1.0f});
    ASSERT_TRUE(series.GetValueRange(&hi, &lo));
    EXPECT_EQ(hi, 500);
    EXPECT_EQ(lo, -500);

    Record(ID_DRAWRECTABS, {1.0f}, {10, 5, 30, 20, 0});
    EXPECT_FALSE(series.GetValueRange(&hi, &lo)) << "pixel rectangles take no part in the scale";
}

TEST_F(DrawFncTest, ExplainExFillsTheNumberAndIconsNameTheirBitmap)
{
    std::vector<float> close(kBars, 10.5f);
    // The zero close leads to an empty text at bar 8, although the condition holds there.
    close[8] = 0.0f;
    Record(ID_EXPLAINEX, {1.0f, close}, {2.0f, 1.0f}, "Close %f");
    // Starting from 9 shows that the call itself writes -1 for "no alignment" and "no icon".
    int align = 9, icon = 9;
    COLORREF colour = 0;
    EXPECT_EQ(series.GetTextAt(3, &align, &icon, &colour), "Close 10.50\r\n");
    EXPECT_EQ(align, -1);
    EXPECT_EQ(icon, -1);
    EXPECT_EQ(colour, kColour);
    EXPECT_EQ(series.GetTextAt(8, &align, &icon, &colour), "");
    EXPECT_TRUE(series.m_bExplains);

    // The backslash and n pair in the text comes back as a carriage return and line feed. Unlike
    // the numbered form above, no line end is added after the text.
    Record(ID_EXPLAIN, {At({2})}, {}, "上\\n下");
    EXPECT_EQ(series.GetTextAt(2, &align, &icon, &colour), "上\r\n下");
    EXPECT_EQ(series.GetTextAt(3, &align, &icon, &colour), "");

    Record(ID_EXPLAINICON, {1.0f}, {2.0f});
    series.m_nAlignment = 1;
    series.GetTextAt(3, &align, &icon, &colour);
    EXPECT_EQ(align, 1);
    EXPECT_EQ(icon, 2);
    // With icon number 0 the text is returned as the bitmap's name and the icon index is -1, so a
    // caller can tell the two forms apart.
    Record(ID_EXPLAINICON, {1.0f}, {0.0f}, "MyBMP");
    EXPECT_EQ(series.GetTextAt(3, &align, &icon, &colour), "MyBMP");
    EXPECT_EQ(icon, -1);
}

TEST_F(DrawFncTest, NothingIsDrawnForAnEmptyRecordOrAnUnknownId)
{
    CDrawFncData empty;
    series.SetDrawData(&empty);
    EXPECT_TRUE(Build().shapes.empty());
    Record(0x40C02, {1.0f, 1.0f});
    EXPECT_TRUE(Build().shapes.empty());
    Record(ID_DRAWTEXT, {At({4}), 1.0f}, {}, "x");
    // The local record built by the helper is gone by now, so the text read back has to come from
    // the series' own record.
    series.SetDrawData(nullptr);
    EXPECT_EQ(series.Record().m_strText, "x") << "a null record changes nothing";
}

// RangeWhere against an independent computation
// (tests/chartcore/data/range_where.py) of random series with gaps in the
// condition, late first valid bars and ranges that start where the
// condition does not hold.
TEST(RangeWhere, AgreesWithAnIndependentComputationOfTheRange)
{
    struct SCase {
        int from, to, firstValues, firstCondition;
        std::vector<float> values, condition;
    };
    // The fixed seed repeats the same cases on one standard library. Other libraries may draw
    // different numbers, which does no harm: both computations get the values from the same list.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> price(5, 50);
    std::uniform_int_distribution<int> coin(0, 3);
    std::vector<SCase> cases;
    for (int i = 0; i < 60; ++i) {
        const int n = 8 + i % 13;
        // Lengths run from 8 to 20. Case 0, for example, has 8 values, the range 0 to 7, values
        // valid from bar 3 and a condition valid from bar 2.
        SCase c{i % 5, n - 1 - i % 3, i % 7 == 0 ? 3 : 0, i % 11 == 0 ? 2 : 0, {}, {}};
        for (int k = 0; k < n; ++k) {
            c.values.push_back(price(random));
            // About a quarter of the bars get 1 or -1 by parity, three sixteenths get 0.5 and the
            // rest 0, so negative and fractional conditions occur as well as plain ones.
            c.condition.push_back(coin(random) == 0 ? (k % 2 ? -1.0f : 1.0f) : (coin(random) == 0 ? 0.5f : 0.0f));
        }
        cases.push_back(c);
    }
    // Hand-made edges: the condition only at k0, nowhere, everywhere; k0 past to.
    cases.push_back({2, 6, 0, 0, {9, 8, 1, 7, 6, 5, 4}, {0, 0, 1, 0, 0, 0, 0}});
    cases.push_back({0, 6, 0, 0, {9, 8, 1, 7, 6, 5, 4}, {0, 0, 0, 0, 0, 0, 0}});
    cases.push_back({0, 6, 0, 0, {9, 8, 1, 7, 6, 5, 4}, {1, 1, 1, 1, 1, 1, 1}});
    cases.push_back({1, 6, 0, 0, {9, 8, 1, 7, 6, 5, 4}, {0, 0, 0, 0, 0, 0, 1}});
    cases.push_back({5, 6, 0, 6, {9, 8, 1, 7, 6, 5, 4}, {1, 1, 1, 1, 1, 1, 1}});
    cases.push_back({0, 7, 0, 0, {9, 8, 1, 7, 6, 5, 4}, {1, 1, 1, 1, 1, 1, 1}}); // to beyond the values

    TempDir dir;
    {
        // The inner scope closes the file, which flushes it before the script opens it.
        std::ofstream out(dir.File("cases.txt"));
        // Nine significant digits bring every float back exactly, which the exact comparisons
        // below need.
        out.precision(9);
        for (const SCase& c : cases) {
            out << c.from << ' ' << c.to << ' ' << c.firstValues << ' ' << c.firstCondition << ' ' << c.values.size();
            for (float v : c.values)
                out << ' ' << v;
            for (float v : c.condition)
                out << ' ' << v;
            out << '\n';
        }
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/chartcore/data/range_where.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + dir.File("cases.txt") + "' '" +
                                dir.File("ranges.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("ranges.txt"));
    std::string line;
    size_t i = 0, ranges = 0;
    for (; std::getline(in, line); ++i) {
        // A surplus line in the script's output would otherwise index past the cases.
        ASSERT_LT(i, cases.size());
        const SCase& c = cases[i];
        const int n = static_cast<int>(c.values.size());
        CDataObjArr values(n, c.firstValues), condition(n, c.condition.size() ? c.firstCondition : -1);
        for (int k = 0; k < n; ++k)
            values[k] = c.values[size_t(k)], condition[k] = c.condition[size_t(k)];
        // Prices are positive, so -1 cannot be a real bound. It stays in place when no range is
        // found, and the comparisons below require exactly that.
        float hi = -1, lo = -1;
        const BOOL got = CDrawFncObjArr::RangeWhere(&values, &condition, c.from, c.to, &hi, &lo);
        float wantHi = -1, wantLo = -1;
        const bool want = line != "none" && (std::istringstream(line) >> wantHi >> wantLo);
        ranges += want;
        EXPECT_EQ(got != FALSE, want) << "case " << i << ": " << line;
        EXPECT_EQ(hi, want ? wantHi : -1.0f) << "case " << i;
        EXPECT_EQ(lo, want ? wantLo : -1.0f) << "case " << i;
    }
    // Fewer output lines than cases would end the loop early and leave the remaining cases
    // uncompared without any failure.
    EXPECT_EQ(i, cases.size());
    EXPECT_GT(ranges, cases.size() / 2); // most cases are ranges, the rest are not
}

} // namespace
