/*
 * Computes the two-colour gradient as a whole pixel buffer, wraps that buffer as an image without
 * copying it and draws it at the rectangle's top-left corner.
 */
#include "controls/ui/GradientRender.h"

#include <QImage>

#include "controls/GradientPixels.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Geometry.h"

void CGradientRender::DrawGradient(CDC* dc, const CRect& rect, COLORREF colour1, COLORREF colour2, int mode,
                                   int effect)
{
    const int w = rect.Width(), h = rect.Height();
    // Past this check width and height are positive.
    if (dc == nullptr || w <= 0 || h <= 0)
        return;
    const std::vector<std::uint32_t> pixels = GradientPixels(w, h, colour1, colour2, mode, effect);
    // The buffer lives only for this paint; the image shares it until drawn.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), w, h, w * 4, QImage::Format_RGB32);
    dc->DrawImage(rect.left, rect.top, image);
}
