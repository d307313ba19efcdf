#pragma once
// What the two colour popups offer and where: the 40 colours of the picker
// (5 rows of 8, with a row for any other colour below them) and the 19 x 12
// palette (12 greys, then the 216 colours whose components are multiples of
// 51), with the hit tests that map a client point to a choice.

#include "platform/core/GdiTypes.h"

// --- The picker (156 x 126 pixels, a border around its client area) ---------
constexpr int kPickerRows = 5;
constexpr int kPickerColumns = 8;
constexpr int kPickerWidth = 156;
constexpr int kPickerHeight = 126;
constexpr int kPickerCellSize = 18;
constexpr int kPickerCellOrigin = 4;  // the first cell's left and top
constexpr int kPickerCustomTop = 100; // the row "其他颜色..." starts here

// The colour of a cell; row 0-4, column 0-7.
COLORREF PickerColour(int row, int column);
// The index (row * 8 + column) of a colour among the 40; -1 when it is not one of them.
int FindPickerColour(COLORREF colour);

enum class PickerHitKind { None, Cell, Custom };
struct SPickerHit {
    PickerHitKind kind = PickerHitKind::None;
    int row = -1;
    int column = -1;
    bool operator==(const SPickerHit&) const = default;
};
// The choice under a point of the client area (width x height). A point in
// the margin right of or below the cells is no choice.
SPickerHit PickerHitTest(int x, int y, int clientWidth, int clientHeight);

// --- The palette (191 x 150 pixels) -------------------------------------------
constexpr int kPaletteColumns = 19;
constexpr int kPaletteRows = 12;
constexpr int kPaletteCell = 10;       // a 9-pixel swatch and a one-pixel grid line
constexpr int kPaletteWidth = 191;
constexpr int kPaletteHeight = 150;
constexpr int kPaletteGridHeight = 120; // the strip with the sample lies below

// The colour of a cell; column 0-18, row 0-11.
COLORREF PaletteColour(int column, int row);
// The cell (column + 19 * row) under a point; -1 on a grid line or outside the grid.
int PaletteCellAt(int x, int y);

// Where the palette opens below a button (screen coordinates): left at the
// button's left edge but on the screen, top just below the button, or above
// the button when the palette would pass the bottom of the screen.
void PlacePalette(int buttonLeft, int buttonTop, int buttonBottom, int screenWidth, int screenHeight, int* left,
                  int* top);
