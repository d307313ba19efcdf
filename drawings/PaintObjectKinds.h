#pragma once
// The fixed tables of the drawing kinds (1 to 61): anchor counts, the kind
// sets, the default levels and the kind names.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kFirstPaintKind = 1;
constexpr int kLastPaintKind = 61;

// Kinds named where the code treats them apart.
enum EPaintKind : int {
    PAINT_TEXT = 1,
    PAINT_SYMBOL = 2,
    PAINT_SEGMENT = 3,
    PAINT_ARROW_SEGMENT = 4,
    PAINT_HORIZONTAL = 5,
    PAINT_VERTICAL = 6,
    PAINT_TRIANGLE = 7,
    PAINT_THREE_WAVES = 8,
    PAINT_FIVE_WAVES = 9,
    PAINT_EIGHT_WAVES = 10,
    PAINT_TREND = 12,
    PAINT_PARALLEL = 13,
    PAINT_M_W = 15,
    PAINT_HEAD_SHOULDERS = 16,
    PAINT_EXTENSION = 17,
    PAINT_SPIRAL = 19,
    PAINT_GOLDEN = 24,
    PAINT_UP_ARROW = 27,
    PAINT_DOWN_ARROW = 28,
    PAINT_PARALLELOGRAM = 30,
    PAINT_STDDEV_CHANNEL = 44,
    PAINT_TIME_RULER = 52,
    PAINT_BOX_LINE = 61,
};

inline bool IsPaintKind(int kind) { return kind >= kFirstPaintKind && kind <= kLastPaintKind; }
int DefaultAnchorCount(int kind);
bool IsTimeAlignedKind(int kind);
// Kinds whose anchors may not lie beyond the bars.
bool IsHeldToDataKind(int kind);
bool HasOptionSwitches(int kind);
bool HasLevelList(int kind);
// The kind's default levels; empty for a kind without.
const std::vector<float>& DefaultLevels(int kind);
// "趋势线" and the others; empty outside 1..61.
std::string PaintKindName(int kind);
// The bar offsets of the Fibonacci lines from their anchor's bar, the first
// count of 0, 2, 4, 7, 12, 20, 33, ... (each a Fibonacci number less one).
std::vector<int> FibonacciLineOffsets(int count);
