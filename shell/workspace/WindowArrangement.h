#pragma once
// Where the main frame puts its windows when it tiles or cascades them, and
// where a window floated out of the tabbed area first appears.

#include "platform/core/WinTypes.h"

#include <vector>

struct SArrangeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SArrangeRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// n rectangles over the area, in window order. rows: bands one above the
// other, each holding windows side by side; else columns of windows one
// above the other. Fewer than two windows give none.
std::vector<SArrangeRect> TileRects(int n, const SArrangeRect& area, bool rows);

// The rectangle of the i-th window (from 0) of a cascade on a screen of cx by cy.
SArrangeRect CascadeRect(int i, int cx, int cy);

// The rectangle a window floated out takes, n being the number of floated
// windows including this one, on a screen of cx by cy.
SArrangeRect FloatRect(int n, int cx, int cy);
