#pragma once
// The colours, pens and fonts regions paint with, by index: colour k of the
// current colour scheme, pen k a solid one-pixel pen in colour k, font k of
// the scheme's nine fonts. Taken from the profile's settings when there is
// one, else from the built-in scheme; RebuildChartPaintTables follows a change.

#include "platform/gui/GdiObjects.h"

// Indexes the framework itself uses.
enum : int { kColorBackground = 0, kColorChartText = 1, kPenFrame = 2, kFontIndicator = 2 };

COLORREF ChartColor(int index);
CPen* ChartPen(int index);
CFont* ChartFont(int index);
void RebuildChartPaintTables();
