#pragma once
// Painting the output series through the window layer's CDC. Each painter
// draws only the bars in view and allocates nothing per bar: pens and
// brushes are made once per paint and selected when the colour changes.

#include "chartcore/ui/ChartPaintContext.h"

class CChartObjArr;
class CCandleLineObjArr;
class CMarkObject;
class CObjArrGroup;

// The series' own painter by its kind, then its selection marks when selected.
void DrawChartSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc);
// The selection squares of the series' kind.
void DrawSeriesSelection(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc);
// Every series of the group with a visible part.
void DrawObjArrGroup(CDC* dc, CObjArrGroup& group, const SChartPaintContext& pc);

// The glyph of the mark centred at (x, y); colour and width become the mark's.
void DrawMarkGlyph(CDC* dc, CMarkObject& mark, int x, int y, COLORREF colour, int width,
                   const SChartPaintContext& pc);

// The highest high and lowest low in view with leader lines (after the candles).
void DrawExtremeLabels(CDC* dc, CCandleLineObjArr& series, const SChartPaintContext& pc);

// Painters of the kinds (DrawChartSeries picks one).
void DrawLineSeries(CDC* dc, CChartObjArr& series);
void DrawMarkSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc);
void DrawCandleSeries(CDC* dc, CCandleLineObjArr& series, const SChartPaintContext& pc);
void DrawVolumeSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc);
void DrawColor3DSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc);
void DrawStickLineSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc);
void DrawDefaultSelection(CDC* dc, CChartObjArr& series, bool checked);
void DrawCandleSelection(CDC* dc, CCandleLineObjArr& series);
