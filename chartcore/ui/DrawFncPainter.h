#pragma once
// Painting the drawing-function series of an indicator or price pane: the
// series works out its shapes (CDrawFncObjArr::BuildPicture) with the text
// measures of the chart text font, and they are put on the context in
// order; the built-in drawing icons (16 x 16) are drawn here, user bitmaps
// come from the formula bitmap cache.

#include "chartcore/series/DrawFncPicture.h"
#include "chartcore/ui/ChartPaintContext.h"

class CDrawFncObjArr;

// Text measures in the font selected into dc, colours of the scheme, candle settings.
SDrawFncMetrics DrawFncMetrics(CDC* dc, const SChartPaintContext& pc);
void DrawDrawFncSeries(CDC* dc, CDrawFncObjArr& series, const SChartPaintContext& pc);
void PaintDrawFncPicture(CDC* dc, const SDrawFncPicture& picture);
// Drawing icon 0..14 with its top-left corner at (x, y): three faces (smiling,
// sad, neutral), red up and green down arrows, red and green flags, red up
// and green down triangles, red, green and yellow lights, and O, X and a
// square in red.
void DrawFormulaIcon(CDC* dc, int index, int x, int y);
