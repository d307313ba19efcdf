/*
 * Keeps a graphic object's own copy of its layout beside a borrowed pointer to the record it came
 * from.
 */
#include "chartcore/GraphicObject.h"

#include "shell/layout/LayoutItemObj.h"

QV_IMPLEMENT_DYNCREATE(CGraphicObject, CQVObject)

CGraphicObject::CGraphicObject()
{
    // During construction this runs the version of this class, not an override; the region factory
    // calls Initialize again on the finished object.
    Initialize();
}

CGraphicObject::~CGraphicObject() = default;

void CGraphicObject::SetLayoutItem(CLayoutItemObj* record)
{
    m_pOwnLayout.reset();
    if (!record)
        return;
    m_pOwnLayout.reset(CreateLayoutItem(record->m_wWindowKind));
    if (m_pOwnLayout)
        m_pOwnLayout->CopyFrom(record);
    m_pLayoutRecord = record;
    m_wRegionKind = record->m_wWindowKind;
}
