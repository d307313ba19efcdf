#pragma once
// One cell of a layout page: the window kind the region factory turns into a
// region, its edges in percent of the view, size locks, a title and setting
// words the owning window keeps. Sheet cells (kinds 25 and 27) also own one
// window record per contained region kind.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/Geometry.h"
#include "shell/layout/WindowKinds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseChartRegion;
class CSavePropObj;

class CLayoutItemObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CLayoutItemObj)
public:
    static constexpr uint16_t kVersion = 18;

    CLayoutItemObj();
    ~CLayoutItemObj() override;

    // u16 version 18, u16 subversion; the members in stored order (see the
    // .cpp). A stored version below 18 is refused (badClass).
    void Serialize(CArchive& ar) override;
    // Every member, the pixel rectangle and the region pointer included.
    virtual void CopyFrom(const CLayoutItemObj* source);
    bool IsSheetContainer() const { return IsSheetContainerKind(m_wWindowKind); }

    uint16_t m_wWindowKind = WK_NONE;
    uint16_t m_wSubKind = 0;
    uint32_t m_dwFlags = 0;
    uint32_t m_dwSetting1 = 0;
    uint32_t m_dwSetting2 = 0;
    uint32_t m_bLockHeight = 0;
    uint32_t m_bLockWidth = 0;
    // Nonzero: after the percentage layout the cell keeps its right edge and
    // is exactly m_dwFixedWidthPixels wide, its left neighbours giving way.
    uint32_t m_bFixedWidth = 0;
    uint32_t m_dwSetting3 = 0;
    uint32_t m_dwSetting4 = 0;
    int32_t m_nSetting5 = -1;
    uint32_t m_dwFixedWidthPixels = 0;
    uint32_t m_dwSetting6 = 0;
    std::string m_strTitle;
    // Edges in percent (0 to 100) of the view's client width and height.
    // Read from a file, a value that is no number makes the page damaged, and
    // one outside 0..100 is brought inside it (m_bEdgesClamped set).
    float m_fLeft = 0, m_fRight = 0, m_fTop = 0, m_fBottom = 0;
    bool m_bEdgesClamped = false; // not stored
    // The cell in pixels after the last layout pass.
    CRect m_rcPixels;
    // The region made for this item while its page is shown; not stored, not owned.
    CBaseChartRegion* m_pRegion = nullptr;
};

class CSheetWndLytObj : public CLayoutItemObj {
    QV_DECLARE_DYNCREATE(CSheetWndLytObj)
public:
    // Most records a sheet item can hold; a stored count above it is damage.
    static constexpr uint32_t kMaxRecords = 1000;

    CSheetWndLytObj();
    ~CSheetWndLytObj() override;

    // The item's form, then u32 record count, u32 active tab, and per record
    // u16 kind and the record's own form. A count above 1000 or a record kind
    // no factory knows throws (badIndex): the rest cannot be read.
    void Serialize(CArchive& ar) override;
    // The item members; for a sheet kind also deep copies of the records and the active tab.
    void CopyFrom(const CLayoutItemObj* source) override;

    // The record of that kind, appended from the factory when missing; null
    // for kinds the factory does not know.
    CSavePropObj* GetProp(uint16_t kind);
    int GetPropCount() const { return static_cast<int>(m_arrProps.size()); }
    CSavePropObj* GetPropAt(int index) const;
    BOOL DeleteChildren();

    std::vector<std::unique_ptr<CSavePropObj>> m_arrProps;
    uint32_t m_dwActiveTab = 0;
};

// A CSheetWndLytObj for kinds 25 and 27, a CLayoutItemObj for any other kind
// below 43, null otherwise; the kind is stored in it. The caller owns it.
CLayoutItemObj* CreateLayoutItem(uint16_t kind);
