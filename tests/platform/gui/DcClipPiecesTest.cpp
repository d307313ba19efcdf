// Block transfers and tall XOR lines under a clip of several rectangles (a
// window paint of a few strips) land exactly the pixels inside the clip, once.
#include <gtest/gtest.h>

#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

using guitest::PixelRgb;

namespace {

constexpr unsigned kGrey = 0x808080u;

// Two one-pixel columns and a band across them: the region of a crosshair
// move, in banded form five rectangles.
QRegion StripsRegion()
{
    QRegion r(QRect(7, 0, 1, 300));
    r += QRect(30, 0, 2, 300);
    r += QRect(0, 140, 40, 3);
    return r;
}

QImage Pattern(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, 0xFF000000u | static_cast<unsigned>(x * 5 + 1) << 16 | static_cast<unsigned>(y & 0xFF) << 8 | 7u);
    return img;
}

TEST(DcClipPieces, CopyUnderASeveralRectangleClipLandsOnlyInsideIt)
{
    guitest::EnsureQApplication();
    QImage source = Pattern(QSize(40, 300));
    for (const CPoint origin : {CPoint(0, 0), CPoint(3, -2)}) {
        SCOPED_TRACE(testing::Message() << "window origin " << origin.x << "," << origin.y);
        QImage img(40, 300, QImage::Format_RGB32);
        img.fill(0xFF000000u | kGrey);
        {
            CDC src(&source);
            CDC dc(&img);
            CRgn clip;
            clip.SetRegion(StripsRegion());
            dc.SelectClipRgn(&clip);
            dc.SetWindowOrg(origin.x, origin.y);
            dc.BitBlt(origin.x, origin.y, 40, 300, &src, 0, 0, SRCCOPY);
            // The clip holds for what follows the copy too.
            dc.FillSolidRect(CRect(origin.x, origin.y + 200, origin.x + 40, origin.y + 201), RGB(0, 0, 255));
        }
        const QRegion inside = StripsRegion();
        int wrong = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                unsigned expected = inside.contains(QPoint(x, y)) ? PixelRgb(source, x, y) : kGrey;
                if (y == 200 && inside.contains(QPoint(x, y)))
                    expected = 0x0000FFu;
                wrong += PixelRgb(img, x, y) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DcClipPieces, TallXorLineSetsEachPixelOnceWithAndWithoutAClip)
{
    guitest::EnsureQApplication();
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped" : "unclipped");
        QImage img(40, 300, QImage::Format_RGB32);
        img.fill(0xFF000000u | kGrey);
        {
            CDC dc(&img);
            CRgn clip;
            clip.SetRegion(StripsRegion());
            if (clipped)
                dc.SelectClipRgn(&clip);
            CPen white(PS_SOLID, 1, RGB(255, 255, 255));
            dc.SelectObject(&white);
            dc.SetROP2(R2_XORPEN);
            dc.MoveTo(7, 1);
            dc.LineTo(7, 299); // rows 1..298
            dc.MoveTo(31, 299);
            dc.LineTo(31, 1);  // rows 299..2, upwards
        }
        const QRegion inside = clipped ? StripsRegion() : QRegion(img.rect());
        int wrong = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool onLine = (x == 7 && y >= 1 && y <= 298) || (x == 31 && y >= 2 && y <= 299);
                const unsigned expected = onLine && inside.contains(QPoint(x, y)) ? (kGrey ^ 0xFFFFFFu) : kGrey;
                wrong += PixelRgb(img, x, y) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The parts of a kept picture copied as a window paint copies them: only the
// parts, and of them only what the context's own clip leaves, at the same
// place whatever the window origin; the clip holds for what follows.
TEST(DcClipPieces, ImagePartsLandOnlyInsideThePartsAndTheClip)
{
    guitest::EnsureQApplication();
    const QImage source = Pattern(QSize(40, 300));
    const QRegion parts = StripsRegion();
    struct Case {
        const char* name;
        bool clipped;
        QRegion clip; // device coordinates
    };
    const Case cases[] = {
        {"no clip", false, {}},
        {"the parts as clip", true, StripsRegion()},
        {"a clip cutting the parts", true, QRegion(0, 100, 31, 100) + QRegion(0, 141, 40, 1)},
    };
    for (const Case& c : cases)
        for (const CPoint origin : {CPoint(0, 0), CPoint(3, -2)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", window origin " << origin.x << "," << origin.y);
            QImage img(40, 300, QImage::Format_RGB32);
            img.fill(0xFF000000u | kGrey);
            {
                CDC dc(&img);
                CRgn clip;
                clip.SetRegion(c.clip);
                if (c.clipped)
                    dc.SelectClipRgn(&clip);
                dc.SetWindowOrg(origin.x, origin.y);
                // The image is laid out like the target's logical coordinates.
                QImage logical(40 + origin.x, 300, QImage::Format_RGB32);
                logical.fill(0xFF000000u);
                for (int y = 0; y < 300; ++y)
                    for (int x = 0; x < 40; ++x)
                        if (y + origin.y >= 0 && y + origin.y < 300)
                            logical.setPixel(x + origin.x, y + origin.y, source.pixel(x, y));
                dc.CopyImageParts(logical, parts.translated(origin.x, origin.y));
                dc.FillSolidRect(CRect(origin.x, origin.y + 200, origin.x + 40, origin.y + 201), RGB(0, 0, 255));
            }
            const QRegion reach = c.clipped ? c.clip : QRegion(img.rect());
            const QRegion copied = parts.intersected(reach).intersected(QRect(0, -origin.y, 40, 300));
            int wrong = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    unsigned expected = copied.contains(QPoint(x, y)) ? PixelRgb(source, x, y) : kGrey;
                    if (y == 200 && reach.contains(QPoint(x, y)))
                        expected = 0x0000FFu;
                    wrong += PixelRgb(img, x, y) != expected ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0);
        }
}

} // namespace
