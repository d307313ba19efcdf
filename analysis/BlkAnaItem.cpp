/*
 * Stores, loads and copies the settings of one item and owns its formula object. The formula is
 * neither written nor copied: loading and copying both drop it, so it has to be created and
 * compiled again before the item can be calculated.
 */
#include "analysis/BlkAnaItem.h"

#include "formula/FormulaKinds.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"

QV_IMPLEMENT_DYNCREATE(CBlkAnaItem, CQVArchiveObj)

CBlkAnaItem::CBlkAnaItem() = default;
CBlkAnaItem::~CBlkAnaItem() = default;

void CBlkAnaItem::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wCycle << m_wAggregation << m_strCaption << m_strExpression << uint32_t(m_nTopCount)
           << uint32_t(m_nFormat) << m_nParamCount;
        for (float v : m_arrParams)
            ar << v;
        return;
    }
    uint32_t top = 0, format = 0, count = 0;
    ar >> m_wCycle >> m_wAggregation >> m_strCaption >> m_strExpression >> top >> format >> count;
    // Refused before the count reaches the item, but the cycle, aggregation and both texts have
    // been overwritten by then.
    if (count > uint32_t(kMaxParams))
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    m_nTopCount = int32_t(top);
    m_nFormat = int32_t(format);
    m_nParamCount = count;
    for (float& v : m_arrParams)
        ar >> v;
    m_pFormula.reset();
}

void CBlkAnaItem::CopyFrom(const CBlkAnaItem& other)
{
    m_wCycle = other.m_wCycle;
    m_wAggregation = other.m_wAggregation;
    m_strCaption = other.m_strCaption;
    m_strExpression = other.m_strExpression;
    m_nTopCount = other.m_nTopCount;
    m_nFormat = other.m_nFormat;
    // The copy points at the source's owner; one that goes into another object needs its owner set
    // afterwards.
    m_pOwner = other.m_pOwner;
    m_nParamCount = other.m_nParamCount;
    m_arrParams = other.m_arrParams;
    m_wLine = other.m_wLine;
    m_pFormula.reset();
}

// The item keeps ownership; the pointer is invalid after the next load, CopyFrom or destruction.
CIndiAnaysisFormula* CBlkAnaItem::GetOrCreateFormula()
{
    if (!m_pFormula)
        m_pFormula = std::make_unique<CIndiAnaysisFormula>();
    return m_pFormula.get();
}
