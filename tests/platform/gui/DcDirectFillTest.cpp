// Fills written straight into a 32-bit image set the very pixels the painter
// sets for them: the same drawing on a 24-bit image (which always goes
// through the painter) gives the same picture, under every kind of clip and
// window origin.
#include <gtest/gtest.h>

#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

using guitest::PixelRgb;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Lines of every slope, a polyline, outlined and filled rectangles (solid,
// hollow, hatched, without a pen), single pixels, solid fills and a line of a
// two-pixel pen (which the painter draws on either).
void Scene(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(20, 30, 40));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), green(PS_SOLID, 1, RGB(0, 200, 0)), wide(PS_SOLID, 2, RGB(9, 99, 199));
    dc.SelectObject(&red);
    const CPoint from(30, 24);
    for (const CPoint to : {CPoint(60, 24), CPoint(2, 24), CPoint(30, 2), CPoint(30, 46), CPoint(55, 40),
                            CPoint(5, 3), CPoint(33, 46), CPoint(61, 27), CPoint(28, -9), CPoint(90, 70)}) {
        dc.MoveTo(from);
        dc.LineTo(to);
    }
    dc.SelectObject(&green);
    const CPoint poly[] = {{2, 40}, {10, 30}, {11, 30}, {11, 45}, {20, 44}, {20, 44}, {-5, 60}};
    dc.Polyline(poly, 7);
    CBrush solid(RGB(240, 200, 10)), hatched(HS_DIAGCROSS, RGB(0, 0, 255));
    dc.SelectObject(&solid);
    dc.Rectangle(40, 5, 50, 15);
    dc.Rectangle(52, 5, 53, 20);  // one pixel wide
    dc.Rectangle(55, 5, 58, 6);   // one pixel high
    dc.Rectangle(60, 30, 70, 50); // past the picture's corner
    dc.SelectObject(&hatched);
    dc.Rectangle(3, 5, 15, 17);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectObject(&solid);
    dc.Rectangle(16, 5, 24, 12);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectObject(&red);
    dc.Rectangle(25, 30, 35, 40);
    for (int x = -3; x < kWidth + 3; x += 3)
        dc.SetPixel(x, 20, RGB(255, 255, 255));
    dc.FillSolidRect(CRect(44, 18, 40, 22), RGB(1, 2, 3)); // given upside down
    // Rows of every width up to two blocks of eight and a tail, at every start.
    for (int w = 1; w <= 19; ++w)
        dc.FillSolidRect(CRect(w, 25 + w % 8, 2 * w, 26 + w % 8), RGB(12 * w, 250 - 9 * w, 77));
    dc.SelectObject(&wide);
    dc.MoveTo(5, 46);
    dc.LineTo(60, 35);
}

struct SClipCase {
    const char* name;
    QRegion clip; // empty: none
    CPoint origin;
};

QImage Drawn(QImage::Format format, const SClipCase& c)
{
    QImage img(kWidth, kHeight, format);
    img.fill(Qt::black);
    {
        CDC dc(&img);
        if (!c.clip.isEmpty()) {
            CRgn rgn;
            rgn.SetRegion(c.clip);
            dc.SelectClipRgn(&rgn);
        }
        dc.SetWindowOrg(c.origin.x, c.origin.y);
        Scene(dc);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

TEST(DcDirectFill, LeavesThePixelsThePainterLeaves)
{
    guitest::EnsureQApplication();
    QRegion strips(QRect(3, 0, 4, kHeight));
    strips += QRect(20, 0, 9, kHeight);
    strips += QRect(0, 30, kWidth, 5);
    const SClipCase cases[] = {
        {"no clip", QRegion(), CPoint(0, 0)},
        {"no clip, moved origin", QRegion(), CPoint(4, -3)},
        {"one rectangle", QRegion(QRect(10, 8, 40, 30)), CPoint(0, 0)},
        {"one rectangle, moved origin", QRegion(QRect(10, 8, 40, 30)), CPoint(-6, 5)},
        {"strips", strips, CPoint(0, 0)},
        {"strips, moved origin", strips, CPoint(2, 2)},
    };
    for (const SClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage painted = Drawn(QImage::Format_RGB888, c);
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QImage direct = Drawn(format, c);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    wrong += PixelRgb(direct, x, y) != PixelRgb(painted, x, y) ? 1 : 0;
            EXPECT_EQ(wrong, 0) << "format " << format;
        }
    }
}

} // namespace
