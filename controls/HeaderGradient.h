#pragma once
// The owner-drawn list's header: each column is filled row by row from a
// start colour that every row lowers by a step (no component below 0), and
// its caption is placed by one alignment character per column.

#include "platform/core/GdiTypes.h"

struct SHeaderGradient {
    int red = 171;
    int green = 199;
    int blue = 235;
    int step = 8;
};

// The colour of the pixel row `row` counted from the column's top (0 first).
COLORREF HeaderGradientRow(const SHeaderGradient& gradient, int row);

// The alignment character of a column format: '0' left, '2' right, '1' centred
// (also for any other format). Formats as the list columns take them.
enum : int { HEADER_FORMAT_LEFT = 0, HEADER_FORMAT_RIGHT = 1, HEADER_FORMAT_CENTER = 2 };
char HeaderAlignmentChar(int format);
