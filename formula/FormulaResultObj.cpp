/*
 * Copies a line's attributes without its run results, and creates the value array on demand, so a
 * line never asked for values holds none.
 */
#include "formula/FormulaResultObj.h"

void CFormulaResultObj::CopyAttributesFrom(const CFormulaResultObj& other)
{
    m_strName = other.m_strName;
    m_nThick = other.m_nThick;
    m_nPrecision = other.m_nPrecision;
    m_nShift = other.m_nShift;
    m_nStyle = other.m_nStyle;
    m_dwColour = other.m_dwColour;
    m_wKind = other.m_wKind;
}

CDataObjArr* CFormulaResultObj::Values()
{
    if (!m_pValues)
        m_pValues = std::make_unique<CDataObjArr>();
    return m_pValues.get();
}
