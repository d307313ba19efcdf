#pragma once
// Painting the chart panes: the indicator pane (background, grid, series or
// its message, title with the values at the cursor, selection frame, the
// intraday layout under the intraday chart, the copy of the main candles),
// the price pane (candles or the "主图" formula, slider, cycle label, title
// and detail line). The price-volume pane paints nothing itself: the panes
// derived from it paint.

#include "chartcore/ui/ChartPaintContext.h"

class CCandleChartRegion;
class CIndicatorRegion;

// The pane's own paint by its kind; nothing while it is hidden.
void DrawPane(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
// The title line; offset moves the text right (the price pane passes its head).
void DrawPaneTitle(CDC* dc, CIndicatorRegion& pane, int offset, const SChartPaintContext& pc);

// The part of the pane's title strip that DrawPaneTitle paints over whole
// (the background filled, the texts on it), so that nothing the pane drew
// under it shows; empty when the title fills nothing there.
CRect PaneTitleCover(CIndicatorRegion& pane);
// How far down DrawPaneTitle may paint in dc: its strip, or the bottom of
// its text lines when they run below it (its texts are not cut at the strip,
// on the right either).
int PaneTitleReachBottom(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);

// The parts (DrawPane and DrawPaneTitle call them).
void DrawIndicatorPane(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawIndicatorTitle(CDC* dc, CIndicatorRegion& pane, int offset, const SChartPaintContext& pc);
void DrawIndicatorSeries(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawIntradayLayout(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawSelectionFrame(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawMainCandles(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawPricePane(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawPriceTitle(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawPriceSlider(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
// Measures "最高价" in the indicator font for the price pane's quote box.
void MeasureQuoteBoxText(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
