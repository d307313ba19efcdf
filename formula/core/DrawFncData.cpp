/*
 * Sets up, copies and clears the record of one drawing call, whose m_pSeries entries point at the
 * object's own series.
 */
#include "formula/core/DrawFncData.h"

QV_IMPLEMENT_DYNCREATE(CDrawFncData, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CDrawFncDataGroup, CQVObjGroup)

CDrawFncData::CDrawFncData()
{
    for (int i = 0; i < kSeriesCount; ++i) {
        m_pSeries[i] = &m_arrSeries[i];
        m_fNumbers[i] = 1.0f;
    }
}

// Leaves m_pSeries alone, because the other's pointers lead into the other object.
void CDrawFncData::CopyFrom(const CDrawFncData& other)
{
    if (this == &other)
        return;
    for (int i = 0; i < kSeriesCount; ++i) {
        m_arrSeries[i].CopyFrom(other.m_arrSeries[i]);
        m_fNumbers[i] = other.m_fNumbers[i];
    }
    m_strText = other.m_strText;
    m_dwFunctionId = other.m_dwFunctionId;
    m_nFirstBar = other.m_nFirstBar;
}

void CDrawFncData::Reset()
{
    for (int i = 0; i < kSeriesCount; ++i) {
        // Marks the series as without values but keeps its storage for the next use.
        m_arrSeries[i].SetFirstValid(-1);
        m_fNumbers[i] = 1.0f;
    }
    m_strText.clear();
    m_dwFunctionId = 0;
    m_nFirstBar = -1;
}
