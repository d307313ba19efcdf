#pragma once
// One of the nine fonts of the current colour and font scheme, as the user's
// profile holds it; the built-in font before the profile exists.

#include "platform/core/GdiTypes.h"

LOGFONT CurrentSchemeFont(int index);
