/*
 * Computes header row colours and alignment characters without any state.
 */
#include "controls/HeaderGradient.h"

#include <algorithm>

COLORREF HeaderGradientRow(const SHeaderGradient& gradient, int row)
{
    // With the defaults, row 10 lowers each component by 80, giving (91, 119, 155).
    const int down = gradient.step * std::max(row, 0);
    return RGB(std::max(gradient.red - down, 0), std::max(gradient.green - down, 0), std::max(gradient.blue - down, 0));
}

char HeaderAlignmentChar(int format)
{
    switch (format) {
    case HEADER_FORMAT_LEFT: return '0';
    case HEADER_FORMAT_RIGHT: return '2';
    default: return '1';
    }
}
