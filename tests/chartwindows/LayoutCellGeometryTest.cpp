/*
 * Checks the geometry of a layout of rectangular cells: splitting one, handing a deleted one's
 * area to its neighbours, finding the drop zone under a point and dragging the borders between
 * cells. Cells are plain values in a vector, and results name them by index, so those indexes hold
 * only while the order of the vector stays the same. A deletion asks FindMergeTwin first and turns
 * to FindDeleteFill only when there is no twin. A drag goes from a hit test to a range and then a
 * move, and the hit carries the lists of cells on both sides of the border.
 */
#include "chartwindows/LayoutCellGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills in only the rectangle; fixedSize and lockWidth keep their defaults until a test sets them.
std::vector<SLayoutCell> Cells(std::initializer_list<CRect> rects)
{
    std::vector<SLayoutCell> cells;
    for (const CRect& r : rects)
        cells.push_back({r});
    return cells;
}

// kept is what remains of the old cell and added is the new one, whichever side it goes to.
struct SSplitCase {
    const char* name;
    unsigned cmd;
    CRect kept, added;
};

TEST(LayoutCellGeometry, SplitHalvesTruncate)
{
    // The odd size shows the rounding: 101 / 2 = 50, so the cuts fall at x = 60 and y = 70. The
    // left or upper half gets 50 pixels and the other 51, whether it is kept or added. A command
    // that is no insertion returns the cell unchanged in both.
    const CRect cell(10, 20, 111, 121); // 101 x 101
    const SSplitCase cases[] = {
        {"left", kCmdInsertLeft, {60, 20, 111, 121}, {10, 20, 60, 121}},
        {"right", kCmdInsertRight, {10, 20, 60, 121}, {60, 20, 111, 121}},
        {"above", kCmdInsertAbove, {10, 70, 111, 121}, {10, 20, 111, 70}},
        {"below", kCmdInsertBelow, {10, 20, 111, 70}, {10, 70, 111, 121}},
        {"other", 23074, cell, cell},
    };
    for (const SSplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SCellSplit s = SplitCellRect(cell, c.cmd);
        EXPECT_EQ(s.kept, c.kept);
        EXPECT_EQ(s.added, c.added);
    }
    EXPECT_EQ(SplitCellRect(cell, kCmdInsertLeft).added.Width(), 50);
    EXPECT_EQ(SplitCellRect(cell, kCmdInsertLeft).kept.Width(), 51);
}

// A growth pairs a neighbour's index with its whole new rectangle, not just the strip it gains. An
// empty list means that nobody takes the area.
struct SMergeCase {
    const char* name;
    std::vector<SLayoutCell> cells;
    size_t removed;
    bool twin;                        // the twin rule settles it
    std::vector<SCellGrowth> growths; // what the neighbours take
};

TEST(LayoutCellGeometry, DeletedCellGoesToNeighbours)
{
    // The rows fix an order as well as shapes: a twin wins over a group, the twin above over cells
    // on the right, and the left side over the right. A group has to span the removed cell's edge,
    // with up to 2 pixels of slack; at 3 the next side is tried. In the 2-pixel row the cell that
    // grows keeps its own top at 2.
    const SMergeCase cases[] = {
        {"twin on the left takes the whole cell", Cells({{0, 0, 50, 100}, {50, 0, 100, 100}}), 1, true,
         {{0, {0, 0, 100, 100}}}},
        {"twin above before the one on the right", Cells({{0, 0, 100, 50}, {0, 50, 100, 100}, {100, 50, 200, 100}}),
         1, true, {{0, {0, 0, 100, 100}}}},
        {"twin below grows upward", Cells({{0, 0, 100, 50}, {0, 50, 100, 100}}), 0, true, {{1, {0, 0, 100, 100}}}},
        {"a one-pixel step still makes a twin", Cells({{0, 0, 50, 101}, {51, 0, 100, 100}}), 1, true,
         {{0, {0, 0, 100, 100}}}},
        {"two stacked cells on the left share the cell",
         Cells({{0, 0, 50, 40}, {0, 40, 50, 100}, {50, 0, 100, 100}}), 2, false,
         {{0, {0, 0, 100, 40}}, {1, {0, 40, 100, 100}}}},
        {"stacked cells 3 px short of the top: the right side is next",
         Cells({{0, 3, 50, 40}, {0, 40, 50, 100}, {50, 0, 100, 100}, {100, 0, 150, 60}, {100, 60, 150, 100}}), 2, false, {{3, {50, 0, 150, 60}}, {4, {50, 60, 150, 100}}}},
        {"stacked cells 2 px short of the top still span it",
         Cells({{0, 2, 50, 40}, {0, 40, 50, 100}, {50, 0, 100, 100}, {100, 0, 150, 60}, {100, 60, 150, 100}}), 2,
         false,
         {{0, {0, 2, 100, 40}}, {1, {0, 40, 100, 100}}}},
        {"cells side by side below fill upward",
         Cells({{0, 0, 100, 50}, {0, 50, 60, 100}, {60, 50, 100, 100}, {100, 0, 150, 30}, {100, 30, 150, 100}}), 0,
         false, {{1, {0, 0, 60, 100}}, {2, {60, 0, 100, 100}}}},
        {"no neighbour on any side leaves a hole", Cells({{0, 0, 50, 50}, {200, 200, 300, 300}}), 0, false, {}},
        {"the only cell has nobody to give its area to", Cells({{0, 0, 300, 200}}), 0, false, {}},
    };
    for (const SMergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Same order as a real deletion needs: the group fill is asked only when no single
        // neighbour matches the whole edge.
        const auto twin = FindMergeTwin(c.cells, c.removed);
        EXPECT_EQ(twin.has_value(), c.twin);
        const std::vector<SCellGrowth> got = twin ? std::vector<SCellGrowth>{*twin} : FindDeleteFill(c.cells, c.removed);
        EXPECT_EQ(got, c.growths);
    }
}

TEST(LayoutCellGeometry, DropParts)
{
    // An edge zone is 30 pixels deep: x = 129 is left, 130 is the middle, and 271 is right while
    // 270 is not. In the corner at 101,101 left wins over top. The right and bottom coordinates
    // are outside the cell, so 300 gives 0.
    const CRect cell(100, 100, 300, 300);
    struct {
        int x, y, part;
    } const cases[] = {
        {150, 150, 1}, {129, 200, 2}, {130, 200, 1}, {101, 101, 2}, {200, 101, 4}, {200, 129, 4},
        {299, 200, 3}, {271, 200, 3}, {270, 200, 1}, {200, 299, 5}, {200, 271, 5}, {100, 200, 1},
        {300, 200, 0}, {99, 200, 0}, {200, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(DropPartAt(cell, c.x, c.y), c.part);
    }
    EXPECT_EQ(InsertCommandOfDropPart(2), kCmdInsertLeft);
    EXPECT_EQ(InsertCommandOfDropPart(3), kCmdInsertRight);
    EXPECT_EQ(InsertCommandOfDropPart(4), kCmdInsertAbove);
    EXPECT_EQ(InsertCommandOfDropPart(5), kCmdInsertBelow);
    // The middle part has no insert command, so 0 comes back.
    EXPECT_EQ(InsertCommandOfDropPart(1), 0u);
    // The rectangle of an edge part is half the cell, not the 30-pixel zone that selects it: part
    // 3 covers x from 200 to 300.
    EXPECT_EQ(DropPartRect(cell, 3), CRect(200, 100, 300, 300));
    EXPECT_EQ(DropPartRect(cell, 4), CRect(100, 100, 300, 200));
}

TEST(LayoutCellGeometry, SplitterLimitsAndMoves)
{
    // Two columns; the left one split in two rows.
    std::vector<SLayoutCell> cells = Cells({{0, 0, 200, 100}, {0, 100, 200, 300}, {200, 0, 500, 300}});
    // The border is at x = 200 and is caught from 2 pixels away: 198 hits, 197 does not.
    EXPECT_FALSE(HitColumnSplitter(cells, 197).Hit());
    const SSplitterHit column = HitColumnSplitter(cells, 198);
    ASSERT_TRUE(column.Hit());
    // Both rows of the left column end at this border, so both must be listed; moving only one
    // would leave a gap or an overlap.
    EXPECT_EQ(column.before, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(column.after, (std::vector<size_t>{2}));
    // Each side keeps at least 50 pixels: 0 + 50 on the left and 500 - 50 on the right.
    const SSplitterRange range = SplitterRange(cells, column, false);
    EXPECT_EQ(range.low, 50);
    EXPECT_EQ(range.high, 450);
    EXPECT_EQ(range.Clamp(10), 50);
    EXPECT_EQ(range.Clamp(480), 450);

    // The border between the two left rows is at y = 100. They span 0 to 300, which gives limits
    // of 50 and 250.
    const SSplitterHit rowHit = HitRowSplitter(cells, 102);
    ASSERT_TRUE(rowHit.Hit());
    EXPECT_EQ(SplitterRange(cells, rowHit, true).low, 50);
    EXPECT_EQ(SplitterRange(cells, rowHit, true).high, 250);

    // A column move must carry the fixed width along: after the move to 250 the cell is 500 - 250
    // = 250 wide, and fixedSize follows from 300 to 250.
    cells[2].fixedSize = 300;
    ASSERT_TRUE(ApplySplitterMove(cells, column, false, 250));
    EXPECT_EQ(cells[0].rect, CRect(0, 0, 250, 100));
    EXPECT_EQ(cells[1].rect, CRect(0, 100, 250, 300));
    EXPECT_EQ(cells[2].rect, CRect(250, 0, 500, 300));
    EXPECT_EQ(cells[2].fixedSize, 250u);

    // A locked width on either side stops a column move, not a row move.
    cells[1].lockWidth = true;
    // A copy to compare with, since a refused move must leave the rectangles on both sides as they
    // were.
    const std::vector<SLayoutCell> before = cells;
    // The border is looked up again at 250, where the earlier move put it. Only one of the two
    // left cells is locked, and that is enough to stop the whole column.
    EXPECT_FALSE(ApplySplitterMove(cells, HitColumnSplitter(cells, 250), false, 300));
    EXPECT_EQ(cells[0].rect, before[0].rect);
    EXPECT_EQ(cells[2].rect, before[2].rect);
    // The same lock does not matter here, because a row move changes heights only; the two cells
    // still meet at 150.
    ASSERT_TRUE(ApplySplitterMove(cells, HitRowSplitter(cells, 100), true, 150));
    EXPECT_EQ(cells[0].rect.bottom, 150);
    EXPECT_EQ(cells[1].rect.top, 150);
    EXPECT_EQ(cells[2].fixedSize, 250u); // rows never touch the fixed width
}

} // namespace
