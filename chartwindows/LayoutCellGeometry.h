#pragma once
// The arithmetic of editing a page's cells in pixels: splitting a cell in
// two, giving a deleted cell's area to its neighbours, the drop zones of a
// dragged cell and the splitters between cells. It works on plain
// rectangles so the chart view can apply the answers to its live regions.

#include "platform/gui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The position commands of the design menu, and the drop parts they go with.
enum : unsigned {
    kCmdInsertLeft = 23070,  // "左插入"
    kCmdInsertRight = 23071, // "右插入"
    kCmdInsertAbove = 23072, // "上插入"
    kCmdInsertBelow = 23073, // "下插入"
};

// One cell of a page as the editing rules see it.
struct SLayoutCell {
    CRect rect;
    bool lockWidth = false;
    bool lockHeight = false;
    uint32_t fixedSize = 0; // a fixed-width cell's width; 0 none
};

// The selected cell split by an insert command: `added` takes one half
// (midpoints truncated), `kept` the rest. Any other command leaves both equal
// to the cell.
struct SCellSplit {
    CRect kept;
    CRect added;
};
SCellSplit SplitCellRect(const CRect& cell, unsigned positionCmd);

// A neighbour that takes part of a removed cell's area.
struct SCellGrowth {
    size_t index;
    CRect rect;
    bool operator==(const SCellGrowth&) const = default;
};

// Two edges touch when they differ by less than 2 pixels.
constexpr bool EdgesTouch(int a, int b) { return a - b < 2 && b - a < 2; }

// The one neighbour that shares a whole side with the cell (tried left,
// above, right, below) and the rectangle it grows to; none when no
// neighbour fits a side exactly.
std::optional<SCellGrowth> FindMergeTwin(const std::vector<SLayoutCell>& cells, size_t cell);
// The neighbours of the first side (left, right, below, above) whose cells
// lie within the cell's side and together span it (ends within 2 pixels),
// each with the rectangle it grows to; empty when no side qualifies (the
// area then stays a hole). Growths that would be empty are left out.
std::vector<SCellGrowth> FindDeleteFill(const std::vector<SLayoutCell>& cells, size_t cell);

// Where a dragged cell would be dropped on a cell: 1 the whole cell, 2 its
// left zone, 4 top, 3 right, 5 bottom (zones 1..29 pixels inside the edge,
// tried in that order); 0 when the point is outside the cell.
int DropPartAt(const CRect& cell, int x, int y);
// The insert command of a drop part 2..5; 0 for any other part.
unsigned InsertCommandOfDropPart(int part);
// The half of the target a drop part covers (the whole cell for part 1).
CRect DropPartRect(const CRect& cell, int part);

// The cells on both sides of a splitter under the point: a column splitter
// lies within 2 pixels of a cell's right edge (before) and another's left
// edge (after); a row splitter the same with bottom and top.
struct SSplitterHit {
    std::vector<size_t> before;
    std::vector<size_t> after;
    bool Hit() const { return !before.empty() && !after.empty(); }
};
SSplitterHit HitColumnSplitter(const std::vector<SLayoutCell>& cells, int x);
SSplitterHit HitRowSplitter(const std::vector<SLayoutCell>& cells, int y);
// How far the splitter may go: no closer than 50 pixels to the far edge of
// any cell on either side. low > high when the cells leave no room.
struct SSplitterRange {
    int low;
    int high;
    int Clamp(int v) const { return v < low ? low : (v > high ? high : v); }
};
SSplitterRange SplitterRange(const std::vector<SLayoutCell>& cells, const SSplitterHit& hit, bool row);
// Moves the splitter to `pos`: nothing when a cell on either side locks that
// extent (false); else the before cells' right (bottom) and the after cells'
// left (top) edges go to pos and a fixed-width cell takes its new width.
bool ApplySplitterMove(std::vector<SLayoutCell>& cells, const SSplitterHit& hit, bool row, int pos);
