#pragma once
// The colour of the pixel under a screen point. The program's own windows
// are read on every platform; other programs' windows only where the window
// system lets a program read the screen (X11; Wayland and the offscreen
// platform do not).

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

// False when the pixel cannot be read; the colour is left unchanged then.
bool SampleScreenColour(CPoint screen, COLORREF* colour);
// True when pixels of other programs' windows can be read.
bool CanSampleForeignWindows();
