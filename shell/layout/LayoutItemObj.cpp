/*
 * Stores, reads, copies and makes the cells of a layout page. A plain cell is a fixed run of
 * fields; a sheet cell adds a count, the active tab and its records, each led by its kind so that
 * the reader can make the right object before that object reads itself. Content that cannot be
 * read ends in a CArchiveException, which leaves the cell half filled, so the caller must drop it.
 */
#include "shell/layout/LayoutItemObj.h"

#include "platform/core/Archive.h"
#include "shell/layout/SavePropObj.h"

#include <algorithm>
#include <cmath>

QV_IMPLEMENT_DYNCREATE(CLayoutItemObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CSheetWndLytObj, CLayoutItemObj)

CLayoutItemObj::CLayoutItemObj()
{
    m_wVersion = kVersion;
    m_wMinVersion = 1;
}

CLayoutItemObj::~CLayoutItemObj() = default;

// The fields carry no tags, so the reading half must name them in exactly the order and widths of
// the writing half.
void CLayoutItemObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    int32_t pixels[4];
    if (ar.IsStoring()) {
        // The page writes the kind once before the item as well, to choose the class. On reading,
        // the value stored here replaces the one CreateLayoutItem set.
        ar << m_wWindowKind << m_wSubKind << m_dwFlags;
        ar << m_dwSetting1 << m_dwSetting2 << m_bLockHeight << m_bLockWidth << m_bFixedWidth << m_dwSetting3;
        ar << m_dwSetting4 << m_nSetting5 << m_dwSetting6;
        ar << m_strTitle;
        ar << m_fLeft << m_fRight << m_fTop << m_fBottom;
        // The pixel rectangle goes out as left, top, right, bottom, unlike the percentage edges
        // above, which go left, right, top, bottom.
        pixels[0] = m_rcPixels.left, pixels[1] = m_rcPixels.top, pixels[2] = m_rcPixels.right,
        pixels[3] = m_rcPixels.bottom;
        for (int32_t v : pixels)
            ar << v;
        ar << m_dwFixedWidthPixels;
        return;
    }
    ar >> m_wWindowKind >> m_wSubKind >> m_dwFlags;
    ar >> m_dwSetting1 >> m_dwSetting2 >> m_bLockHeight >> m_bLockWidth >> m_bFixedWidth >> m_dwSetting3;
    ar >> m_dwSetting4 >> m_nSetting5 >> m_dwSetting6;
    ar >> m_strTitle;
    ar >> m_fLeft >> m_fRight >> m_fTop >> m_fBottom;
    // The edges become pixels by an int cast: a value no int holds is refused.
    m_bEdgesClamped = false;
    for (float* edge : {&m_fLeft, &m_fRight, &m_fTop, &m_fBottom}) {
        // This test must come before the clamp: a NaN compares false with both bounds and would
        // pass through std::clamp unchanged.
        if (!std::isfinite(*edge))
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        // An edge of 120 becomes 100 and one of -5 becomes 0, and either sets the flag; 80 stays
        // as it is. The page reads the flag to tell the user once.
        const float kept = std::clamp(*edge, 0.0f, 100.0f);
        m_bEdgesClamped = m_bEdgesClamped || kept != *edge;
        *edge = kept;
    }
    for (int32_t& v : pixels)
        ar >> v;
    m_rcPixels = CRect(pixels[0], pixels[1], pixels[2], pixels[3]);
    ar >> m_dwFixedWidthPixels;
}

// Copies the stored fields and the region, but not m_bEdgesClamped, which describes only the
// item's own last reading.
void CLayoutItemObj::CopyFrom(const CLayoutItemObj* source)
{
    if (!source || source == this)
        return;
    m_wWindowKind = source->m_wWindowKind;
    m_wSubKind = source->m_wSubKind;
    m_dwFlags = source->m_dwFlags;
    m_dwSetting1 = source->m_dwSetting1;
    m_dwSetting2 = source->m_dwSetting2;
    m_bLockHeight = source->m_bLockHeight;
    m_bLockWidth = source->m_bLockWidth;
    m_bFixedWidth = source->m_bFixedWidth;
    m_dwSetting3 = source->m_dwSetting3;
    m_dwSetting4 = source->m_dwSetting4;
    m_nSetting5 = source->m_nSetting5;
    m_dwFixedWidthPixels = source->m_dwFixedWidthPixels;
    m_dwSetting6 = source->m_dwSetting6;
    m_strTitle = source->m_strTitle;
    m_fLeft = source->m_fLeft;
    m_fRight = source->m_fRight;
    m_fTop = source->m_fTop;
    m_fBottom = source->m_fBottom;
    m_rcPixels = source->m_rcPixels;
    m_pRegion = source->m_pRegion;
}

CSheetWndLytObj::CSheetWndLytObj() = default;
CSheetWndLytObj::~CSheetWndLytObj() = default;

void CSheetWndLytObj::Serialize(CArchive& ar)
{
    CLayoutItemObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_arrProps.size()) << m_dwActiveTab;
        for (const auto& prop : m_arrProps) {
            ar << prop->m_wWindowKind;
            prop->Serialize(ar);
        }
        return;
    }
    uint32_t count;
    ar >> count;
    // Nothing tells where an unreadable record ends, so the rest of the page
    // cannot be trusted: the reader stops here and the page is abandoned.
    if (count > kMaxRecords)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    // Version 3 and older hold no active tab, so the member keeps the value it had. Reading it
    // anyway would take bytes of the first record.
    if (m_wVersion > 3)
        ar >> m_dwActiveTab;
    // Reading replaces the records; without this, a cell read twice would hold both sets.
    m_arrProps.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t kind;
        ar >> kind;
        // The unique_ptr owns the record until it joins the list, so an exception while it reads
        // does not leak it.
        std::unique_ptr<CSavePropObj> prop(CreateLayoutProp(kind));
        if (!prop)
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        prop->Serialize(ar);
        m_arrProps.push_back(std::move(prop));
    }
}

void CSheetWndLytObj::CopyFrom(const CLayoutItemObj* source)
{
    if (!source || source == this)
        return;
    CLayoutItemObj::CopyFrom(source);
    const auto* sheet = dynamic_cast<const CSheetWndLytObj*>(source);
    // When the source is not a sheet cell, only the common fields are copied and the records here
    // stay.
    if (!IsSheetContainer() || !sheet)
        return;
    m_arrProps.clear();
    for (const auto& from : sheet->m_arrProps) {
        // Each record is made anew by its kind and then filled, so the two cells share no record
        // objects. A kind the factory cannot make is skipped.
        std::unique_ptr<CSavePropObj> prop(CreateLayoutProp(from->m_wWindowKind));
        if (!prop)
            continue;
        prop->CopyFrom(from.get());
        m_arrProps.push_back(std::move(prop));
    }
    m_dwActiveTab = sheet->m_dwActiveTab;
}

// Finds the record of a kind or appends a new one, so a cell built through here holds at most one
// of each kind. The cell keeps ownership, and the pointer stays good while others are added, since
// the list holds pointers. Null means the factory does not make this kind.
CSavePropObj* CSheetWndLytObj::GetProp(uint16_t kind)
{
    for (const auto& prop : m_arrProps)
        if (prop->m_wWindowKind == kind)
            return prop.get();
    CSavePropObj* made = CreateLayoutProp(kind);
    if (made)
        m_arrProps.emplace_back(made);
    return made;
}

CSavePropObj* CSheetWndLytObj::GetPropAt(int index) const
{
    if (index < 0 || index >= GetPropCount())
        return nullptr;
    return m_arrProps[static_cast<size_t>(index)].get();
}

BOOL CSheetWndLytObj::DeleteChildren()
{
    // Frees the records, so pointers got from GetProp or GetPropAt are dead after this.
    m_arrProps.clear();
    return TRUE;
}

// The caller owns the new item until it hands it to a page. Null comes back only for kinds from
// WK_NONE up; a kind below it that is no sheet container gets the plain class.
CLayoutItemObj* CreateLayoutItem(uint16_t kind)
{
    if (kind >= WK_NONE)
        return nullptr;
    CLayoutItemObj* item = IsSheetContainerKind(kind) ? new CSheetWndLytObj : new CLayoutItemObj;
    item->m_wWindowKind = kind;
    return item;
}
