#pragma once
// The price pane's layers around its candles: the highlights the chart
// window sets, the overlaid securities, the last-close line, the volume
// profile, the gaps and the forecast band (all under the candles, and only
// when candles are drawn), then the ex-rights marks, the memo notes and the
// information marks over everything.

class CDC;
class CCandleChartRegion;
class CSecurities;
struct SChartPaintContext;

// The decimals the security's prices show: its kind's, else 2.
int PriceDecimals(const CSecurities* security);

void DrawPriceLayersUnderCandles(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawPriceMarksOverSeries(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);

void DrawRangeHighlight(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawBarHighlight(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawOverlaySeries(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawLastCloseLine(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawVolumeProfile(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
// Setting 103: 0 none, 1 the gaps not filled yet, 2 all. Records each
// drawn gap's rectangle for the tips.
void DrawGaps(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawForecastBand(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawSplitMarks(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
void DrawInfoMineMarks(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc);
