#pragma once
// Painting the screening marks over the price pane's candles.

#include "chartcore/ui/ChartPaintContext.h"

class CScreenMarkObjArr;

// A pointer in a 16-pixel box at every marked bar of the candles' visible
// range: red for a success, green for a failure, pointing at the low of a
// long mark and at the high of a short one; selected, each box outlined.
void DrawScreenMarkSeries(CDC* dc, CScreenMarkObjArr& series, const SChartPaintContext& pc);
