#include <gtest/gtest.h>

#include <QImage>

#include "controls/GradientPixels.h"
#include "controls/ui/GradientRender.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Geometry.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// The rectangle receives exactly the computed pixels at its place and
// nothing around it; a rectangle without area leaves the picture alone. A
// sheet of every mode with no effect and with the ripple, at a bin's size,
// is kept for a person to look at.
TEST(GradientRender, CopiesThePixelsToTheRectangleAndNothingElse)
{
    const COLORREF mark = RGB(255, 255, 255), own = RGB(0, 96, 192);
    QImage sheet(6 * 150 + 10, 2 * 210 + 10, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    {
        CDC dc(&sheet);
        CGradientRender render;
        for (int effect : {0, 4})
            for (int mode = 0; mode <= 5; ++mode) {
                const CRect rc(10 + mode * 150, 10 + (effect ? 210 : 0), 150 + mode * 150, 210 + (effect ? 210 : 0));
                render.DrawGradient(&dc, rc, mark, own, mode, effect);
            }
        render.DrawGradient(&dc, CRect(905, 5, 905, 100), mark, own, 3, 4);
        render.DrawGradient(&dc, CRect(5, 425, 100, 425), mark, own, 3, 4);
    }
    for (int effect : {0, 4})
        for (int mode = 0; mode <= 5; ++mode) {
            const std::vector<std::uint32_t> want = GradientPixels(140, 200, mark, own, mode, effect);
            const int left = 10 + mode * 150, top = 10 + (effect ? 210 : 0);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 140; ++x)
                    ASSERT_EQ(sheet.pixel(left + x, top + y) & 0xFFFFFF, want[size_t(y) * 140 + size_t(x)])
                        << "mode " << mode << " effect " << effect << " at " << x << "," << y;
            EXPECT_EQ(sheet.pixel(left - 1, top) & 0xFFFFFF, 0u);
            EXPECT_EQ(sheet.pixel(left + 140, top + 199) & 0xFFFFFF, 0u);
        }
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(sheet.pixel(905, y) & 0xFFFFFF, 0u);
    EXPECT_EQ(sheet.pixel(5, 425) & 0xFFFFFF, 0u);
    guitest::SaveTestImage(sheet, "gradient-modes-effects-0-and-4");
}

} // namespace
