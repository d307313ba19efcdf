#pragma once
// Painting a trading system's signal marks over the price pane's candles.

#include "chartcore/ui/ChartPaintContext.h"

class CTradeMarkObjArr;

// Every signal of the candles' visible bars: its glyph, the bar beside a
// stop-rule exit, and the triangle pointing at the trade's price.
void DrawTradeMarkSeries(CDC* dc, CTradeMarkObjArr& series, const SChartPaintContext& pc);
