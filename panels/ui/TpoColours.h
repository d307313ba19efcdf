#pragma once

#include "platform/core/GdiTypes.h"

// The letters of the close's row, in the market profile region and dialog.
inline constexpr COLORREF kCloseColour = RGB(255, 0, 255);
