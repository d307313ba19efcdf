#pragma once
// Black and white, which windows draw with whatever the colour scheme.

#include "platform/core/GdiTypes.h"

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
