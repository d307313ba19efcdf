#pragma once
// Colour-table entries for the panes' computing side (series colours are
// stored as values): entry k of the program's scheme table (shell/scheme),
// else of the built-in scheme; 0 outside the table.

#include "platform/core/GdiTypes.h"

COLORREF PaneColour(int entry);

// The indicator palette: entries 23 to 37 ("指标线1" .. "指标线15").
inline constexpr int kIndicatorPaletteFirst = 23;
inline constexpr int kIndicatorPaletteSize = 15;
