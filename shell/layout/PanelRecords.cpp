/*
 * Stores, reloads and copies the settings of four kinds of panel window. A record calls the base
 * class first in both Serialize and CopyFrom, then handles its own members, so the base part leads
 * the stored form. Fields are written and read in one fixed order with no tags, so a change to one
 * branch of a Serialize needs the same change in the other. Blocks and securities are held by name
 * and looked up on request. The star-field record also depends on hooks that must be registered
 * before the record is constructed.
 */
#include "shell/layout/PanelRecords.h"

#include "platform/core/Archive.h"
#include "securities/SecuritiesList.h"

QV_IMPLEMENT_DYNCREATE(COrderListLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CStarFieldLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CReportAnaLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CSingChartLytObj, CSavePropObj)

// ---- ranking board -------------------------------------------------------------

COrderListLytObj::COrderListLytObj()
{
    m_wVersion = 1;
    m_wMinVersion = 2;
    // The ranking items in the order of the ranking region's item table.
    for (uint32_t i = 0; i <= 10; ++i)
        m_arrCells[i] = i;
}

void COrderListLytObj::Serialize(CArchive& ar)
{
    // Must run first: the base part begins with the version that the loading branch tests below.
    CSavePropObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dwBlockMode;
        StoreRecordName(ar, m_strBlockName);
        // No count is stored with the cells, so the array size is part of the file form: 15 cells
        // of 4 bytes take 60 bytes. Changing kCellCount would shift whatever follows the record.
        for (uint32_t cell : m_arrCells)
            ar << cell;
        return;
    }
    if (m_wVersion < 2)
        return; // a version 1 record ends after the base part
    ar >> m_dwBlockMode;
    m_strBlockName = LoadRecordName(ar);
    for (uint32_t& cell : m_arrCells)
        ar >> cell;
}

void COrderListLytObj::CopyFrom(const CSavePropObj* source)
{
    CSavePropObj::CopyFrom(source);
    const auto* from = dynamic_cast<const COrderListLytObj*>(source);
    // A null source or one of another class gives a null cast and stops here. The base call has
    // already taken kind, style and region by then, so a mismatched source still changes those
    // three.
    if (!from || from == this || from->m_wWindowKind != WK_ORDER_LIST)
        return;
    m_dwBlockMode = from->m_dwBlockMode;
    m_strBlockName = from->m_strBlockName;
    m_arrCells = from->m_arrCells;
}

CSecBlock* COrderListLytObj::GetRankingBlock() const
{
    // Looked up afresh on each call, so a block that appears later is found without touching the
    // record. Outside block mode the stored name is ignored but kept.
    return m_dwBlockMode ? FindLayoutBlock(m_strBlockName) : nullptr;
}

// ---- star field ----------------------------------------------------------------

namespace {
StarFieldDefinitionHooks& StarFieldHooks()
{
    // A local static is built on first use, so hooks can be registered from any start-up code
    // regardless of the order in which source files are initialised.
    static StarFieldDefinitionHooks hooks;
    return hooks;
}
} // namespace

void SetStarFieldDefinitionHooks(StarFieldDefinitionHooks hooks)
{
    StarFieldHooks() = std::move(hooks);
}

bool HasStarFieldDefinitionHooks()
{
    // Both functions are required; a set with one of them empty counts as not registered, and no
    // definition is then created or copied.
    return StarFieldHooks().create && StarFieldHooks().copy;
}

CStarFieldLytObj::CStarFieldLytObj()
{
    // The hooks are consulted once, here. A record built before registration keeps a null
    // definition, and its Serialize throws even if hooks arrive later.
    if (HasStarFieldDefinitionHooks())
        m_pStarField = StarFieldHooks().create();
}

CStarFieldLytObj::~CStarFieldLytObj() = default;

void CStarFieldLytObj::Serialize(CArchive& ar)
{
    CSavePropObj::Serialize(ar);
    // The definition's length is its own business: without it nothing after
    // this point can be read, nor a record written that others could read.
    if (!m_pStarField)
        throw CArchiveException(CArchiveException::badSchema, ar.FileName());
    if (ar.IsStoring())
        ar << m_dwWord;
    else
        ar >> m_dwWord;
    // The definition reads or writes itself through the same call, as the archive carries the
    // direction.
    m_pStarField->Serialize(ar);
}

void CStarFieldLytObj::CopyFrom(const CSavePropObj* source)
{
    CSavePropObj::CopyFrom(source);
    const auto* from = dynamic_cast<const CStarFieldLytObj*>(source);
    if (!from || from == this || from->m_wWindowKind != WK_STAR_FIELD)
        return;
    m_dwWord = from->m_dwWord;
    // Copies into the definition this record already owns, so the two records do not share one. If
    // either side has none, the target's definition stays as it was while the word above is still
    // taken.
    if (m_pStarField && from->m_pStarField && HasStarFieldDefinitionHooks())
        StarFieldHooks().copy(*m_pStarField, *from->m_pStarField);
}

// ---- hot-sector list -----------------------------------------------------------

CReportAnaLytObj::CReportAnaLytObj() = default;

void CReportAnaLytObj::Serialize(CArchive& ar)
{
    CSavePropObj::Serialize(ar);
    if (ar.IsStoring())
        ar << m_wTabMode << m_dwSortColumn << m_dwSortOrder << m_dwRefreshInterval << m_bAutoRefresh
           << m_dwSelectedTab;
    else
        ar >> m_wTabMode >> m_dwSortColumn >> m_dwSortOrder >> m_dwRefreshInterval >> m_bAutoRefresh >>
            m_dwSelectedTab;
}

void CReportAnaLytObj::CopyFrom(const CSavePropObj* source)
{
    CSavePropObj::CopyFrom(source);
    const auto* from = dynamic_cast<const CReportAnaLytObj*>(source);
    if (!from || from == this || from->m_wWindowKind != WK_REPORT_ANA)
        return;
    m_wTabMode = from->m_wTabMode;
    m_dwSortColumn = from->m_dwSortColumn;
    m_dwSortOrder = from->m_dwSortOrder;
    m_dwRefreshInterval = from->m_dwRefreshInterval;
    m_bAutoRefresh = from->m_bAutoRefresh;
    m_dwSelectedTab = from->m_dwSelectedTab;
}

// ---- attached single chart -----------------------------------------------------

CSingChartLytObj::CSingChartLytObj() = default;

void CSingChartLytObj::Serialize(CArchive& ar)
{
    CSavePropObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The cycle takes 2 bytes and the words 4 each. The loading branch depends on the member
        // types matching these widths.
        ar << m_wDataCycle << m_dwChartWord1 << m_dwChartWord2 << m_dwSecurityMode;
        StoreRecordName(ar, m_strFullCode);
        ar << m_nWord1 << m_dwWord2 << m_dwWord3;
        return;
    }
    ar >> m_wDataCycle >> m_dwChartWord1 >> m_dwChartWord2 >> m_dwSecurityMode;
    m_strFullCode = LoadRecordName(ar);
    ar >> m_nWord1 >> m_dwWord2 >> m_dwWord3;
}

void CSingChartLytObj::CopyFrom(const CSavePropObj* source)
{
    CSavePropObj::CopyFrom(source);
    const auto* from = dynamic_cast<const CSingChartLytObj*>(source);
    if (!from || from == this || from->m_wWindowKind != WK_SING_CHART)
        return;
    m_wDataCycle = from->m_wDataCycle;
    m_dwChartWord1 = from->m_dwChartWord1;
    m_dwChartWord2 = from->m_dwChartWord2;
    m_dwSecurityMode = from->m_dwSecurityMode;
    m_strFullCode = from->m_strFullCode;
    m_nWord1 = from->m_nWord1;
    m_dwWord2 = from->m_dwWord2;
    m_dwWord3 = from->m_dwWord3;
    m_dwWord4 = from->m_dwWord4;
}

CSecurities* CSingChartLytObj::GetSecurity() const
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    // Null when there is no global list, no code, or no security of that code at present; the code
    // itself is kept in all these cases.
    return list && !m_strFullCode.empty() ? list->FindSecurity(m_strFullCode) : nullptr;
}

void CSingChartLytObj::SetSecurity(const CSecurities* security)
{
    // Keeps the full code and not the pointer, so the record does not depend on the security
    // object's lifetime. Null clears the code, which is then stored as "N/A".
    m_strFullCode = security ? security->GetFullCode() : std::string();
}
