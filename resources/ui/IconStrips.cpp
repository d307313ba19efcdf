/*
 * Paints the shared icon strips in code instead of loading pictures. IconStrip finds the strip's
 * shape, fills an image with the mask colour and walks the cells from left to right. Special gets
 * the first chance at each cell, and Glyph draws a generic figure where Special declines. The same
 * bitmap id gives the same picture on each call, as nothing is random or kept between calls.
 */
#include "resources/ui/IconStrips.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>

namespace {

// Eight colours far from both mask colours, so no icon pixel turns clear.
const QColor kInks[8] = {QColor(208, 32, 32),  QColor(24, 144, 48), QColor(32, 72, 200), QColor(232, 128, 0),
                         QColor(128, 48, 160), QColor(0, 120, 184), QColor(184, 120, 56), QColor(176, 176, 176)};

// GLYPHS comes last so that it equals the number of figures; IconStrip uses it as the divisor, so
// a new figure belongs before it and needs a case in Glyph.
enum EGlyph { CIRCLE, SQUARE, UP, DOWN, DIAMOND, STAR, FLAG, PLUS, GLYPHS };

void Glyph(QPainter& p, int glyph, const QRect& r, const QColor& ink)
{
    p.setPen(ink.darker(140));
    p.setBrush(ink);
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height(), cx = l + w / 2, cy = t + h / 2;
    switch (glyph) {
    case CIRCLE: p.drawEllipse(r.adjusted(0, 0, -1, -1)); break;
    case SQUARE: p.drawRect(r.adjusted(1, 1, -2, -2)); break;
    case UP: p.drawPolygon(QPolygon({QPoint(cx, t), QPoint(l + w - 1, t + h - 1), QPoint(l, t + h - 1)})); break;
    case DOWN: p.drawPolygon(QPolygon({QPoint(l, t), QPoint(l + w - 1, t), QPoint(cx, t + h - 1)})); break;
    case DIAMOND:
        p.drawPolygon(QPolygon({QPoint(cx, t), QPoint(l + w - 1, cy), QPoint(cx, t + h - 1), QPoint(l, cy)}));
        break;
    case STAR: {
        QPolygon star;
        for (int k = 0; k < 10; ++k) {
            // Ten corners, 36 degrees apart, begin straight up because y grows downwards. Even
            // corners lie at the full radius and odd ones at 0.42 of it, which makes five points.
            const double a = -M_PI / 2 + k * M_PI / 5, rad = (k % 2 ? 0.42 : 1.0) * (w / 2.0);
            star << QPoint(cx + static_cast<int>(std::lround(rad * std::cos(a))),
                           cy + static_cast<int>(std::lround(rad * std::sin(a))));
        }
        p.drawPolygon(star);
        break;
    }
    case FLAG:
        p.fillRect(QRect(l + 1, t, 2, h), ink.darker(160));
        p.drawRect(QRect(l + 3, t, w - 5, h / 2));
        break;
    case PLUS:
        p.fillRect(QRect(cx - 2, t + 1, 4, h - 2), ink);
        p.fillRect(QRect(l + 1, cy - 2, w - 2, 4), ink);
        break;
    default: break;
    }
}

// A few images that other windows show by number get their own look.
bool Special(QPainter& p, UINT bitmap, int index, const QRect& r)
{
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height(), cx = l + w / 2;
    // Shared by both alert marks, which differ only in the back colour. In a 14-pixel cell the bar
    // covers rows 4 to 7 and the dot rows 10 and 11.
    auto bang = [&](const QColor& back) {
        p.setPen(back.darker(150));
        p.setBrush(back);
        p.drawPolygon(QPolygon({QPoint(cx, t), QPoint(l + w - 1, t + h - 1), QPoint(l, t + h - 1)}));
        p.fillRect(QRect(cx - 1, t + h / 3, 2, h / 3), Qt::black);
        p.fillRect(QRect(cx - 1, t + h - 4, 2, 2), Qt::black);
    };
    if (bitmap == 199 && index == 33) { // the alert
        bang(QColor(240, 64, 48));
        return true;
    }
    if (bitmap == 466 && index == 33) { // the trend-line alert mark
        bang(QColor(248, 208, 32));
        return true;
    }
    if (bitmap == 199 && (index == 41 || index == 42)) { // add, delete
        p.setPen(Qt::NoPen);
        if (index == 41) {
            p.fillRect(QRect(cx - 2, t + 2, 4, h - 4), QColor(24, 160, 48));
            p.fillRect(QRect(l + 2, t + h / 2 - 2, w - 4, 4), QColor(24, 160, 48));
        } else {
            QPen pen(QColor(208, 32, 32), 3);
            p.setPen(pen);
            p.drawLine(l + 3, t + 3, l + w - 4, t + h - 4);
            p.drawLine(l + w - 4, t + 3, l + 3, t + h - 4);
        }
        return true;
    }
    if (bitmap == 466 && index >= 73 && index <= 82) { // the market flags: a flag with n stripes
        // Runs from 0 to 9 while there are eight inks, so images 81 and 82 take the same cloth
        // colours as 73 and 74.
        const int n = index - 73;
        p.fillRect(QRect(l + 1, t + 1, 2, h - 2), QColor(96, 64, 32));
        const QRect cloth(l + 3, t + 2, w - 5, h / 2 + 1);
        p.fillRect(cloth, kInks[n % 8]);
        for (int k = 0; k <= n / 2 && k < 4; ++k)
            p.fillRect(QRect(cloth.left() + 2 + 3 * k, cloth.top() + 2, 2, cloth.height() - 4), QColor(250, 250, 240));
        return true;
    }
    // False means nothing was drawn, and the caller then paints the generic figure.
    return false;
}

} // namespace

QImage IconStrip(UINT bitmap)
{
    const SIconStripShape* shape = nullptr;
    for (const SIconStripShape& s : kIconStrips)
        if (s.bitmap == bitmap)
            shape = &s;
    // The null image is the only sign of an unknown id, so callers can test for it with isNull.
    if (!shape)
        return QImage();
    QImage strip(shape->width * shape->count, shape->height, QImage::Format_RGB32);
    strip.fill(QColor(GetRValue(shape->mask), GetGValue(shape->mask), GetBValue(shape->mask)));
    QPainter p(&strip);
    // Hard edges: a blended edge pixel would be neither ink nor mask.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Leaves a margin of mask colour round the icon. For the 16 by 17 cells of bitmap 199 the side
    // is 14, and the square starts one pixel in from the left and the top.
    const int side = std::min(shape->width, shape->height) - 2;
    for (int i = 0; i < shape->count; ++i) {
        const QRect cell(i * shape->width + (shape->width - side) / 2, (shape->height - side) / 2, side, side);
        p.save();
        // The figure changes with each image and the ink after every eight. Image 10 of bitmap 199
        // gets figure 2 (UP) and ink (1 + 199) % 8 = 0. After 64 images the generic pairs repeat.
        if (!Special(p, bitmap, i, cell))
            Glyph(p, i % GLYPHS, cell, kInks[(i / GLYPHS + bitmap) % 8]);
        p.restore();
    }
    return strip;
}
