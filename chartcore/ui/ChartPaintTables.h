#pragma once
// The colours, pens and fonts regions paint with, by index: colour k of the
// current colour scheme, pen k a solid one-pixel pen in colour k, font k of
// the scheme's nine fonts. They are the shell's drawing objects of the
// scheme (shell/scheme/ui), which the shell makes from the profile's settings
// and remakes when the user changes the scheme; before that, the built-in
// scheme's.

#include "chartcore/ui/ChartPaintContext.h"
#include "platform/gui/GdiObjects.h"

// Indexes the framework itself uses.
enum : int { kColorBackground = 0, kColorChartText = 1, kPenFrame = 2, kFontIndicator = 2 };

COLORREF ChartColor(int index);
CPen* ChartPen(int index);
CFont* ChartFont(int index);
// The same colours and fonts for the chart painters. It points into the
// scheme's objects: take it again for each paint.
SChartPaintContext CurrentChartPaintContext();
