/*
 * Provides the base window record, the factory that picks a record class for a window kind, and
 * the helpers that store names and look up blocks. The factory makes the object and stamps its
 * kind; derived records then extend Serialize and CopyFrom, and test the source's kind before
 * copying their own members. Names pass through the store and load helpers as a pair, with a
 * marker standing for an empty one.
 */
#include "shell/layout/SavePropObj.h"

#include "platform/core/Archive.h"
#include "securities/SecBlockManager.h"
#include "shell/layout/PanelRecords.h"
#include "shell/layout/ReportListRecords.h"

QV_IMPLEMENT_DYNCREATE(CSavePropObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CMultiChartLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CShortLineLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CSubIndexLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CSubRealLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CSheetPanelLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CFullTickLytObj, CSavePropObj)
QV_IMPLEMENT_DYNCREATE(CSecPoolLytObj, CSavePropObj)

CSavePropObj::CSavePropObj() = default;
CSavePropObj::~CSavePropObj() = default;

void CSavePropObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring())
        ar << m_wWindowKind << m_dwStyle;
    else
        ar >> m_wWindowKind >> m_dwStyle;
}

void CSavePropObj::CopyFrom(const CSavePropObj* source)
{
    // Null is accepted and changes nothing. Derived versions rely on this, as they call here
    // before their own check of the source.
    if (!source || source == this)
        return;
    m_wWindowKind = source->m_wWindowKind;
    m_dwStyle = source->m_dwStyle;
    // Just the pointer is copied, so both records then refer to the same region and neither owns
    // it.
    m_pRegion = source->m_pRegion;
}

// The caller owns the returned object.
CSavePropObj* CreateLayoutProp(uint16_t kind)
{
    CSavePropObj* prop = nullptr;
    switch (kind) {
    case WK_ORDER_LIST: prop = new COrderListLytObj; break;
    case WK_MULTI_CHART: prop = new CMultiChartLytObj; break;
    case WK_SHORT_LINE: prop = new CShortLineLytObj; break;
    case WK_SUB_INDEX: prop = new CSubIndexLytObj; break;
    case WK_SUB_REAL: prop = new CSubRealLytObj; break;
    case WK_RELATE_SEC: prop = new CRelateSecLytObj; break;
    case WK_SHEET_PANEL: prop = new CSheetPanelLytObj; break;
    case WK_FULL_TICK: prop = new CFullTickLytObj; break;
    case WK_REPORT_ANA: prop = new CReportAnaLytObj; break;
    case WK_STAR_FIELD: prop = new CStarFieldLytObj; break;
    case WK_SEC_POOL: prop = new CSecPoolLytObj; break;
    case WK_SING_CHART: prop = new CSingChartLytObj; break;
    case WK_CHART_REPORT: prop = new CChartReportLytObj; break;
    case WK_RANGE_STAT: prop = new CRangeStatLytObj; break;
    case WK_HIS_DATA: prop = new CHisDataLytObj; break;
    default:
        // Kinds below WK_NONE without a class of their own get the plain base record. WK_NONE and
        // above give null before anything is allocated.
        if (kind >= WK_NONE)
            return nullptr;
        prop = new CSavePropObj;
        break;
    }
    // The constructors leave the kind at WK_NONE, so it must be set here. Without it, the derived
    // CopyFrom methods would refuse this record as a source and copy the base members alone.
    prop->m_wWindowKind = kind;
    return prop;
}

void StoreRecordName(CArchive& ar, const std::string& name)
{
    ar << (name.empty() ? std::string(kNoNameInRecord) : name);
}

std::string LoadRecordName(CArchive& ar)
{
    std::string name;
    ar >> name;
    // A name that really is "N/A" cannot be told from the marker and also comes back empty.
    return name == kNoNameInRecord ? std::string() : name;
}

CSecBlock* FindLayoutBlock(const std::string& name)
{
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    return blocks && !name.empty() ? blocks->FindBlock(name) : nullptr;
}

CSecBlock* FindLayoutBlockOrKind(const std::string& name)
{
    // A block wins over a kind of the same name; the kind is tried when no such block exists.
    if (CSecBlock* block = FindLayoutBlock(name))
        return block;
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    return blocks && !name.empty() ? blocks->GetBlocksOfKind(name) : nullptr;
}
