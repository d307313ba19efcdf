#pragma once
// The mouse cursor the main chart asks its logic view to show, decided from
// what lies under the mouse; the shapes themselves are the view's cursor
// table (kinds 1 to 21).

#include <cstdint>

enum ChartCursorKind : int32_t {
    CHART_CURSOR_NORMAL = 0,
    CHART_CURSOR_PANE_BORDER = 2,
    CHART_CURSOR_MOVE_DRAWING = 4,
    CHART_CURSOR_UP_ARROW_TOOL = 5,
    CHART_CURSOR_DOWN_ARROW_TOOL = 6,
    CHART_CURSOR_PAN = 7,
    CHART_CURSOR_PRICE_AXIS = 8,
    CHART_CURSOR_TIME_AXIS = 9,
    CHART_CURSOR_COPY_DRAWING = 10,
    CHART_CURSOR_MEASURE = 11,
    CHART_CURSOR_DRAWING_TOOL = 12,
    CHART_CURSOR_TEXT_TOOL = 14,
    CHART_CURSOR_SLIDER = 21,
};

// What lies under the mouse and what mode the chart is in.
struct SChartCursorHit {
    bool intraday = false;
    bool overPane = false;
    bool symbolPicked = false; // the symbol picker is open with a selection
    int drawingTool = 0;       // the armed drawing tool's kind, 0 none
    bool paneMaximised = false;
    bool onPaneBorder = false;
    bool panMode = false;
    bool inPriceAxis = false;  // the price pane's value axis without 20 pixels at each end
    bool inTimeAxis = false;
    bool measuring = false;
    bool inSlider = false;     // the drag slider is shown and the mouse is on it
};

// The first that applies: a picked symbol or an armed tool over a pane; a
// pane border; in K-line mode pan, price axis, time axis, measuring, else
// normal, and the drag slider over all of those. In intraday mode only a
// border changes the kind: otherwise current stays.
int32_t ChartCursorKindAt(const SChartCursorHit& hit, int32_t current);
