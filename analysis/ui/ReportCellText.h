#pragma once
// A cell text that fits its column: the leading whole characters that fit
// the width in the font (never a split double-byte character), the text
// itself when it fits.

#include "platform/core/GdiTypes.h"

#include <string>

std::string FitCellText(const LOGFONT& font, const std::string& text, int width);
