// Drawing primitives on images: gradient colours, XOR marks, frames, boxes.
#include <gtest/gtest.h>

#include "controls/gdi/MemoryDC.h"
#include "foundation/util/ui/DrawUtil.h"
#include "tests/support/gui/GuiTestSupport.h"

using guitest::PixelRgb;

namespace {

// COLORREF keeps red in the low byte (0x00BBGGRR), while the pixel values compared here are
// 0xRRGGBB, so red and blue change places.
unsigned rgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Gives each test its own 120 x 110 image filled with 0x203040. A pixel that still has this colour
// was not drawn on, which is how the tests check edges, gaps and refused calls.
class DrawUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        img = QImage(120, 110, QImage::Format_RGB32);
        img.fill(0xFF203040);
    }
    QImage img;
};

TEST_F(DrawUtilTest, BandedGradientShowsFiveBandsAndNeverTheEndColour)
{
    {
        // The inner block ends the device context before the pixels are read; the tests below do
        // the same.
        CDC dc(&img);
        FillGradientRect(&dc, TRUE, CRect(0, 0, 50, 100), RGB(0, 0, 0), RGB(250, 100, 50), 0);
    }
    guitest::SaveTestImage(img, "gradient");
    for (int band = 0; band < 5; ++band) {
        // Band k has k fifths of the way from start to end: 250 / 5 = 50, 100 / 5 = 20, 50 / 5 =
        // 10. The last band, k = 4, is therefore (200, 80, 40) and the end colour is not reached.
        // Each band is 20 rows high and is sampled in its first and last row.
        const COLORREF want = RGB(band * 50, band * 20, band * 10);
        EXPECT_EQ(PixelRgb(img, 10, band * 20), rgbOf(want)) << band;
        EXPECT_EQ(PixelRgb(img, 49, band * 20 + 19), rgbOf(want)) << band;
    }
    EXPECT_EQ(PixelRgb(img, 50, 50), 0x203040u);
    EXPECT_EQ(InterpolateColor(RGB(0, 0, 0), RGB(250, 100, 50), 4, 5), RGB(200, 80, 40));
    // A third of the way from 10 to 0 is 6.67, and the result is 6: the fraction is dropped from
    // the final value. Dropping it from the step would give 10 - 3 = 7.
    EXPECT_EQ(InterpolateColor(RGB(10, 10, 10), RGB(0, 0, 0), 1, 3), RGB(6, 6, 6));
}

TEST_F(DrawUtilTest, MultiStopGradientLeavesTheRemainderUnfilled)
{
    // Three colours make two stripes of 101 / 2 = 50 columns, 0 to 49 and 50 to 99, which leaves
    // column 100 over. Column 25 has 200 * 25 / 50 = 100, or 0x64, of red.
    const COLORREF stops[3] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(200, 200, 0)};
    {
        CDC dc(&img);
        EXPECT_EQ(GradientFillStops(&dc, CRect(0, 0, 101, 10), stops, 3, 0), 1);
        // The result is 1 here and for null stops too, so it does not tell a caller that anything
        // was drawn.
        EXPECT_EQ(GradientFillStops(&dc, CRect(0, 20, 101, 30), stops, 3, 2), 1);
        EXPECT_EQ(GradientFillStops(&dc, CRect(0, 20, 101, 30), nullptr, 3, 0), 1);
    }
    EXPECT_EQ(PixelRgb(img, 0, 5), 0x000000u);
    EXPECT_EQ(PixelRgb(img, 50, 5), 0xC80000u);  // second stripe starts at colour 2
    EXPECT_EQ(PixelRgb(img, 25, 5), 0x640000u);  // half way in the first stripe
    EXPECT_EQ(PixelRgb(img, 100, 5), 0x203040u); // last column unfilled
    EXPECT_EQ(PixelRgb(img, 50, 25), 0x203040u); // mode 2 draws nothing
}

TEST_F(DrawUtilTest, XorMarksDrawnTwiceRestoreThePicture)
{
    // A pattern that changes from pixel to pixel tests the XOR against many different values
    // instead of one flat colour.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF));
    const QImage before = img.copy();
    // Each pass builds a new device context, so no pen or mode left from the first can affect the
    // second. Both passes must hit exactly the same pixels, as XOR undoes itself only then.
    auto draw = [&] {
        CDC dc(&img);
        DrawXorRect(&dc, 5, 5, 60, 40, RGB(255, 0, 255), PS_DOT, 1);
        DrawXorLine(&dc, CPoint(0, 100), CPoint(110, 3), RGB(0, 255, 0), PS_SOLID, 2);
        DrawXorSquareMark(&dc, CPoint(80, 80));
        DrawXorRectOutline(&dc, 70, 10, 110, 50);
        DrawXorEllipse(&dc, 20, 50, 60, 90, RGB(10, 20, 30));
        DrawDashedRect(&dc, CRect(2, 2, 118, 108), RGB(255, 255, 0));
    };
    draw();
    EXPECT_FALSE(guitest::SamePixels(img, before));
    EXPECT_EQ(PixelRgb(img, 77, 77), PixelRgb(before, 77, 77) ^ 0xFFFFFFu); // the handle's corner
    // The corner where the outline starts and ends must be flipped an odd number of times; a
    // second flip would restore it and leave a gap.
    EXPECT_EQ(PixelRgb(img, 70, 50), PixelRgb(before, 70, 50) ^ 0xFFFFFFu); // outline start (left, bottom)
    draw();
    QPoint diff;
    EXPECT_TRUE(guitest::SamePixels(img, before, &diff)) << diff.x() << "," << diff.y();
}

TEST_F(DrawUtilTest, BevelledFrameUsesLighterAndDarkerGreys)
{
    {
        CDC dc(&img);
        Draw3DFrame(&dc, 10, 10, 60, 60, RGB(100, 100, 100), 4);
        Draw3DFrame(&dc, 70, 10, 110, 50, RGB(5, 5, 5), 3); // 5 - 15 wraps to 246
    }
    EXPECT_EQ(PixelRgb(img, 30, 11), 0x737373u); // upper band: 115
    EXPECT_EQ(PixelRgb(img, 11, 30), 0x737373u);
    EXPECT_EQ(PixelRgb(img, 30, 58), 0x555555u); // lower band: 85
    EXPECT_EQ(PixelRgb(img, 58, 30), 0x555555u);
    EXPECT_EQ(PixelRgb(img, 35, 35), 0x203040u); // inside untouched
    // The light side adds 15 to each channel: 5 + 15 = 20, or 0x14.
    EXPECT_EQ(PixelRgb(img, 71, 30), 0x141414u);
    EXPECT_EQ(PixelRgb(img, 108, 30), 0xF6F6F6u);
}

TEST_F(DrawUtilTest, GlyphBoxesNeedNineRowsAndDrawTheirParts)
{
    {
        CDC dc(&img);
        // These two boxes are only 8 rows high, so they must leave no trace; the loop below scans
        // the whole area they cover.
        DrawHorzArrowBox(&dc, CRect(0, 0, 30, 8), TRUE, RGB(255, 0, 0), 0);
        DrawCrossBox(&dc, CRect(40, 0, 70, 8), RGB(255, 0, 0), 0);
        DrawHorzArrowBox(&dc, CRect(0, 20, 30, 40), TRUE, RGB(255, 0, 0), 1);
        DrawCrossBox(&dc, CRect(40, 20, 70, 40), RGB(0, 255, 0), 1);
        DrawVertArrowBox(&dc, CRect(80, 20, 100, 50), TRUE, RGB(0, 0, 255), 0);
    }
    guitest::SaveTestImage(img, "glyph-boxes");
    for (int x = 0; x < 70; ++x)
        for (int y = 0; y < 9; ++y)
            ASSERT_EQ(PixelRgb(img, x, y), 0x203040u) << x << "," << y;
    EXPECT_EQ(PixelRgb(img, 1, 21), 0xFF0000u);           // outline after the inset
    // The last argument insets the box by 1, so (0,20)-(30,40) becomes (1,21)-(29,39), 28 wide.
    // The divider is at 29 - 9 = 20, which puts the two probes at x = 16 and x = 23.
    const int d = 29 - 28 / 3;                             // divider at right - width / 3
    EXPECT_EQ(PixelRgb(img, d, 30), 0xFF0000u);
    EXPECT_EQ(PixelRgb(img, d - 4, 30), 0xFF0000u);        // inside the triangle, left of its apex
    EXPECT_EQ(PixelRgb(img, d + 3, 30), 0x203040u);
    EXPECT_EQ(PixelRgb(img, 43, 23), 0x00FF00u);           // the cross starts at left + 2, top + 2
    EXPECT_EQ(PixelRgb(img, 55, 30), 0x00FF00u);
    EXPECT_EQ(PixelRgb(img, 90, 20 + 30 / 3), 0x0000FFu);  // vertical box divider
}

TEST_F(DrawUtilTest, RoundCornersOnlyFromFivePixelsAndRectLines)
{
    {
        CDC dc(&img);
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        // The rounded rectangles take their colour from this selected pen, while the two calls
        // after them pass their own.
        dc.SelectObject(&pen);
        DrawRoundCornerRect(&dc, CPoint(10, 10), CPoint(14, 40)); // shortest side 4: plain
        DrawRoundCornerRect(&dc, CPoint(20, 10), CPoint(70, 60)); // radius 10
        DrawRectLines(&dc, 80, 10, 90, 15, TRUE, RGB(1, 2, 3), TRUE);
        // Steps of 5 from x = 80 to 90 set the pixels 80, 85 and 90 and leave those between them
        // alone.
        DrawDotLine(&dc, 80, 30, 90, 5, TRUE, RGB(9, 9, 9));
    }
    EXPECT_EQ(PixelRgb(img, 10, 10), 0xFFFFFFu);  // square corner
    EXPECT_EQ(PixelRgb(img, 20, 10), 0x203040u);  // rounded corner left open
    EXPECT_EQ(PixelRgb(img, 30, 10), 0xFFFFFFu);  // top edge starts at left + r
    EXPECT_EQ(PixelRgb(img, 85, 15), 0x010203u);  // filled through the bottom row
    EXPECT_EQ(PixelRgb(img, 80, 30), 0x090909u);
    EXPECT_EQ(PixelRgb(img, 85, 30), 0x090909u);
    EXPECT_EQ(PixelRgb(img, 90, 30), 0x090909u);  // both ends included
    EXPECT_EQ(PixelRgb(img, 81, 30), 0x203040u);
}

TEST_F(DrawUtilTest, MarketFlagIconNeedsExactlyOneBitAndRectsMoveIntoMemoryContexts)
{
    CImageList first, second;
    ASSERT_TRUE(first.Create(4, 4));
    ASSERT_TRUE(second.Create(4, 4));
    // A strip of 90 images, each 4 x 4, goes into the second list only. The first stays empty, so
    // a green pixel proves that the icon came from the second.
    QImage strip(4 * 90, 4, QImage::Format_RGB32);
    strip.fill(qRgb(0, 200, 0));
    second.Add(strip, CLR_NONE);
    SetSharedImageLists(&first, &second);
    {
        CDC dc(&img);
        EXPECT_EQ(DrawMarketFlagIcon(&dc, 0x3u, 0, 0), 0);
        EXPECT_EQ(DrawMarketFlagIcon(&dc, 0x0u, 0, 0), 0);
        // Two bits are set here as well, yet the icon is drawn: bit 0x8000 does not count towards
        // the single bit required, unlike the two low bits of 0x3.
        EXPECT_EQ(DrawMarketFlagIcon(&dc, 0x8000u | 0x4u, 10, 10), 1);
        // Index 500 lies far beyond the 90 images and must draw nothing.
        DrawSharedImage(&dc, 500, 30, 30);
    }
    EXPECT_EQ(PixelRgb(img, 0, 0), 0x203040u);
    EXPECT_EQ(PixelRgb(img, 11, 11), 0x00C800u);
    EXPECT_EQ(PixelRgb(img, 31, 31), 0x203040u);
    // The shared pointers refer to lists local to this test, so they are cleared before those
    // lists are destroyed.
    SetSharedImageLists(nullptr, nullptr);

    CDC target(&img);
    // The clip's corner (20,30) becomes the origin of the memory context, so (25,35) maps to
    // (5,5). For an ordinary context or a null one the rectangle comes back unchanged.
    target.IntersectClipRect(20, 30, 60, 70);
    CMemoryDC mem(&target);
    EXPECT_EQ(GetRectInDC(&mem, CRect(25, 35, 30, 40)), CRect(5, 5, 10, 10));
    EXPECT_EQ(GetRectInDC(&target, CRect(25, 35, 30, 40)), CRect(25, 35, 30, 40));
    EXPECT_EQ(GetRectInDC(nullptr, CRect(1, 2, 3, 4)), CRect(1, 2, 3, 4));
}

} // namespace
