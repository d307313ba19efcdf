#pragma once
// Painting the value axis (labels, tick marks, unit caption, horizontal grid
// lines) and the time axis (date and time labels, separator marks and the
// vertical grid lines, whose positions it records on the axis).

#include "chartcore/ui/ChartPaintContext.h"

class CCoordinateAxis;
class CTimeCoordinateAxis;

// Only vertical axes draw.
void DrawValueAxis(CDC* dc, CCoordinateAxis& axis, BOOL drawGrid, const SChartPaintContext& pc);
void DrawTimeAxis(CDC* dc, CTimeCoordinateAxis& axis, BOOL drawGrid, const SChartPaintContext& pc);
// Only the separator marks the panes' vertical grid lines stand at, as
// DrawTimeAxis records them, with nothing drawn.
void FindTimeAxisMarks(CDC* dc, CTimeCoordinateAxis& axis, const SChartPaintContext& pc);
