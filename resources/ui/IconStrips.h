#pragma once
// The strips of the program's three shared icon lists (bitmaps 199, 448 and
// 466): images side by side on the strip's mask colour, which the image
// list makes transparent. The first and the third hold the 16-pixel icons
// that the symbol picker offers and drawings show; the second the 19-pixel
// commentary icons.

#include "platform/core/GdiTypes.h"

#include <QImage>

struct SIconStripShape {
    UINT bitmap;
    int width, height, count;
    COLORREF mask;
};

inline constexpr SIconStripShape kIconStrips[3] = {
    {199, 16, 17, 64, RGB(0, 128, 128)},
    {448, 19, 19, 71, RGB(255, 0, 255)},
    {466, 16, 16, 84, RGB(255, 0, 255)},
};

// The strip of bitmap id (one of the three above); a null image for any other.
QImage IconStrip(UINT bitmap);
