#pragma once
// A small glyph centred on a point: fifteen shapes sized by two half extents,
// in one colour. Used at the points of dot-style formula outputs, for trading
// signals, by drawings and elsewhere; chartcore/ui/MarkPainter.h draws it.

#include "platform/core/GdiTypes.h"

enum MarkGlyphKind : int {
    GLYPH_UP_ARROW = 0,
    GLYPH_DOWN_ARROW = 1,
    GLYPH_UP_TRIANGLE = 2,
    GLYPH_DOWN_TRIANGLE = 3,
    GLYPH_SQUARE = 4,
    GLYPH_CIRCLE = 5,
    GLYPH_PLUS = 6,
    GLYPH_CROSS = 7,
    GLYPH_UP_TRIANGLE2 = 8,
    GLYPH_DOWN_TRIANGLE2 = 9,
    GLYPH_LEFT_TRIANGLE = 10,
    GLYPH_RIGHT_TRIANGLE = 11,
    GLYPH_BURST = 12,
    GLYPH_POINT = 13,
    GLYPH_DIAMOND = 14,
};

class CMarkObject {
public:
    // Arrows and triangles (kinds 0 to 3) take half extents 3 and 5 (7 x 11).
    void SetGlyph(int kind, int width, int penStyle);

    int m_nKind = GLYPH_UP_ARROW;
    BOOL m_bFilled = TRUE;   // FALSE: closed shapes are filled with the background
    BOOL m_bEnabled = FALSE; // mark series draw only when set
    int m_nHalfWidth = 3;
    int m_nHalfHeight = 3;
    COLORREF m_crColour = 0; // of the last Draw
    int m_nWidth = 1;        // of the last Draw
    int m_nPenStyle = PS_SOLID;
};
