#pragma once
// The window records of the report-list family: related securities (20),
// dynamic quote board (38), range statistics (39) and history report (40).
// Each extends the one before it.

#include "securities/BlkSetGroup.h"
#include "shell/layout/SavePropObj.h"

#include <vector>

class CRelateSecLytObj : public CSavePropObj {
    QV_DECLARE_DYNCREATE(CRelateSecLytObj)
public:
    CRelateSecLytObj();
    // Base part, u32 sort column, sort order, quote field, list word, block
    // present; the block name when present; u32 field count and the fields.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CSavePropObj* source) override;
    // The block the list shows: only with the block flag and when it exists.
    CSecBlock* GetListBlock() const;

    uint32_t m_dwSortColumn = 0; // 0: not sorted
    uint32_t m_dwSortOrder = 0;  // 8 or 16
    uint32_t m_dwQuoteField = 18;
    uint32_t m_bUseBlock = 0;
    std::string m_strBlockName;
    uint32_t m_dwListWord = 0;
    std::vector<uint32_t> m_arrColumnFields;

protected:
    void SerializeRelateSec(CArchive& ar);
    void CopyRelateSec(const CRelateSecLytObj& source);
};

// One row of the dynamic board: blocks (or block kinds) by name, and one block of its own.
struct SBoardRow {
    std::vector<std::string> blockNames;
    std::string blockName;
    uint32_t word = 0; // neither stored nor copied
};

class CChartReportLytObj : public CRelateSecLytObj {
    QV_DECLARE_DYNCREATE(CChartReportLytObj)
public:
    CChartReportLytObj();
    // The related-securities form, u32 source mode, board word, start and end
    // times, board word 2, rows; the block set only under source mode 0.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CSavePropObj* source) override;

    uint32_t m_dwSourceMode = 1;
    uint32_t m_dwBoardWord = 0;
    std::vector<SBoardRow> m_arrRows;
    uint32_t m_tStart = 0, m_tEnd = 0; // seconds since 1970
    uint32_t m_dwBoardWord2 = 0;
    CBlkSetGroup m_BlockSets;

protected:
    void SerializeChartReport(CArchive& ar);
    void CopyChartReport(const CChartReportLytObj& source);
};

class CRangeStatLytObj : public CChartReportLytObj {
    QV_DECLARE_DYNCREATE(CRangeStatLytObj)
public:
    CRangeStatLytObj();
    // The dynamic-board form, then u32 auto-refresh, interval, user period.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CSavePropObj* source) override;

    uint32_t m_bAutoRefresh = 0;
    uint32_t m_dwRefreshInterval = 60000; // ms
    // Nonzero when the user set the period the start and end times hold.
    uint32_t m_bUserPeriod = 0;
};

class CHisDataLytObj : public CRangeStatLytObj {
    QV_DECLARE_DYNCREATE(CHisDataLytObj)
public:
    CHisDataLytObj();
};
