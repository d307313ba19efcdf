#pragma once
// The pixels of a two-colour gradient, computed per pixel in floating point
// and optionally remapped by a polar effect. The window side copies the
// buffer to the screen in one piece (controls/ui/GradientRender.h).

#include <cstdint>
#include <vector>

#include "platform/core/GdiTypes.h"

enum : int {
    GRADIENT_HORIZONTAL = 0,
    GRADIENT_VERTICAL = 1,
    GRADIENT_RADIAL = 2,
    GRADIENT_DIAGONAL = 3, // top-left to bottom-right; 4 is the same
    GRADIENT_DIAGONAL_DOWN = 4,
    GRADIENT_DIAGONAL_UP = 5, // bottom-left to top-right
};

// width x height pixels, rows top to bottom, each 0x00RRGGBB (bytes blue,
// green, red, unused in memory order). Empty when either side is not
// positive. Modes 0-5 and effects 0-5; other values count as mode 0 and
// effect 0. A source position an effect computes outside the picture is
// held at the picture's edge, and the centre pixel, whose angle is
// undefined, keeps its own colour.
std::vector<std::uint32_t> GradientPixels(int width, int height, COLORREF colour1, COLORREF colour2, int mode,
                                          int effect);
