#pragma once
// Painting the intraday chart: the frame, the previous-close level, the
// hour grid, the price and percentage labels, the volume area with the
// volume-ratio line, the minute and average lines, the index long/short
// bars, the order-book and last-price overlays, and the caption line.

#include "chartcore/ui/ChartPaintContext.h"

class CRealChartRegion;

void DrawRealChart(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc);
void DrawRealChartTitle(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc);
