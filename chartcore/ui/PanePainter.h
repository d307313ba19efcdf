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
// The columns of a title's strip that show the values of its bar, from a
// line's height left of its first value to a line's height right of the end
// of its texts and icons (the margins take in glyphs reaching past their
// advance, as an italic's slant does). Left of them the title shows only what
// does not follow the bar: the security, cycle, icons, names and parameters.
struct SPaneTitleValues {
    int left = 0;
    int right = 0;
};

// The title line; offset moves the text right (the price pane passes its head).
SPaneTitleValues DrawPaneTitle(CDC* dc, CIndicatorRegion& pane, int offset, const SChartPaintContext& pc);
// The columns DrawPaneTitle would paint the values in now, measured as a
// paint measures (by the installed text metrics) in a context that paints
// nothing; pc must have its fonts, which the title then draws in.
SPaneTitleValues PaneTitleValueColumns(CIndicatorRegion& pane, const SChartPaintContext& pc);

// The part of the pane's title strip that DrawPaneTitle paints over whole
// (the background filled, the texts on it), so that nothing the pane drew
// under it shows; empty when the title fills nothing there.
CRect PaneTitleCover(CIndicatorRegion& pane);
// The part of the title's cover from its first value on, as the title's
// last paint placed it: what the values of another bar change over a kept
// picture of the title. The whole cover where that is not known, where there
// is no value, or where the values run on the price pane's detail line too.
CRect PaneTitleValuesCover(CIndicatorRegion& pane);
// The title of the pane's cursor bar over a kept picture of the same title:
// valuesCover (PaneTitleValuesCover) filled and its values drawn, the head
// left of it as the picture shows it. Where the values no longer start at
// valuesCover's left, or valuesCover is the whole cover, the title is
// filled and drawn whole.
void DrawPaneTitleValues(CDC* dc, CIndicatorRegion& pane, const CRect& valuesCover, const SChartPaintContext& pc);
// How far down DrawPaneTitle may paint in dc: its strip, or the bottom of
// its text lines when they run below it (its texts are not cut at the strip,
// on the right either).
int PaneTitleReachBottom(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);

// The parts (DrawPane and DrawPaneTitle call them).
void DrawIndicatorPane(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
// The titles return the x of their first value and the x right of their
// texts and icons.
SPaneTitleValues DrawIndicatorTitle(CDC* dc, CIndicatorRegion& pane, int offset, const SChartPaintContext& pc);
void DrawIndicatorSeries(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawIntradayLayout(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawSelectionFrame(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawMainCandles(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc);
void DrawPricePane(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
SPaneTitleValues DrawPriceTitle(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawPriceSlider(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
// Measures "最高价" in the indicator font for the price pane's quote box.
void MeasureQuoteBoxText(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
