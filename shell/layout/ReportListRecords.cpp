/*
 * Stores, reloads and copies the settings of the report-list windows, whose classes form a chain
 * in which each adds its part after its parent's. The first two levels keep their own part in a
 * separate Serialize and Copy helper, which the public methods combine with the base part. Loading
 * checks a stored count against the bytes left in the archive before using it. Copying goes level
 * by level, so a source from higher up the chain fills the parts it has and leaves the rest of the
 * target alone.
 */
#include "shell/layout/ReportListRecords.h"

#include "platform/core/Archive.h"

QV_IMPLEMENT_DYNCREATE(CRelateSecLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CChartReportLytObj, CRelateSecLytObj)
QV_IMPLEMENT_DYNCREATE(CRangeStatLytObj, CChartReportLytObj)
QV_IMPLEMENT_DYNCREATE(CHisDataLytObj, CRangeStatLytObj)

namespace {
// A stored count of items that take at least minBytes each must fit in what is left.
void CheckCount(CArchive& ar, uint64_t count, uint64_t minBytes)
{
    // Dividing avoids the overflow that count times minBytes could cause. With 23 bytes left and 5
    // per item, 23 / 5 gives 4, so a count of 4 passes and 5 throws.
    if (count > ar.RemainingBytes() / minBytes)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
}
} // namespace

// ---- related securities --------------------------------------------------------

CRelateSecLytObj::CRelateSecLytObj() = default;

void CRelateSecLytObj::Serialize(CArchive& ar)
{
    CSavePropObj::Serialize(ar);
    SerializeRelateSec(ar);
}

// Handles just the list part, without the base part, so that a derived class can place it in its
// own sequence.
void CRelateSecLytObj::SerializeRelateSec(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A set flag with an empty name is stored as 0. The reader takes a nonzero flag to mean
        // that a name follows, so the two must agree.
        const uint32_t present = m_bUseBlock && !m_strBlockName.empty() ? 1 : 0;
        ar << m_dwSortColumn << m_dwSortOrder << m_dwQuoteField << m_dwListWord << present;
        if (present)
            ar << m_strBlockName;
        ar << static_cast<uint32_t>(m_arrColumnFields.size());
        for (uint32_t field : m_arrColumnFields)
            ar << field;
        return;
    }
    ar >> m_dwSortColumn >> m_dwSortOrder >> m_dwQuoteField >> m_dwListWord >> m_bUseBlock;
    // A block that is missing now keeps its name (and the flag), so the list
    // finds it again once it exists instead of losing it at the next save.
    if (m_bUseBlock)
        ar >> m_strBlockName;
    else
        m_strBlockName.clear();
    uint32_t count;
    ar >> count;
    // Comes before the allocation: a damaged count of 4294967295 would otherwise ask for about 16
    // GB. With 40 bytes left, up to 10 fields are accepted.
    CheckCount(ar, count, 4);
    m_arrColumnFields.assign(count, 0);
    for (uint32_t& field : m_arrColumnFields)
        ar >> field;
}

void CRelateSecLytObj::CopyFrom(const CSavePropObj* source)
{
    CSavePropObj::CopyFrom(source);
    if (const auto* from = dynamic_cast<const CRelateSecLytObj*>(source); from && from != this)
        CopyRelateSec(*from);
}

void CRelateSecLytObj::CopyRelateSec(const CRelateSecLytObj& from)
{
    // Tests the source's kind, not this record's. The class alone is not enough, since a record's
    // kind is a plain member that can differ from its class.
    if (!from.IsReportListKind())
        return;
    m_dwSortColumn = from.m_dwSortColumn;
    m_dwSortOrder = from.m_dwSortOrder;
    m_dwQuoteField = from.m_dwQuoteField;
    m_bUseBlock = from.m_bUseBlock;
    m_strBlockName = from.m_strBlockName;
    m_dwListWord = from.m_dwListWord;
    m_arrColumnFields = from.m_arrColumnFields;
}

CSecBlock* CRelateSecLytObj::GetListBlock() const
{
    return m_bUseBlock ? FindLayoutBlock(m_strBlockName) : nullptr;
}

// ---- dynamic quote board -------------------------------------------------------

CChartReportLytObj::CChartReportLytObj() = default;

void CChartReportLytObj::Serialize(CArchive& ar)
{
    // Calls the root record directly and then the list part, which gives the same bytes as the
    // parent's Serialize.
    CSavePropObj::Serialize(ar);
    SerializeRelateSec(ar);
    SerializeChartReport(ar);
}

void CChartReportLytObj::SerializeChartReport(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dwSourceMode << m_dwBoardWord << m_tStart << m_tEnd << m_dwBoardWord2;
        ar << static_cast<uint32_t>(m_arrRows.size());
        for (const SBoardRow& row : m_arrRows) {
            ar << static_cast<uint32_t>(row.blockNames.size());
            for (const std::string& name : row.blockNames)
                StoreRecordName(ar, name);
            StoreRecordName(ar, row.blockName);
        }
        // The reader decides from the source mode, read earlier, whether a block set follows, so
        // both branches must use the same condition.
        if (m_dwSourceMode == 0)
            m_BlockSets.Serialize(ar);
        return;
    }
    ar >> m_dwSourceMode >> m_dwBoardWord >> m_tStart >> m_tEnd >> m_dwBoardWord2;
    uint32_t rows;
    ar >> rows;
    CheckCount(ar, rows, 5); // a block count and a one-byte name at least
    m_arrRows.clear();
    for (uint32_t r = 0; r < rows; ++r) {
        // Read as signed, though written unsigned, so that a negative value can serve as an end
        // mark.
        int32_t count;
        ar >> count;
        if (count < 0)
            break; // the rows end here; the block set still follows
        CheckCount(ar, static_cast<uint64_t>(count), 1);
        SBoardRow row;
        for (int32_t i = 0; i < count; ++i) {
            // "N/A" stood for a block that was gone when written: nothing to keep.
            std::string name = LoadRecordName(ar);
            // Rows can shrink on loading: a count of 3 with one "N/A" leaves 2 names, and the next
            // save writes 2. The row's own block name below is kept even when empty, because its
            // place in the form is fixed.
            if (!name.empty())
                row.blockNames.push_back(std::move(name));
        }
        row.blockName = LoadRecordName(ar);
        m_arrRows.push_back(std::move(row));
    }
    if (m_dwSourceMode == 0)
        m_BlockSets.Serialize(ar);
}

void CChartReportLytObj::CopyFrom(const CSavePropObj* source)
{
    CRelateSecLytObj::CopyFrom(source);
    if (const auto* from = dynamic_cast<const CChartReportLytObj*>(source); from && from != this)
        CopyChartReport(*from);
}

void CChartReportLytObj::CopyChartReport(const CChartReportLytObj& from)
{
    if (!from.IsReportListKind())
        return;
    m_dwSourceMode = from.m_dwSourceMode;
    m_dwBoardWord = from.m_dwBoardWord;
    m_arrRows.clear();
    // Rows are rebuilt one by one so that the last member starts at 0 in the copy. The list was
    // cleared just before, so the source must be another object; CopyFrom ensures that.
    for (const SBoardRow& row : from.m_arrRows)
        m_arrRows.push_back({row.blockNames, row.blockName, 0});
    m_tStart = from.m_tStart;
    m_tEnd = from.m_tEnd;
    m_dwBoardWord2 = from.m_dwBoardWord2;
    // Unlike the stored form, copying takes the block set under any source mode.
    m_BlockSets.Assign(&from.m_BlockSets);
}

// ---- range statistics and history report ---------------------------------------

CRangeStatLytObj::CRangeStatLytObj() = default;

void CRangeStatLytObj::Serialize(CArchive& ar)
{
    // Runs the whole board form first, including the optional block set, so these three words sit
    // at the very end of the record.
    CChartReportLytObj::Serialize(ar);
    if (ar.IsStoring())
        ar << m_bAutoRefresh << m_dwRefreshInterval << m_bUserPeriod;
    else
        ar >> m_bAutoRefresh >> m_dwRefreshInterval >> m_bUserPeriod;
}

void CRangeStatLytObj::CopyFrom(const CSavePropObj* source)
{
    CChartReportLytObj::CopyFrom(source);
    const auto* from = dynamic_cast<const CRangeStatLytObj*>(source);
    if (!from || from == this || !from->IsReportListKind())
        return;
    m_bAutoRefresh = from->m_bAutoRefresh;
    m_dwRefreshInterval = from->m_dwRefreshInterval;
    m_bUserPeriod = from->m_bUserPeriod;
}

// Adds no members: storing and copying are inherited, and the record is told apart by its class
// and its kind.
CHisDataLytObj::CHisDataLytObj() = default;
