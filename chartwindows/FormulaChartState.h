#pragma once
// The chart state that formula functions read: the crosshair bar, the
// visible bars and their price range, as the main chart last published them.
// One program-wide block, written on the GUI thread only.

#include <cstdint>

struct SFormulaChartState {
    // [0] crosshair bar + 1, [1] first visible bar + 1, [2] last visible bar + 1,
    // [3] highest high and [4] lowest low of the visible bars, [5] crosshair
    // value, [6] position + 1 of the bar with that high, [7] of that low.
    float values[8] = {};
};

// What the chart publishes: 0-based bars and the candle series' visible range
// (its leftmost bar wins ties).
struct SCursorBarState {
    int cursorBar = 0;
    int firstVisible = 0;
    int lastVisible = 0;
    float visibleHigh = 0;
    float visibleLow = 0;
    float cursorValue = 0;
    int highBar = 0;
    int lowBar = 0;
};

const SFormulaChartState& FormulaChartState();

// Stores the state unless its crosshair bar is the bar published last;
// true when it was stored (formulas that read it must run again).
bool PublishFormulaChartState(const SCursorBarState& state);

// The last published bar, -1 before the first publication.
int32_t LastPublishedCursorBar();
// Forgets the last published bar, so the next publication is stored (a new
// chart, a new security).
void ForgetPublishedCursorBar();
