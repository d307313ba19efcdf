#pragma once
// Where the status bar's eighteen panes go. From the bottom up: the second
// row, the index row, then the message rows. Index row: a 20-pixel blank,
// the shown index panes sharing the width less 200, the 180-pixel radar pane.
// Second row (V = width - 310): 100 pixels, V x 60%, V x 20% and V x 20% for
// the strength panes, then 20, 30, 80 and 80 pixels. Panes without a place
// get an empty rectangle and are not shown.

#include "platform/gui/Geometry.h"

#include <cstdint>

enum StatusPaneId : int {
    PANE_BLANK = 0,
    PANE_INDEX1 = 1, // .. PANE_INDEX1 + 3
    PANE_RADAR = 5,
    PANE_TEXT1 = 6,
    PANE_TEXT2 = 7,
    PANE_STRENGTH_SH = 8,
    PANE_STRENGTH_SZ = 9,
    PANE_ALERT = 10,
    PANE_TEXT3 = 11,
    PANE_RECEIVE = 12,
    PANE_CLOCK = 13,
    PANE_COUNT = 18, // 14 to 17 get no place
};

constexpr int kStatusRowMinHeight = 16;

struct SStatusBarRows {
    uint32_t indexRow = 1;
    uint32_t secondRow = 0;
    uint32_t messageRows = 0;
    uint32_t messageRowCount = 4;
    uint32_t indexPanes = 2;
};

struct SStatusBarLayout {
    int rows = 0;      // 0: the bar is hidden
    int rowHeight = 0;
    CRect panes[PANE_COUNT];
    bool visible[PANE_COUNT] = {};
};

SStatusBarLayout ComputeStatusBarLayout(const SStatusBarRows& rows, int width, int height);
