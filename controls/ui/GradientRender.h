#pragma once
// Paints a rectangle with a two-colour gradient: the pixels are computed
// into a buffer first (controls/GradientPixels.h) and reach the context in
// one copy, so nothing flickers while they are built.

#include "platform/core/GdiTypes.h"

class CDC;
struct CRect;

class CGradientRender {
public:
    CGradientRender() = default;
    virtual ~CGradientRender() = default;

    // Modes 0 horizontal, 1 vertical, 2 radial, 3 and 4 diagonal from the
    // top-left, 5 diagonal from the bottom-left; effects 0 none to 5. A
    // rectangle without area draws nothing.
    void DrawGradient(CDC* dc, const CRect& rect, COLORREF colour1, COLORREF colour2, int mode, int effect);
};
