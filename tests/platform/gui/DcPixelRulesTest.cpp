// Pixel rules of lines, outlines and mixes, checked pixel by pixel against
// the rules the program's drawing code is written for.
#include <gtest/gtest.h>

#include <climits>

#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

using guitest::PixelRgb;

namespace {

constexpr unsigned kRuleGrey = 0x808080u;

class DcPixelRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        img = QImage(48, 40, QImage::Format_RGB32);
        img.fill(0xFF000000u | kRuleGrey);
    }
    int CountOf(unsigned rgb) const
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += PixelRgb(img, x, y) == rgb ? 1 : 0;
        return n;
    }
    QImage img;
};

TEST_F(DcPixelRulesTest, LinesInEveryDirectionDrawTheirStartAndLeaveOutTheirEnd)
{
    const struct {
        int dx, dy;
    } dirs[] = {{8, 0}, {-8, 0}, {0, 8}, {0, -8}, {8, 8}, {-8, -8}, {8, -8}, {-8, 8}, {8, 3}, {-3, -8}};
    const CPoint from(24, 20);
    for (const auto& d : dirs) {
        SCOPED_TRACE(testing::Message() << d.dx << "," << d.dy);
        img.fill(0xFF000000u | kRuleGrey);
        {
            CDC dc(&img);
            CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
            dc.SelectObject(&pen);
            dc.SetROP2(R2_XORPEN); // a pixel drawn twice would vanish
            dc.MoveTo(from);
            dc.LineTo(from.x + d.dx, from.y + d.dy);
        }
        const unsigned lit = kRuleGrey ^ 0xFF0000u;
        EXPECT_EQ(PixelRgb(img, from.x, from.y), lit);
        EXPECT_EQ(PixelRgb(img, from.x + d.dx, from.y + d.dy), kRuleGrey);
        EXPECT_EQ(CountOf(lit), std::max(std::abs(d.dx), std::abs(d.dy)));
    }
    guitest::SaveTestImage(img.scaled(img.size() * 8), "dc-line-last-direction");
}

// A line to a point at the edge of int (a value from damaged data mapped to
// pixels) draws at once just what the same line to a point past the picture
// in the same direction draws; a line wholly outside draws nothing.
TEST_F(DcPixelRulesTest, LinesToFarPointsDrawOnlyTheirVisiblePart)
{
    const struct {
        CPoint from, far, near;
    } cases[] = {
        {{10, 20}, {10, INT_MIN}, {10, -5}},
        {{10, 20}, {INT_MAX, 20}, {60, 20}},
        {{5, 5}, {INT_MIN + 5, INT_MIN + 5}, {-5, -5}},
        {{30, 10}, {INT_MIN + 40, INT_MAX - 70}, {-30, 70}},
    };
    auto draw = [](QImage& target, CPoint from, CPoint to) {
        target.fill(0xFF000000u | kRuleGrey);
        CDC dc(&target);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(from);
        dc.LineTo(to);
        const CPoint poly[] = {to, from};
        dc.Polyline(poly, 2);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.far.x << "," << c.far.y);
        QImage nearImage = img;
        draw(img, c.from, c.far);
        draw(nearImage, c.from, c.near);
        EXPECT_GT(CountOf(0xFF0000u), 0);
        EXPECT_EQ(img, nearImage);
    }
    draw(img, CPoint(INT_MIN, INT_MIN), CPoint(INT_MIN, INT_MAX));
    EXPECT_EQ(CountOf(0xFF0000u), 0);
}

// The expected picture of Rectangle(l, t, r, b): outline on l..r-1 x t..b-1, fill inside it.
QImage expectedRectangle(QImage base, CRect rc, unsigned outline, unsigned fill)
{
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const bool edge = x == rc.left || x == rc.right - 1 || y == rc.top || y == rc.bottom - 1;
            base.setPixel(x, y, 0xFF000000u | (edge ? outline : fill));
        }
    return base;
}

TEST_F(DcPixelRulesTest, XorRectangleLightsEveryOutlinePixelOnceAndFillsInsideIt)
{
    const CRect rc(6, 5, 30, 25);
    const QImage before = img.copy();
    {
        CDC dc(&img);
        CPen pen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0x00));
        CBrush brush(RGB(0x00, 0x3C, 0xFF));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.SetROP2(R2_XORPEN);
        dc.Rectangle(rc);
    }
    QPoint diff;
    EXPECT_TRUE(guitest::SamePixels(img, expectedRectangle(before, rc, kRuleGrey ^ 0xFFFF00u, kRuleGrey ^ 0x003CFFu), &diff))
        << diff.x() << "," << diff.y();
    guitest::SaveTestImage(img.scaled(img.size() * 8), "dc-xor-rectangle");
    // Without a brush only the outline, with all four corners lit.
    img = before.copy();
    {
        CDC dc(&img);
        CPen pen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0x00));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetROP2(R2_XORPEN);
        dc.Rectangle(rc);
    }
    EXPECT_TRUE(guitest::SamePixels(img, expectedRectangle(before, rc, kRuleGrey ^ 0xFFFF00u, kRuleGrey), &diff))
        << diff.x() << "," << diff.y();
    // A closed XOR polyline sets each corner once too.
    img = before.copy();
    {
        CDC dc(&img);
        CPen pen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0x00));
        dc.SelectObject(&pen);
        dc.SetROP2(R2_XORPEN);
        const CPoint pts[] = {{6, 5}, {29, 5}, {29, 24}, {6, 24}, {6, 5}};
        dc.Polyline(pts, 5);
    }
    EXPECT_TRUE(guitest::SamePixels(img, expectedRectangle(before, rc, kRuleGrey ^ 0xFFFF00u, kRuleGrey), &diff))
        << diff.x() << "," << diff.y();
}

TEST_F(DcPixelRulesTest, BlockTransferMixesFollowTheirFormulas)
{
    const unsigned src = 0x3C5A96u;
    const unsigned dst = 0xA5C30Fu;
    const struct {
        DWORD rop;
        unsigned expected;
        const char* name;
    } cases[] = {
        {SRCCOPY, src, "SRCCOPY"},
        {SRCPAINT, src | dst, "SRCPAINT"},
        {SRCAND, src & dst, "SRCAND"},
        {SRCINVERT, src ^ dst, "SRCINVERT"},
        {NOTSRCCOPY, ~src & 0xFFFFFFu, "NOTSRCCOPY"},
        {MERGEPAINT, (~src | dst) & 0xFFFFFFu, "MERGEPAINT"},
        {SRCERASE, src & ~dst & 0xFFFFFFu, "SRCERASE"},
        {NOTSRCERASE, ~(src | dst) & 0xFFFFFFu, "NOTSRCERASE"},
    };
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 4, 4));
    mem.SelectObject(&bmp);
    mem.FillSolidRect(CRect(0, 0, 4, 4), RGB(src >> 16, (src >> 8) & 0xFF, src & 0xFF));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        img.fill(0xFF000000u | dst);
        {
            CDC dc(&img);
            dc.BitBlt(10, 10, 4, 4, &mem, 0, 0, c.rop);
        }
        EXPECT_EQ(PixelRgb(img, 11, 11), c.expected);
        EXPECT_EQ(PixelRgb(img, 14, 14), dst);
    }
}

TEST_F(DcPixelRulesTest, BlockTransferReadsOnlyTheSourceAreaEvenWithinOneImage)
{
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            img.setPixel(x, y, qRgb(x * 5, y * 6, 0x40));
    const QImage before = img.copy();
    {
        CDC dc(&img);
        dc.BitBlt(4, 4, 10, 10, &dc, 0, 0, SRCCOPY);   // overlapping, same image
        dc.BitBlt(40, 30, 10, 10, &dc, 44, 36, SRCCOPY); // source partly outside
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(PixelRgb(img, 4 + x, 4 + y), PixelRgb(before, x, y)) << x << "," << y;
    EXPECT_EQ(PixelRgb(img, 40, 30), PixelRgb(before, 44, 36));
    EXPECT_EQ(PixelRgb(img, 43, 33), PixelRgb(before, 47, 39));
    EXPECT_EQ(PixelRgb(img, 44, 34), PixelRgb(before, 44, 34)); // nothing came from outside
}

// A line handed over as its points sets the pixels the same points' LineTo
// calls set, one after the other: ends left out, repeated points skipped,
// far points cut, through the image or the painter, copied or mixed, under a
// clip of several rectangles, and it leaves the position at its last point.
TEST_F(DcPixelRulesTest, PointsHandedOverTogetherDrawWhatTheirLinesDrawOneByOne)
{
    const CPoint points[] = {{5, 5},   {6, 5},   {6, 5},  {20, 9},  {20, 30}, {21, 31}, {40, 31},
                             {12, 38}, {12, 2},  {60, 90}, {47, 0}, {-30, 12}, {3, 39},  {3, 39}};
    const int count = int(std::size(points));
    QRegion strips(QRect(0, 0, 48, 12));
    strips += QRect(10, 20, 30, 8);
    const struct {
        const char* name;
        QImage::Format format; // RGB888 always goes through the painter
        int width;
        int rop;
        bool clipped;
    } cases[] = {
        {"straight into the image", QImage::Format_RGB32, 1, R2_COPYPEN, false},
        {"through the painter", QImage::Format_RGB888, 1, R2_COPYPEN, false},
        {"mixed", QImage::Format_RGB32, 1, R2_XORPEN, false},
        {"under strips", QImage::Format_RGB32, 1, R2_COPYPEN, true},
        {"mixed under strips", QImage::Format_RGB32, 1, R2_XORPEN, true},
        {"a wide pen", QImage::Format_RGB32, 3, R2_COPYPEN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](bool together) {
            QImage out(48, 40, c.format);
            out.fill(QColor(0x80, 0x80, 0x80));
            CDC dc(&out);
            if (c.clipped) {
                CRgn rgn;
                rgn.SetRegion(strips);
                dc.SelectClipRgn(&rgn);
            }
            CPen pen(PS_SOLID, c.width, RGB(255, 0, 0));
            dc.SelectObject(&pen);
            dc.SetROP2(c.rop);
            dc.MoveTo(24, 20);
            if (together) {
                EXPECT_TRUE(dc.PolylineTo(points, count));
            } else {
                for (const CPoint& p : points)
                    dc.LineTo(p);
            }
            EXPECT_EQ(dc.GetCurrentPosition(), points[count - 1]);
            return out.convertToFormat(QImage::Format_RGB32);
        };
        const QImage one = draw(false), together = draw(true);
        int lit = 0, wrong = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                lit += PixelRgb(one, x, y) != kRuleGrey ? 1 : 0;
                wrong += PixelRgb(together, x, y) != PixelRgb(one, x, y) ? 1 : 0;
            }
        EXPECT_GT(lit, 60);
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
