#pragma once
// How the panels' regions draw their one-line texts: the DrawText formats
// and the font flags of their drawn strings.

#include "platform/core/GdiTypes.h"

inline constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
inline constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
inline constexpr UINT kCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// The same where a '&' in the text marks the next character (no DT_NOPREFIX).
inline constexpr UINT kPrefixedLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
inline constexpr UINT kPrefixedRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
inline constexpr UINT kPrefixedCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Output precision, clipping and family of a drawn string's font.
inline constexpr BYTE kStringPrecision = 1, kStrokeClip = 2, kVariableSwiss = 2 | 0x20;
