// A window painting through a back buffer at device pixel ratios 1, 1.5 and 2:
// one-pixel lines stay one device pixel, where the ratio puts them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/Wnd.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Paints as a chart view does: everything into a compatible bitmap, then one blit.
class BufferedWnd : public CWnd {
protected:
    void OnPaint() override
    {
        CPaintDC paint(this);
        const CRect rc = GetClientRect();
        CDC mem;
        mem.CreateCompatibleDC(&paint);
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height()));
        mem.SelectObject(&bmp);
        mem.FillSolidRect(rc, RGB(255, 255, 255));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        mem.SelectObject(&pen);
        mem.MoveTo(4, 10);
        mem.LineTo(76, 10);
        mem.MoveTo(30, 2);
        mem.LineTo(30, 38);
        paint.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    }
};

TEST(WndHiDpiTest, BackBufferLinesAreOneDevicePixelAtEveryRatio)
{
    guitest::EnsureQApplication();
    CWnd host;
    ASSERT_TRUE(host.Create("host", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 100, 60), nullptr));
    BufferedWnd wnd;
    ASSERT_TRUE(wnd.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 40), &host));
    for (const double dpr : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage img((QSizeF(80, 40) * dpr).toSize(), QImage::Format_RGB32);
        img.fill(Qt::red);
        img.setDevicePixelRatio(dpr);
        wnd.GetWidget()->render(&img);
        guitest::SaveTestImage(img, "wnd-back-buffer-dpr-" + std::to_string(static_cast<int>(dpr * 10)));
        // Down a column away from the vertical line: one dark row only.
        const int col = static_cast<int>(60 * dpr);
        int dark = 0;
        int darkRow = -1;
        for (int y = 0; y < img.height(); ++y)
            if (guitest::PixelRgb(img, col, y) == 0) {
                ++dark;
                darkRow = y;
            }
        EXPECT_EQ(dark, 1);
        EXPECT_EQ(darkRow, static_cast<int>(std::floor(10 * dpr)));
        int darkCols = 0;
        for (int x = 0; x < img.width(); ++x)
            darkCols += guitest::PixelRgb(img, x, static_cast<int>(25 * dpr)) == 0 ? 1 : 0;
        EXPECT_EQ(darkCols, 1);
        EXPECT_EQ(guitest::PixelRgb(img, img.width() - 1, img.height() - 1), 0xFFFFFFu);
    }
}

} // namespace
