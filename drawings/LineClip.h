#pragma once
// Where the drawing primitives' lines start and end inside a pane's
// rectangle: mode 0 the segment itself, mode 1 the whole line through both
// points cut at the rectangle, mode 2 the ray from the first point through
// the second to the rectangle's edge.

#include "platform/gui/Geometry.h"

enum ELineMode : int { LINE_SEGMENT = 0, LINE_WHOLE = 1, LINE_RAY = 2 };

// meets is false for a whole line that passes the rectangle by: it has
// nothing to draw and nothing to hit.
struct SLineEnds {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool meets = true;
};
struct SLineEndsF {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool meets = true;
};

// Integer form: every computed coordinate is truncated at once.
SLineEnds ClipLineEnds(const CRect& area, int x1, int y1, int x2, int y2, int mode);
// Floating-point form: coordinates closer than FLT_MIN count as equal.
SLineEndsF ClipLineEndsF(const CRect& area, float x1, float y1, float x2, float y2, int mode);
