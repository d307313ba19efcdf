/*
 * Computes the rectangles of a tiled window layout as cells are split, merged, deleted, dropped on
 * or resized. Splitting and dropping work on one rectangle, while merging and deleting search the
 * cell list for neighbours and return indexes with their grown rectangles, leaving the list
 * unchanged. Dragging a splitter takes three steps: a hit test collects the cells on both sides of
 * the line, SplitterRange derives the limits from them, and ApplySplitterMove writes the new edges
 * into the cells.
 */
#include "chartwindows/LayoutCellGeometry.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kSplitterBand = 2;
constexpr int kSplitterMargin = 50;
constexpr int kDropZone = 30;
constexpr int kSpanSlack = 2;

// Both comparisons are strict, so the real tolerance is one pixel: for 100 to 300, values from 99
// to 301 pass.
bool Within(int value, int low, int high) { return value > low - kSpanSlack && value < high + kSpanSlack; }

// One side of the deleted cell: which neighbours sit on it and what each grows to.
struct SSide {
    bool (*adjacent)(const CRect& n, const CRect& c);
    CRect (*grown)(const CRect& n, const CRect& c);
    bool vertical; // the neighbours line up along the cell's height
};

// Tried in this order: neighbours to the left, to the right, below, above. Each grown rectangle
// moves just the edge facing the deleted cell, out to that cell's far edge.
const SSide kFillSides[] = {
    {[](const CRect& n, const CRect& c) { return EdgesTouch(n.right, c.left); },
     [](const CRect& n, const CRect& c) { return CRect(n.left, n.top, c.right, n.bottom); }, true},
    {[](const CRect& n, const CRect& c) { return EdgesTouch(n.left, c.right); },
     [](const CRect& n, const CRect& c) { return CRect(c.left, n.top, n.right, n.bottom); }, true},
    {[](const CRect& n, const CRect& c) { return EdgesTouch(n.top, c.bottom); },
     [](const CRect& n, const CRect& c) { return CRect(n.left, c.top, n.right, n.bottom); }, false},
    {[](const CRect& n, const CRect& c) { return EdgesTouch(n.bottom, c.top); },
     [](const CRect& n, const CRect& c) { return CRect(n.left, n.top, n.right, c.bottom); }, false},
};

} // namespace

// The second rectangle is the half on the side the command names, the first is the rest. Both use
// the same middle, so no gap opens: a width of 101 from left 10 splits at 60 into 50 and 51. An
// unknown command returns the whole cell twice.
SCellSplit SplitCellRect(const CRect& c, unsigned positionCmd)
{
    const int midX = static_cast<int>(c.Width() * 0.5) + c.left;
    const int midY = static_cast<int>(c.Height() * 0.5) + c.top;
    switch (positionCmd) {
    case kCmdInsertLeft: return {CRect(midX, c.top, c.right, c.bottom), CRect(c.left, c.top, midX, c.bottom)};
    case kCmdInsertRight: return {CRect(c.left, c.top, midX, c.bottom), CRect(midX, c.top, c.right, c.bottom)};
    case kCmdInsertAbove: return {CRect(c.left, midY, c.right, c.bottom), CRect(c.left, c.top, c.right, midY)};
    case kCmdInsertBelow: return {CRect(c.left, c.top, c.right, midY), CRect(c.left, midY, c.right, c.bottom)};
    default: return {c, c};
    }
}

// A twin shares one complete side with the cell, so that the two together form a rectangle. An
// index outside the list finds nothing.
std::optional<SCellGrowth> FindMergeTwin(const std::vector<SLayoutCell>& cells, size_t cell)
{
    if (cell >= cells.size())
        return std::nullopt;
    const CRect& c = cells[cell].rect;
    auto sameRows = [&](const CRect& n) { return EdgesTouch(n.top, c.top) && EdgesTouch(n.bottom, c.bottom); };
    auto sameColumns = [&](const CRect& n) { return EdgesTouch(n.left, c.left) && EdgesTouch(n.right, c.right); };
    // The sides in the order they are tried; the first two grow towards the
    // cell's bottom right, the last two towards its top left.
    const auto tries = {
        +[](const CRect& n, const CRect& c, bool rows, bool) { return rows && EdgesTouch(n.right, c.left); },
        +[](const CRect& n, const CRect& c, bool, bool cols) { return cols && EdgesTouch(n.bottom, c.top); },
        +[](const CRect& n, const CRect& c, bool rows, bool) { return rows && EdgesTouch(n.left, c.right); },
        +[](const CRect& n, const CRect& c, bool, bool cols) { return cols && EdgesTouch(n.top, c.bottom); },
    };
    int side = 0;
    // The side is the outer loop, so a twin on an earlier side wins over one on a later side
    // whatever their places in the list.
    for (auto fits : tries) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const CRect& n = cells[i].rect;
            if (i == cell || !fits(n, c, sameRows(n), sameColumns(n)))
                continue;
            // The union takes two corners from each: a left twin (0,0,100,200) and a cell
            // (100,0,300,200) give (0,0,300,200).
            const CRect grown = side < 2 ? CRect(n.left, n.top, c.right, c.bottom) : CRect(c.left, c.top, n.right, n.bottom);
            return SCellGrowth{i, grown};
        }
        ++side;
    }
    return std::nullopt;
}

// Looks for one side whose neighbours together cover the deleted cell's full length, so several
// cells can share the freed space. The first such side is used, and the result is empty when no
// side qualifies.
std::vector<SCellGrowth> FindDeleteFill(const std::vector<SLayoutCell>& cells, size_t cell)
{
    if (cell >= cells.size())
        return {};
    const CRect& c = cells[cell].rect;
    for (const SSide& side : kFillSides) {
        std::vector<SCellGrowth> found;
        int low = INT_MAX, high = INT_MIN;
        for (size_t i = 0; i < cells.size(); ++i) {
            const CRect& n = cells[i].rect;
            if (i == cell || !side.adjacent(n, c))
                continue;
            const int a = side.vertical ? n.top : n.left, b = side.vertical ? n.bottom : n.right;
            const int ca = side.vertical ? c.top : c.left, cb = side.vertical ? c.bottom : c.right;
            // A neighbour reaching past the cell's ends is left out, since growing it would also
            // cover ground beside the deleted cell.
            if (!Within(a, ca, cb) || !Within(b, ca, cb))
                continue;
            low = std::min(low, a);
            high = std::max(high, b);
            found.push_back({i, side.grown(n, c)});
        }
        const int ca = side.vertical ? c.top : c.left, cb = side.vertical ? c.bottom : c.right;
        // The empty test must come first, as low and high then still hold their extreme start
        // values and the subtraction could overflow. For a cell from 0 to 400, neighbours at
        // 0..150 and 150..400 give low 0 and high 400 and pass.
        if (found.empty() || std::abs(low - ca) > kSpanSlack || std::abs(high - cb) > kSpanSlack)
            continue;
        // Removed after the span test, so an empty rectangle still counts towards the coverage,
        // and the returned list may be empty even though a side matched.
        std::erase_if(found, [](const SCellGrowth& g) { return g.rect.IsRectEmpty(); });
        return found;
    }
    return {};
}

int DropPartAt(const CRect& r, int x, int y)
{
    if (!r.PtInRect(CPoint(x, y)))
        return 0;
    // Distances 1 to 29 count as near. A point exactly on the left or top edge has distance 0 and
    // so does not select that edge.
    auto near = [](int distance) { return distance >= 1 && distance < kDropZone; };
    // The order settles the corners: 5 pixels from both the left and the top edge gives part 2,
    // the left.
    if (near(x - r.left))
        return 2;
    if (near(y - r.top))
        return 4;
    if (near(r.right - x))
        return 3;
    if (near(r.bottom - y))
        return 5;
    return 1;
}

unsigned InsertCommandOfDropPart(int part)
{
    switch (part) {
    case 2: return kCmdInsertLeft;
    case 3: return kCmdInsertRight;
    case 4: return kCmdInsertAbove;
    case 5: return kCmdInsertBelow;
    // Outside (0) and the middle (1) both end here, as neither asks for a split.
    default: return 0;
    }
}

// Halves round as in SplitCellRect, so for parts 2 to 5 this equals the second rectangle that
// function returns for the part's command.
CRect DropPartRect(const CRect& r, int part)
{
    const int midX = r.left + r.Width() / 2, midY = r.top + r.Height() / 2;
    switch (part) {
    case 2: return CRect(r.left, r.top, midX, r.bottom);
    case 3: return CRect(midX, r.top, r.right, r.bottom);
    case 4: return CRect(r.left, r.top, r.right, midY);
    case 5: return CRect(r.left, midY, r.right, r.bottom);
    default: return r;
    }
}

namespace {

SSplitterHit HitSplitter(const std::vector<SLayoutCell>& cells, int v, bool row)
{
    SSplitterHit hit;
    for (size_t i = 0; i < cells.size(); ++i) {
        const CRect& r = cells[i].rect;
        const int end = row ? r.bottom : r.right, start = row ? r.top : r.left;
        // The band includes both ends, so an edge at 200 is hit from 198 to 202. The far edge is
        // tested first, and a cell so thin that both edges match is listed once, in before.
        if (v >= end - kSplitterBand && v <= end + kSplitterBand)
            hit.before.push_back(i);
        else if (v >= start - kSplitterBand && v <= start + kSplitterBand)
            hit.after.push_back(i);
    }
    return hit;
}

} // namespace

SSplitterHit HitColumnSplitter(const std::vector<SLayoutCell>& cells, int x) { return HitSplitter(cells, x, false); }
SSplitterHit HitRowSplitter(const std::vector<SLayoutCell>& cells, int y) { return HitSplitter(cells, y, true); }

SSplitterRange SplitterRange(const std::vector<SLayoutCell>& cells, const SSplitterHit& hit, bool row)
{
    // A side without cells leaves its limit open at the integer extreme.
    SSplitterRange range{INT_MIN, INT_MAX};
    // The tightest cell decides: left edges at 0 and 100 give a low of 150. With narrow cells low
    // can exceed high, as for 0..40 beside 40..80, which gives 50 and 30.
    for (size_t i : hit.before)
        range.low = std::max(range.low, (row ? cells[i].rect.top : cells[i].rect.left) + kSplitterMargin);
    for (size_t i : hit.after)
        range.high = std::min(range.high, (row ? cells[i].rect.bottom : cells[i].rect.right) - kSplitterMargin);
    return range;
}

bool ApplySplitterMove(std::vector<SLayoutCell>& cells, const SSplitterHit& hit, bool row, int pos)
{
    auto locked = [&](size_t i) { return row ? cells[i].lockHeight : cells[i].lockWidth; };
    // All locks are checked before any edge moves, so a refusal leaves every cell as it was; one
    // locked cell blocks the whole line.
    if (std::any_of(hit.before.begin(), hit.before.end(), locked) || std::any_of(hit.after.begin(), hit.after.end(), locked))
        return false;
    // pos is written as given, so keeping it inside SplitterRange is up to the caller.
    for (size_t i : hit.before)
        (row ? cells[i].rect.bottom : cells[i].rect.right) = pos;
    for (size_t i : hit.after)
        (row ? cells[i].rect.top : cells[i].rect.left) = pos;
    // A nonzero fixedSize follows the new width, so it applies to column moves alone; zero stays
    // zero. The floor at 0 keeps a negative width from turning into a huge unsigned number.
    if (!row)
        for (const auto* side : {&hit.before, &hit.after})
            for (size_t i : *side)
                if (cells[i].fixedSize)
                    cells[i].fixedSize = static_cast<uint32_t>(std::max(cells[i].rect.Width(), 0));
    return true;
}
