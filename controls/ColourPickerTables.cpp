/*
 * Turns points into colour choices with constant tables and integer arithmetic. A hit test maps a
 * client point to a cell, and PickerColour or PaletteColour maps that cell to a COLORREF, giving
 * CLR_INVALID outside the grid. PickerColour takes the row first, PaletteColour the column first.
 * No state is kept between calls.
 */
#include "controls/ColourPickerTables.h"

#include <algorithm>

namespace {

// COLORREF holds red in its low byte, so the 0xRRGGBB notation is reordered: Hex(0x993300) becomes
// 0x00003399.
constexpr COLORREF Hex(unsigned rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr COLORREF kPickerColours[kPickerRows * kPickerColumns] = {
    Hex(0x000000), Hex(0x993300), Hex(0x333300), Hex(0x003300), Hex(0x003366), Hex(0x000080), Hex(0x333399), Hex(0x333333),
    Hex(0x800000), Hex(0xFF6600), Hex(0x808000), Hex(0x008000), Hex(0x008080), Hex(0x0000FF), Hex(0x666699), Hex(0x808080),
    Hex(0xFF0000), Hex(0xFF9900), Hex(0x99CC00), Hex(0x008080), Hex(0x33CCCC), Hex(0x3366FF), Hex(0x800080), Hex(0x999999),
    Hex(0xFF00FF), Hex(0xFFCC00), Hex(0xFFFF00), Hex(0x00FF00), Hex(0x00FFFF), Hex(0x00CCFF), Hex(0x993366), Hex(0xC0C0C0),
    Hex(0xFF99CC), Hex(0xFFCC99), Hex(0xFFFF99), Hex(0xCCFFCC), Hex(0xCCFFFF), Hex(0x99CCFF), Hex(0xCC99FF), Hex(0xFFFFFF),
};

constexpr int kGreys[kPaletteRows] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};

} // namespace

COLORREF PickerColour(int row, int column)
{
    if (row < 0 || row >= kPickerRows || column < 0 || column >= kPickerColumns)
        return CLR_INVALID;
    return kPickerColours[row * kPickerColumns + column];
}

int FindPickerColour(COLORREF colour)
{
    // The first match wins: 0x008080 stands at indexes 12 and 19 and is reported as 12.
    for (int i = 0; i < kPickerRows * kPickerColumns; ++i)
        if (kPickerColours[i] == colour)
            return i;
    return -1;
}

SPickerHit PickerHitTest(int x, int y, int clientWidth, int clientHeight)
{
    if (x < 2 || y < 2 || x >= clientWidth - 2 || y >= clientHeight - 2)
        return {};
    if (y >= kPickerCustomTop)
        return {PickerHitKind::Custom, -1, -1};
    // The border test above keeps both differences from going negative. The point (21, 40) gives
    // row 38 / 18 = 2 and column 19 / 18 = 1.
    const int row = (y - 2) / kPickerCellSize;
    const int column = (x - 2) / kPickerCellSize;
    // Right of the last column and between the last row and "其他颜色..."
    // there is no cell: such a point chooses nothing.
    if (row >= kPickerRows || column >= kPickerColumns)
        return {};
    return {PickerHitKind::Cell, row, column};
}

COLORREF PaletteColour(int column, int row)
{
    if (column < 0 || column >= kPaletteColumns || row < 0 || row >= kPaletteRows)
        return CLR_INVALID;
    if (column == 0)
        return RGB(kGreys[row], kGreys[row], kGreys[row]);
    // Column 8, row 7 gives k = 7: red 51 * (1 + 3) = 204, green 51 and blue 51.
    const int k = column - 1;
    const int red = 51 * (k / 6 + (row >= 6 ? 3 : 0));
    const int green = 51 * (k % 6);
    const int blue = 51 * (row % 6);
    return RGB(red, green, blue);
}

int PaletteCellAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= kPaletteColumns * kPaletteCell || y >= kPaletteGridHeight)
        return -1;
    if (x % kPaletteCell == kPaletteCell - 1 || y % kPaletteCell == kPaletteCell - 1)
        return -1;
    // Point (25, 13) is cell 2 + 19 * 1 = 21.
    return x / kPaletteCell + kPaletteColumns * (y / kPaletteCell);
}

void PlacePalette(int buttonLeft, int buttonTop, int buttonBottom, int screenWidth, int screenHeight, int* left,
                  int* top)
{
    *left = std::clamp(buttonLeft, 0, std::max(0, screenWidth - kPaletteWidth));
    *top = buttonBottom - 1;
    // On a screen 768 high the limit is 618.
    if (*top > screenHeight - kPaletteHeight)
        *top = buttonTop - kPaletteHeight;
}
