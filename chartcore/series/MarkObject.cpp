/*
 * Sets a glyph's kind and pen; kinds above 3 keep the half extents already set.
 */
#include "chartcore/series/MarkObject.h"

void CMarkObject::SetGlyph(int kind, int width, int penStyle)
{
    m_nKind = kind;
    if (kind >= GLYPH_UP_ARROW && kind <= GLYPH_DOWN_TRIANGLE) {
        m_nHalfWidth = 3;
        m_nHalfHeight = 5;
    }
    m_nWidth = width;
    m_nPenStyle = penStyle;
}
