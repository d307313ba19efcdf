/*
 * Fills, copies and frees a market definition together with the kind blocks it owns. Blocks enter
 * through CopyFrom or AddKindBlock and belong to the group from then on, so pointers handed out to
 * them end with the market or with the next CopyFrom into it.
 */
#include "securities/MarketObj.h"

#include <memory>

QV_IMPLEMENT_DYNCREATE(CMarketBlockObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CMarketObj, CQVObjGroup)

void CMarketBlockObj::Assign(const CMarketBlockObj& other)
{
    m_dwId = other.m_dwId;
    m_wCurrency = other.m_wCurrency;
    m_wLot = other.m_wLot;
    m_wKind = other.m_wKind;
    m_wDecimals = other.m_wDecimals;
    m_fLimitUp = other.m_fLimitUp;
    m_fLimitDown = other.m_fLimitDown;
    m_strName = other.m_strName;
    m_strMasks = other.m_strMasks;
}

CMarketObj::~CMarketObj()
{
    DeleteAll();
}

void CMarketObj::CopyFrom(const CMarketObj& other)
{
    // Copying onto itself must stop here, since DeleteAll below would destroy the very blocks that
    // are to be cloned.
    if (&other == this)
        return;
    m_strCode = other.m_strCode;
    m_strName = other.m_strName;
    m_strIndexCode = other.m_strIndexCode;
    m_strShortName = other.m_strShortName;
    m_OpenClose.CopyFrom(other.m_OpenClose);
    m_wBidAskLevels = other.m_wBidAskLevels;
    m_wCodeLength = other.m_wCodeLength;
    m_wNameLength = other.m_wNameLength;
    m_strBlockedCodes = other.m_strBlockedCodes;
    m_strReserved1 = other.m_strReserved1;
    m_strReserved2 = other.m_strReserved2;
    m_dwOrder = other.m_dwOrder;
    m_b24Hour = other.m_b24Hour;
    m_bSplitOnHour = other.m_bSplitOnHour;

    // The own blocks go first, so the clones replace them instead of being appended after them.
    DeleteAll();
    for (int i = 0; i < other.GetKindBlockCount(); ++i) {
        const CMarketBlockObj* src = other.GetKindBlock(i);
        if (!src)
            continue;
        // The clone is held by the unique_ptr until it is filled, then handed to the group, which
        // owns it.
        auto copy = std::make_unique<CMarketBlockObj>();
        copy->Assign(*src);
        Add(copy.release());
    }
}

void CMarketObj::InitNew(uint32_t orderNumber)
{
    m_strCode.clear();
    m_strIndexCode.clear();
    m_strBlockedCodes.clear();
    m_strReserved1.clear();
    m_strName = "未知市场";
    m_strShortName = "未";
    m_wBidAskLevels = 5;
    m_wCodeLength = 6;
    m_wNameLength = 8;
    m_dwOrder = orderNumber;
    m_OpenClose.m_dwTimeZone = 8;
    // The sessions are appended, so a newly constructed market with an empty session list is
    // expected.
    m_OpenClose.m_arrSessions.push_back({930, 1130});
    m_OpenClose.m_arrSessions.push_back({1300, 1500});
}

CMarketBlockObj* CMarketObj::AddKindBlock(uint32_t id, const std::string& name, const std::string& masks,
                                          uint16_t lot, uint16_t kind, uint16_t decimals, float limitUp,
                                          float limitDown)
{
    auto block = std::make_unique<CMarketBlockObj>();
    block->m_dwId = id;
    block->m_strName = name;
    block->m_strMasks = masks;
    block->m_wLot = lot;
    block->m_wKind = kind;
    block->m_wDecimals = decimals;
    block->m_fLimitUp = limitUp;
    block->m_fLimitDown = limitDown;
    // The pointer is taken before release() empties the unique_ptr. The currency is no parameter
    // and stays 0 unless the caller sets it through this pointer.
    CMarketBlockObj* raw = block.get();
    Add(block.release());
    return raw;
}
