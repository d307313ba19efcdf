#pragma once

#include "foundation/util/HitTest.h"
#include "platform/gui/Geometry.h"

// The regions' hit tests on a rectangle, right and bottom edges included
// (CRect::PtInRect leaves them out).
inline bool InsideWithEdges(const CRect& r, int x, int y)
{
    return PtInRectCoords(x, y, r.left, r.top, r.right, r.bottom) != 0;
}
