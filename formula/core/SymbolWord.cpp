/*
 * Starts a symbol at the marker value and creates its series on demand.
 */
#include "formula/core/SymbolWord.h"

#include <cstring>

float NoValueMarker()
{
    float f;
    uint32_t bits = kNoValueMarkerBits;
    // Copies the bits; a numeric conversion would give 8388608.
    std::memcpy(&f, &bits, 4);
    return f;
}

CBaseSymbolWord::CBaseSymbolWord()
    : m_fValue(NoValueMarker())
{
}

CDataObjArr* CBaseSymbolWord::Series()
{
    if (!m_pSeries)
        m_pSeries = std::make_unique<CDataObjArr>();
    return m_pSeries.get();
}
