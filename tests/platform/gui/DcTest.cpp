// Drawing context: pixel rules, mixes, origins, block transfers, text layout.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/gui/Dc.h"
#include "platform/gui/TextMetrics.h"
#include "tests/support/gui/GuiTestSupport.h"

using guitest::PixelRgb;

namespace {

// Draws on a small grey image through a context and reads pixels back, or asks the context for its
// clip box, text sizes or shortened text. SetUp makes a fresh 40 by 30 image before each test, so
// no test sees another's drawing. Some tests close the context in an inner block before they look
// at the pixels, others read while it is still open. The text tests swap in metrics with fixed
// character widths, so their expected sizes don't depend on installed fonts.
class DcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        img = QImage(40, 30, QImage::Format_RGB32);
        img.fill(0xFF808080);
    }
    QImage img;
};

// A chart's coordinate of a value far off its pane is saturated at the int
// range: such a rectangle still fills what of it is on the image.
TEST_F(DcTest, ARectangleReachingTheIntRangeFillsItsVisiblePart)
{
    {
        CDC dc(&img);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush brush(RGB(0, 0, 255));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        // The height, INT_MAX + 2262328, does not fit an int. Top and bottom edges lie off the
        // image, so only the sides at x = 5 and x = 14 show, with brush between them.
        dc.Rectangle(5, -2262328, 15, INT_MAX);
        // Drawn second, it covers rows 20 to 24 of the first rectangle. Its sides are off the
        // image, so row 22 is brush from column 0 to 39.
        dc.Rectangle(INT_MIN, 20, INT_MAX, 25);
    }
    EXPECT_EQ(PixelRgb(img, 5, 10), 0xFF0000u); // the outline's left edge
    EXPECT_EQ(PixelRgb(img, 10, 10), 0x0000FFu);
    EXPECT_EQ(PixelRgb(img, 0, 22), 0x0000FFu);
    EXPECT_EQ(PixelRgb(img, 39, 22), 0x0000FFu);
    EXPECT_EQ(PixelRgb(img, 30, 10), 0x808080u);
}

TEST_F(DcTest, LineLeavesOutItsLastPixelAndRectangleOutlinesInside)
{
    {
        CDC dc(&img);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(2, 2);
        // Sets x = 2 to 9, eight pixels.
        dc.LineTo(10, 2);
        CBrush brush(RGB(0, 0, 255));
        dc.SelectObject(&brush);
        dc.Rectangle(20, 5, 30, 15);
    }
    EXPECT_EQ(PixelRgb(img, 2, 2), 0xFF0000u);
    EXPECT_EQ(PixelRgb(img, 9, 2), 0xFF0000u);
    EXPECT_EQ(PixelRgb(img, 10, 2), 0x808080u);
    EXPECT_EQ(PixelRgb(img, 20, 5), 0xFF0000u);  // outline on the first pixel
    EXPECT_EQ(PixelRgb(img, 29, 14), 0xFF0000u); // and on right - 1, bottom - 1
    EXPECT_EQ(PixelRgb(img, 30, 15), 0x808080u);
    EXPECT_EQ(PixelRgb(img, 25, 10), 0x0000FFu); // brush inside
}

TEST_F(DcTest, XorDrawnTwiceRestoresThePicture)
{
    // A picture with varied pixels.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) & 0xFF));
    const QImage before = img.copy();
    // Each call builds its own context and pen, so both passes start from the same state and touch
    // the same pixels. A pixel p then becomes p ^ c ^ c = p, even where the shapes cross.
    auto draw = [&] {
        CDC dc(&img);
        dc.SetROP2(R2_XORPEN);
        CPen pen(PS_DOT, 1, RGB(255, 255, 255));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(3, 3, 35, 25);
        dc.MoveTo(0, 0);
        dc.LineTo(39, 29);
        CBrush b(RGB(0x12, 0x34, 0x56));
        dc.SelectObject(&b);
        dc.Ellipse(5, 5, 20, 18);
    };
    draw();
    // Without this check a context that draws nothing would pass the comparison after the second
    // pass.
    EXPECT_FALSE(guitest::SamePixels(img, before));
    // White flips all 24 bits. Pixel (3, 3) starts as 0x121809 and becomes 0xEDE7F6; only the
    // rectangle's corner touches it, as the diagonal passes through row 2 there.
    EXPECT_EQ(PixelRgb(img, 3, 3), (~PixelRgb(before, 3, 3)) & 0xFFFFFFu);
    draw();
    QPoint diff;
    EXPECT_TRUE(guitest::SamePixels(img, before, &diff)) << diff.x() << "," << diff.y();
}

TEST_F(DcTest, NotMixInvertsAndFillsIgnoreTheMix)
{
    {
        CDC dc(&img);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(0, 0);
        dc.LineTo(5, 0);
        // R2_NOT is still set, yet the colour must arrive unmixed. The call also leaves its colour
        // behind as the background colour.
        dc.FillSolidRect(CRect(0, 10, 5, 12), RGB(1, 2, 3));
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    }
    EXPECT_EQ(PixelRgb(img, 0, 0), 0x7F7F7Fu);
    EXPECT_EQ(PixelRgb(img, 4, 11), 0x010203u);
}

TEST_F(DcTest, WindowOriginShiftsDrawingAndClipBox)
{
    CDC dc(&img);
    dc.SetWindowOrg(100, 200);
    // The origin is subtracted: (101 - 100, 202 - 200) is image pixel (1, 2).
    dc.SetPixel(101, 202, RGB(0, 255, 0));
    EXPECT_EQ(PixelRgb(img, 1, 2), 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(101, 202), RGB(0, 255, 0));
    CRect clip;
    dc.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(100, 200, 140, 230));
    // On the image this is columns 10 to 19 and rows 10 to 14, so the full-size fill below must
    // stop short of column 9.
    dc.IntersectClipRect(110, 210, 120, 215);
    dc.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(110, 210, 120, 215));
    dc.FillSolidRect(CRect(100, 200, 140, 230), RGB(9, 9, 9));
    EXPECT_EQ(PixelRgb(img, 10, 10), 0x090909u);
    EXPECT_EQ(PixelRgb(img, 9, 10), 0x808080u);
}

// The clip box is the box of what can still be drawn on: the image cut by
// every clip, a region selected beyond the image cut to it.
TEST_F(DcTest, ClipBoxIsTheBoxOfTheClipInsideTheImage)
{
    const struct {
        const char* clip;
        std::function<void(CDC&)> apply;
        CRect box;
        int kind;
    } cases[] = {
        {"none", [](CDC&) {}, CRect(0, 0, 40, 30), SIMPLEREGION},
        {"intersected", [](CDC& dc) { dc.IntersectClipRect(5, 6, 20, 25); }, CRect(5, 6, 20, 25), SIMPLEREGION},
        {"intersected past the image", [](CDC& dc) { dc.IntersectClipRect(-10, 20, 60, 90); }, CRect(0, 20, 40, 30),
         SIMPLEREGION},
        {"a middle band excluded",
         [](CDC& dc) {
             // The band cuts the clip into rows 2 to 7 and 12 to 19. Two pieces make it complex,
             // while their common box stays the same.
             dc.IntersectClipRect(2, 2, 30, 20);
             dc.ExcludeClipRect(0, 8, 40, 12);
         },
         CRect(2, 2, 30, 20), COMPLEXREGION},
        {"the top excluded", [](CDC& dc) { dc.ExcludeClipRect(0, 0, 40, 10); }, CRect(0, 10, 40, 30), SIMPLEREGION},
        {"a region beyond the image",
         [](CDC& dc) {
             // Cut to the image, the pieces are (0, 0, 5, 5) and (30, 20, 40, 30), and their
             // common box is the whole image.
             CRgn rgn;
             QRegion r(QRect(-5, -5, 10, 10));
             r += QRect(30, 20, 50, 50);
             rgn.SetRegion(r);
             dc.SelectClipRgn(&rgn);
         },
         CRect(0, 0, 40, 30), COMPLEXREGION},
        {"a region beside the image",
         [](CDC& dc) {
             CRgn rgn;
             rgn.SetRegion(QRegion(QRect(50, 0, 10, 10)));
             dc.SelectClipRgn(&rgn);
         },
         CRect(), NULLREGION},
        {"all excluded", [](CDC& dc) { dc.ExcludeClipRect(0, 0, 40, 30); }, CRect(), NULLREGION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        // A new context for each case, so that no clip carries over to the next.
        CDC dc(&img);
        c.apply(dc);
        // Starts non-empty, so the cases expecting an empty box pass only if GetClipBox really
        // writes one.
        CRect box(1, 1, 2, 2);
        EXPECT_EQ(dc.GetClipBox(&box), c.kind);
        EXPECT_EQ(box, c.box);
    }
}

TEST_F(DcTest, BitBltCopiesAndXorsBetweenMemoryContexts)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 8, 8));
    mem.SelectObject(&bmp);
    mem.FillSolidRect(CRect(0, 0, 8, 8), RGB(0x10, 0x20, 0x30));
    // Marks the far corner: it must land on 4 + 7 = 11, and pixel 12 must stay grey.
    mem.SetPixel(7, 7, RGB(255, 255, 255));
    {
        CDC dc(&img);
        dc.BitBlt(4, 4, 8, 8, &mem, 0, 0, SRCCOPY);
        dc.BitBlt(20, 4, 8, 8, &mem, 0, 0, SRCINVERT);
    }
    EXPECT_EQ(PixelRgb(img, 4, 4), 0x102030u);
    EXPECT_EQ(PixelRgb(img, 11, 11), 0xFFFFFFu);
    EXPECT_EQ(PixelRgb(img, 12, 12), 0x808080u);
    EXPECT_EQ(PixelRgb(img, 20, 4), 0x808080u ^ 0x102030u);
}

TEST_F(DcTest, DrawTextMeasuresWithTheInstalledMetrics)
{
    ScopedFixedTextMetrics fixed;
    CDC dc(&img);
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfFaceName = "宋体";
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    EXPECT_EQ(dc.GetTextExtent("ab证券"), CSize(6 + 6 + 12 + 12, 12));
    CRect rc(0, 0, 100, 0);
    // The line break counts once, giving two lines of 12. Both are 36 wide: three characters of
    // 12, and six of 6.
    EXPECT_EQ(dc.DrawText("第一行\r\nsecond", &rc, DT_CALCRECT), 24);
    EXPECT_EQ(rc, CRect(0, 0, 36, 24));
    CRect wrap(0, 0, 30, 0);
    dc.DrawText("aa bb cc dd", &wrap, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wrap.Height(), 24); // "aa bb" (30) and "cc dd"
    CRect prefix(0, 0, 100, 0);
    dc.DrawText("&File", &prefix, DT_CALCRECT | DT_SINGLELINE);
    // The "&" takes no width, leaving four letters of 6.
    EXPECT_EQ(prefix.Width(), 24);
}

// Fixed metrics that count how often text is measured.
class CountingMetrics : public CFixedTextMetrics {
public:
    int measured = 0;
    CSize TextExtent(const LOGFONT& font, const std::string& text) override
    {
        // Only counts; the sizes still come from the fixed metrics.
        ++measured;
        return CFixedTextMetrics::TextExtent(font, text);
    }
};

TEST_F(DcTest, EllipsisCutsBetweenCharactersWithFewMeasurements)
{
    auto counting = std::make_shared<CountingMetrics>();
    // The provider outlives this test, so the old one is put back at the end. An ASSERT in between
    // would return early and skip that.
    auto previous = SetTextMetricsProvider(counting);
    CDC dc(&img);
    // ASCII is 6 wide and Chinese 12 under the fixed metrics; "..." is 18.
    struct Case {
        const char* text;
        int width;
        const char* shown;
    } cases[] = {
        {"abc", 18, "abc"},               // fits: unchanged
        {"abcd", 18, "..."},              // nothing fits beside the dots
        {"abcd", 10, "..."},              // not even the dots fit
        {"证券交易所", 50, "证券..."},    // 24 + 18 <= 50 < 36 + 18
        {"证券a交易", 48, "证券a..."},    // 30 + 18 = 48
        {"a证券", 23, "..."},             // "a" + dots = 24 > 23
    };
    for (const Case& c : cases)
        EXPECT_EQ(dc.EndEllipsis(c.text, c.width), c.shown) << c.text << " in " << c.width;
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "证";
    counting->measured = 0;
    // Ten characters of 12 plus 18 for the dots fill the width exactly. Each character is three
    // bytes in UTF-8, hence 30 bytes.
    EXPECT_EQ(dc.EndEllipsis(longText, 12 * 10 + 18), std::string(longText, 0, 30) + "...");
    // Halving 400 characters takes about nine steps (2^9 = 512), which leaves room for measuring
    // the dots and the whole text.
    EXPECT_LT(counting->measured, 16); // by halves, not character by character
    SetTextMetricsProvider(previous);
}

TEST_F(DcTest, MeasuringContextDrawsNothing)
{
    CDC dc;
    EXPECT_FALSE(dc.HasTarget());
    EXPECT_FALSE(dc.LineTo(5, 5));
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
    // Text can be measured without an image. The size depends on the metrics in force, so only a
    // positive width is expected.
    EXPECT_GT(dc.GetTextExtent("x").cx, 0);
}

} // namespace
