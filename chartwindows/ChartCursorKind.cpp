/*
 * Reduces the facts under the mouse to one cursor kind by fixed priority. Early returns settle
 * tools and the intraday chart; the K-line kinds then go through a chain.
 */
#include "chartwindows/ChartCursorKind.h"

namespace {

int32_t ToolCursor(int tool)
{
    switch (tool) {
    case 1:
    case 2: return CHART_CURSOR_TEXT_TOOL;
    case 27: return CHART_CURSOR_UP_ARROW_TOOL;
    case 28: return CHART_CURSOR_DOWN_ARROW_TOOL;
    default: return CHART_CURSOR_DRAWING_TOOL;
    }
}

} // namespace

int32_t ChartCursorKindAt(const SChartCursorHit& hit, int32_t current)
{
    // Tested before the armed tool, so a picked symbol shows the drawing cursor even while tool 27
    // is armed.
    if (hit.symbolPicked && hit.overPane)
        return CHART_CURSOR_DRAWING_TOOL;
    if (hit.drawingTool != 0 && hit.overPane)
        return ToolCursor(hit.drawingTool);
    const bool border = !hit.paneMaximised && hit.onPaneBorder;
    if (hit.intraday)
        return border ? CHART_CURSOR_PANE_BORDER : current;
    int32_t kind = CHART_CURSOR_NORMAL;
    if (border)
        kind = CHART_CURSOR_PANE_BORDER;
    else if (hit.panMode && hit.overPane)
        kind = CHART_CURSOR_PAN;
    else if (hit.inPriceAxis)
        kind = CHART_CURSOR_PRICE_AXIS;
    else if (hit.inTimeAxis)
        kind = CHART_CURSOR_TIME_AXIS;
    else if (hit.overPane && hit.measuring)
        kind = CHART_CURSOR_MEASURE;
    // Stands outside the chain so that the slider also replaces a pane border or pan cursor.
    if (hit.inSlider)
        kind = CHART_CURSOR_SLIDER;
    return kind;
}
