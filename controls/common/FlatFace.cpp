/*
 * Lets CDC drawing code paint into a Qt painter by way of a temporary image.
 */
#include "controls/common/FlatFace.h"

#include <QImage>

void PaintThroughDC(QPainter* painter, const QRect& rect, const std::function<void(CDC*, const CRect&)>& draw)
{
    if (!painter || rect.isEmpty())
        return;
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the context before the image is drawn.
        CDC dc(&image);
        draw(&dc, CRect(0, 0, rect.width(), rect.height()));
    }
    painter->drawImage(rect.topLeft(), image);
}
