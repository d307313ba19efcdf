#pragma once
// The arithmetic of the symbol picker's two grids, apart from any window:
// the icon page's 25-pixel cells numbered row by row, and the character
// page's eight columns scrolled a whole page per step. The windows paint only
// the cells these give, so a page of the 7,300 characters costs one page.

#include "platform/gui/Geometry.h"

#include <cstdint>
#include <string>

class CPaintObject;

// ---- icons
inline constexpr int kIconCell = 25;
struct SIconGrid {
    int columns = 0;
    int rows = 0;
};
SIconGrid IconGridFor(int clientWidth, int clientHeight);
// The icon number of the cell holding the point; -1 outside every cell.
int IconAt(const SIconGrid& grid, int x, int y);
CRect IconCellRect(const SIconGrid& grid, int icon);

// ---- characters
inline constexpr int kCharColumns = 8;
inline constexpr int kCharScrollBarWidth = 18;
struct SCharGrid {
    int cell = 0;        // width and height of a cell
    int visibleRows = 0; // whole rows in the client height (one more is drawn in part)
    int maxPosition = 0; // the last scroll position; each position is a page
};
// Never a cell or row count of 0, so a tiny window still pages.
SCharGrid CharGridFor(int clientWidth, int clientHeight, int characterCount);
// The character shown in row (0 .. visibleRows) and column at the scroll position.
int CharIndexOf(const SCharGrid& grid, int position, int row, int column);
// The cell holding the point: false outside the cells (rows 0 .. visibleRows, columns 0..7).
bool CharCellAt(const SCharGrid& grid, int x, int y, int* row, int* column);
// The scroll position after a scroll-bar code (SB_LINEUP ... SB_THUMBTRACK), clamped.
int ScrolledCharPosition(const SCharGrid& grid, int position, unsigned code, int thumb);

// ---- what the picker hands to its callers
struct SSpecialSelection {
    uint32_t form = 0; // 0 icon, 1 character: the tab it was chosen on
    int32_t icon = -1;
    std::string text; // UTF-8
};
// The picker's answer for its current tab; false (no symbol) for a selection
// outside the icons or characters there are.
bool ResolveSpecialSelection(int tab, int iconSelected, int iconCount, int charSelected, SSpecialSelection* out);

// A symbol drawing (kind 2) shows the selection: parameter 0 its form, then
// the character as its text or the icon number as parameter 1.
void ApplySpecialSelection(CPaintObject& symbol, const SSpecialSelection& selection);
