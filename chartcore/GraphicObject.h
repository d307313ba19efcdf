#pragma once
// The root of every drawable chart object that carries a layout: its data
// cycle, its region kind and the layout it was loaded from.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <memory>

class CLayoutItemObj;
class IRegionOwner;

class CGraphicObject : public CQVObject {
    QV_DECLARE_DYNCREATE(CGraphicObject)
public:
    CGraphicObject();
    ~CGraphicObject() override;

    void Serialize(CArchive& ar) override {}
    virtual BOOL Initialize() { return TRUE; }
    // A bare graphic object cannot be created: FALSE.
    virtual BOOL Create(const CRect* rect, IRegionOwner* owner, uint16_t mode) { return FALSE; }
    virtual void Refresh() {}
    // Replaces the own layout object by a copy of the record made for the
    // record's kind, remembers the record and takes its kind.
    virtual void SetLayoutItem(CLayoutItemObj* record);

    CLayoutItemObj* GetOwnLayout() const { return m_pOwnLayout.get(); }
    CLayoutItemObj* GetLayoutRecord() const { return m_pLayoutRecord; }
    // The page's items were rebuilt (a saved or reverted page): the region
    // refers to its new record; its own layout stays as it is.
    void RepointLayoutRecord(CLayoutItemObj* record) { m_pLayoutRecord = record; }

    uint32_t m_dwWord = 0;
    uint16_t m_wDataCycle = 8; // day
    uint16_t m_wRegionKind = 0;

protected:
    std::unique_ptr<CLayoutItemObj> m_pOwnLayout; // owned
    CLayoutItemObj* m_pLayoutRecord = nullptr;     // borrowed
};
