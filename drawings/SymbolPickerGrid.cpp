/*
 * Turns window sizes, mouse points and scroll codes into cells and indices for the picker's icon
 * and character pages, then carries the choice into a drawing. A grid is computed from the client
 * size first, and the hit tests and index functions work from that grid. CharIndexOf gives an
 * index into SpecialCharTable, which ResolveSpecialSelection checks before taking the text.
 */
#include "drawings/SymbolPickerGrid.h"

#include "drawings/PaintObject.h"
#include "drawings/SpecialCharTable.h"

#include <algorithm>

namespace {

// The scroll-bar codes the character grid answers (as WM_VSCROLL gives them).
enum : unsigned { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5 };

} // namespace

SIconGrid IconGridFor(int clientWidth, int clientHeight)
{
    SIconGrid grid;
    // 0.04 is one cell in 25 pixels. The added 0.1 guards exact multiples against rounding down
    // and also counts a cell short by up to two pixels: 98 gives 4.02, so 4 columns, but 97 gives
    // 3.
    grid.columns = std::max(0, static_cast<int>(clientWidth * 0.04 + 0.1));
    grid.rows = std::max(0, static_cast<int>(clientHeight * 0.04 + 0.1));
    return grid;
}

int IconAt(const SIconGrid& grid, int x, int y)
{
    // Tested before dividing, because -5 / 25 is 0 and would hit the first column.
    if (x < 0 || y < 0)
        return -1;
    const int column = x / kIconCell, row = y / kIconCell;
    if (column >= grid.columns || row >= grid.rows)
        return -1;
    return row * grid.columns + column;
}

CRect IconCellRect(const SIconGrid& grid, int icon)
{
    if (grid.columns <= 0 || icon < 0)
        return CRect();
    const int row = icon / grid.columns, column = icon % grid.columns;
    return CRect(kIconCell * column, kIconCell * row, kIconCell * column + kIconCell, kIconCell * row + kIconCell);
}

SCharGrid CharGridFor(int clientWidth, int clientHeight, int characterCount)
{
    SCharGrid grid;
    grid.cell = std::max(1, static_cast<int>((clientWidth - kCharScrollBarWidth) / kCharColumns + 0.1));
    // The lower bounds of 1 here and above keep the divisions by cell and by page size from
    // dividing by zero. Width 218 and height 110 give cells of 25 and 4 rows, so 7,300 characters
    // at 32 a page end at position 228.
    grid.visibleRows = std::max(1, static_cast<int>(clientHeight / grid.cell + 0.1));
    grid.maxPosition = std::max(0, characterCount) / (kCharColumns * grid.visibleRows);
    return grid;
}

// With 4 visible rows, position 2, row 1, column 3 is (8 + 1) * 8 + 3 = 75. Row 4 there is the
// same as row 0 of position 3. The result may lie past the last character.
int CharIndexOf(const SCharGrid& grid, int position, int row, int column)
{
    return (position * grid.visibleRows + row) * kCharColumns + column;
}

bool CharCellAt(const SCharGrid& grid, int x, int y, int* row, int* column)
{
    if (x < 0 || y < 0 || grid.cell <= 0)
        return false;
    const int c = x / grid.cell, r = y / grid.cell;
    // The row equal to visibleRows passes on purpose: it is the partly visible one at the bottom.
    if (c >= kCharColumns || r > grid.visibleRows)
        return false;
    *row = r;
    *column = c;
    return true;
}

int ScrolledCharPosition(const SCharGrid& grid, int position, unsigned code, int thumb)
{
    switch (code) {
    case kLineUp:
    case kPageUp: --position; break;
    case kLineDown:
    case kPageDown: ++position; break;
    case kThumbPosition:
    case kThumbTrack: position = thumb; break;
    default: break;
    }
    return std::clamp(position, 0, grid.maxPosition);
}

bool ResolveSpecialSelection(int tab, int iconSelected, int iconCount, int charSelected, SSpecialSelection* out)
{
    // The form is written even when the answer is false, and a negative tab is stored as 0 but
    // still finds no symbol.
    out->form = tab < 0 ? 0u : static_cast<uint32_t>(tab);
    const auto& chars = SpecialCharTable();
    if (tab == 1 && charSelected >= 0 && charSelected < static_cast<int>(chars.size())) {
        out->text = chars[static_cast<size_t>(charSelected)].text;
        return true;
    }
    if (tab == 0 && iconSelected >= 0 && iconSelected < iconCount) {
        out->icon = iconSelected;
        return true;
    }
    return false;
}

// Any form other than 1 is treated as an icon. The old text is cleared then, so a symbol changed
// from character to icon keeps none.
void ApplySpecialSelection(CPaintObject& symbol, const SSpecialSelection& selection)
{
    symbol.m_nParamCount = std::max(symbol.m_nParamCount, 2);
    symbol.m_fParam[0] = static_cast<float>(selection.form);
    if (selection.form == 1) {
        symbol.m_strText = selection.text;
    } else {
        symbol.m_fParam[1] = static_cast<float>(selection.icon);
        symbol.m_strText.clear();
    }
}
