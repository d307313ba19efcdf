#pragma once
// The small records and constants of the grid control: cell ids and ranges, the
// item record that moves a cell's values in and out, the notification records
// sent to the owner, cell states, and the list-view codes the grid speaks.

#include <string>

#include "platform/core/GdiTypes.h"
#include "platform/gui/ListCtrl.h" // the list-view notification codes
#include "platform/gui/Messages.h"

// A cell by display row and column; -1 in either means no cell.
struct CCellID {
    int row = -1;
    int col = -1;
    constexpr CCellID() = default;
    constexpr CCellID(int r, int c) : row(r), col(c) {}
    constexpr bool IsValid() const { return row >= 0 && col >= 0; }
    constexpr bool operator==(const CCellID&) const = default;
};

// A block of cells, both ends included; (-1, -1, -1, -1) is the empty range.
struct CellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
    constexpr CellRange() = default;
    constexpr CellRange(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
    constexpr bool operator==(const CellRange&) const = default;
    // Well formed apart from the grid's counts.
    constexpr bool IsValid() const
    {
        return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow && minCol <= maxCol;
    }
    constexpr bool InRange(int r, int c) const { return r >= minRow && r <= maxRow && c >= minCol && c <= maxCol; }
    constexpr bool InRange(const CCellID& id) const { return InRange(id.row, id.col); }
    constexpr CCellID GetTopLeft() const { return {minRow, minCol}; }
};

// Which members of a GridItem count.
enum : UINT {
    GRIDITEM_TEXT = 0x0001, GRIDITEM_IMAGE = 0x0002, GRIDITEM_PARAM = 0x0004, GRIDITEM_STATE = 0x0008,
    GRIDITEM_BKCLR = 0x0010, GRIDITEM_FGCLR = 0x0020, GRIDITEM_FORMAT = 0x0040, GRIDITEM_FONT = 0x0080,
    GRIDITEM_MARGIN = 0x0100,
};

// The state word of a cell.
enum : UINT {
    CELLSTATE_FOCUSED = 0x01, CELLSTATE_SELECTED = 0x02, CELLSTATE_DROPHILITED = 0x04, CELLSTATE_READONLY = 0x08,
    CELLSTATE_FIXED = 0x10, CELLSTATE_FIXEDROW = 0x20, CELLSTATE_FIXEDCOL = 0x40, CELLSTATE_MODIFIED = 0x80,
};

enum : int { GRIDLINES_NONE = 0, GRIDLINES_HORZ = 1, GRIDLINES_VERT = 2, GRIDLINES_BOTH = 3 };
enum : int { AUTOSIZE_DEFAULT = 0, AUTOSIZE_HEADER = 1, AUTOSIZE_DATA = 2, AUTOSIZE_BOTH = 3 };

// What the mouse is doing in the grid (5 and 11 are not used).
enum : int {
    GRIDMOUSE_IDLE = 0, GRIDMOUSE_SELECT_ALL = 1, GRIDMOUSE_SELECT_COLUMNS = 2, GRIDMOUSE_SELECT_ROWS = 3,
    GRIDMOUSE_SELECT_CELLS = 4, GRIDMOUSE_OVER_ROW_DIVIDER = 6, GRIDMOUSE_SIZING_ROW = 7,
    GRIDMOUSE_OVER_COLUMN_DIVIDER = 8, GRIDMOUSE_SIZING_COLUMN = 9, GRIDMOUSE_PREPARE_EDIT = 10,
    GRIDMOUSE_PREPARE_DRAG = 12, GRIDMOUSE_DRAGGING = 13,
};

// Standard edit commands the grid answers.
enum : UINT { ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637, ID_EDIT_SELECT_ALL = 57642 };

// Edit styles of the in-place editors (ES_NUMBER: only digits can be typed).
enum : DWORD {
    ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_AUTOHSCROLL = 0x80, ES_NUMBER = 0x2000,
};

// What a drop does with the dragged data.
using DROPEFFECT = DWORD;
enum : DROPEFFECT { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2 };

// The control id of the grid's in-place editors.
constexpr UINT IDC_INPLACE_CONTROL = 8;

// One cell's values as the mask says.
struct GridItem {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT nState = 0;
    UINT nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    LPARAM lParam = 0;
    LOGFONT lfFont;
    UINT nMargin = 0;
    std::string strText;
};

// A display request of virtual mode, and the end-of-edit record of the editors.
struct GridDispInfo {
    NMHDR hdr;
    GridItem item;
};

// What most notifications carry: the cell concerned.
struct GridNotify {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

// The range about to be drawn or copied (virtual mode).
struct GridCacheHint {
    NMHDR hdr;
    CellRange range;
};
