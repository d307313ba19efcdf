#pragma once
// The one table from the font faces the program names ("宋体", "System",
// "Verdana", "Arial", ...) to families installed on Linux, and the conversion
// of a LOGFONT into a QFont.

#include <QFont>
#include <QString>
#include <string>

#include "platform/core/GdiTypes.h"

// The installed family for a face; unknown faces pass through unchanged
// (fontconfig then picks the nearest one). An empty face gives the UI face.
QString MapFontFace(const std::string& face);

// Height rules: lfHeight < 0 is the character height in pixels, > 0 the cell
// height (character height plus internal leading, taken as 7/8 of it here),
// 0 the default of 12 pixels.
QFont MakeQFont(const LOGFONT& lf);
// The chosen QFont back into the LOGFONT it was made from: face, pixel
// height, weight and the effects; the rest of was stays.
LOGFONT LogFontOf(const QFont& font, const LOGFONT& was);

// The font windows get when nobody sets one: 9-point 宋体 as dialogs use.
const LOGFONT& DefaultGuiLogFont();
