#pragma once
// One line of text drawn as QPainter::drawText(origin, text) draws it, from a
// kept layout of the text in its font. Laying out a text (finding the font of
// each character, shaping) costs far more than setting its glyphs, and the
// program draws the same texts in the same few fonts paint after paint (the
// chart's pane titles, the quote lists' names); the glyphs and their places
// are kept per font and text once a text is drawn a second time (a price
// drawn once is not laid out apart), so a text drawn again is only set.
//
// Only what gives the same pixels both ways takes the kept glyphs: a raster
// target under at most a translation, a font of cached glyph sizes without
// lines of its own (underline, strike-out), a text of one line without
// control characters. Everything else is drawn by drawText as before.

#include <QPainter>
#include <QPoint>
#include <string>

#include "platform/core/GdiTypes.h"

// Draws text with the left end of its baseline at origin in the painter's
// font, which is the one lf makes (MakeQFont), in the painter's pen colour.
void DrawTextLine(QPainter& painter, const LOGFONT& lf, QPoint origin, const std::string& text);
