#pragma once
// The window records of the ranking board, the star field, the hot-sector
// list and the attached single chart.

#include "shell/layout/SavePropObj.h"

#include <array>
#include <functional>
#include <memory>

class CSecurities;

// Kind 4: the comprehensive ranking. Constructed with version 1 and minimum
// version 2: a version 1 record (base part only) is read with the defaults
// and written again as version 2.
class COrderListLytObj : public CSavePropObj {
    QV_DECLARE_DYNCREATE(COrderListLytObj)
public:
    static constexpr int kCellCount = 15;
    COrderListLytObj();
    // Base part; from version 2: u32 block mode, block name ("N/A"), 15 x u32 cells.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CSavePropObj* source) override;
    // The block the ranking runs over: only in block mode and when the block exists.
    CSecBlock* GetRankingBlock() const;

    uint32_t m_dwBlockMode = 0;
    std::string m_strBlockName;
    // The ranking item shown in each cell: items 0 to 10, then 0.
    std::array<uint32_t, kCellCount> m_arrCells{};
};

// The star-field definition a kind-33 record embeds belongs to the star-field
// panel, which registers how to make, store and copy one at start-up.
struct StarFieldDefinitionHooks {
    std::function<std::unique_ptr<CQVArchiveObj>()> create;
    std::function<void(CQVArchiveObj& target, const CQVArchiveObj& source)> copy;
};
void SetStarFieldDefinitionHooks(StarFieldDefinitionHooks hooks);
bool HasStarFieldDefinitionHooks();

// Kind 33: the star field.
class CStarFieldLytObj : public CSavePropObj {
    QV_DECLARE_DYNCREATE(CStarFieldLytObj)
public:
    CStarFieldLytObj();
    ~CStarFieldLytObj() override;
    // Base part, u32 word, the definition's own form. Without a registered
    // definition the record can be neither read nor written (badSchema).
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CSavePropObj* source) override;

    uint32_t m_dwWord = 0;
    std::unique_ptr<CQVArchiveObj> m_pStarField;
};

// Kind 32: the hot-sector analysis list.
class CReportAnaLytObj : public CSavePropObj {
    QV_DECLARE_DYNCREATE(CReportAnaLytObj)
public:
    CReportAnaLytObj();
    // Base part, u16 tab mode, u32 sort column, sort order, interval, auto-refresh, selected tab.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CSavePropObj* source) override;

    // 0 shows the strip of block-kind tabs, nonzero none.
    uint16_t m_wTabMode = 0;
    uint32_t m_dwSortColumn = 0;
    uint32_t m_dwSortOrder = 16; // 16 or 8
    uint32_t m_dwRefreshInterval = 60000; // ms
    uint32_t m_bAutoRefresh = 0;
    uint32_t m_dwSelectedTab = 0;
};

// Kind 35: the attached single chart.
class CSingChartLytObj : public CSavePropObj {
    QV_DECLARE_DYNCREATE(CSingChartLytObj)
public:
    CSingChartLytObj();
    // Base part, u16 cycle, u32 word 1, word 2, security mode, full code
    // ("N/A"), three u32 words. The trailing word is copied, not stored.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CSavePropObj* source) override;
    // The security of the stored code; null when there is none now.
    CSecurities* GetSecurity() const;
    void SetSecurity(const CSecurities* security);

    uint16_t m_wDataCycle = 1;
    uint32_t m_dwChartWord1 = 1;
    uint32_t m_dwChartWord2 = 0;
    uint32_t m_dwSecurityMode = 0; // 2 when a fixed security is given
    std::string m_strFullCode;     // empty for none
    int32_t m_nWord1 = -1;
    uint32_t m_dwWord2 = 0;
    uint32_t m_dwWord3 = 0;
    uint32_t m_dwWord4 = 0; // copied, never stored
};
