#pragma once
// The dotted frame that marks the item with the keyboard focus.

#include "platform/gui/Dc.h"

void DrawFocusFrame(CDC* dc, const CRect& rect);
