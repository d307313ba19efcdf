/*
 * Builds, finds, deletes and archives the objects of a pool diagram. The group owns them, so a
 * pointer from CreateObject ends with Delete or with the group itself. Loading refills the objects
 * already present, in list order, and creates none.
 */
#include "screening/SecuPoolGroup.h"

#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"

QV_IMPLEMENT_DYNCREATE(CSecuPoolGroup, CQVObjGroup)

CSecuPoolGroup::CSecuPoolGroup()
{
    m_wKindId = QVKIND_SECUPOOL;
    m_bVersioned = 1;
}

CSecuPoolGroup::~CSecuPoolGroup()
{
    DeleteAll();
}

CSecuPoolObj* CSecuPoolGroup::CreateObject(uint16_t kind, ISecuPoolOwner* owner)
{
    if (kind == POOL_NONE || kind > kPoolKindCount || !owner)
        return nullptr;
    CSecuPoolObj* object = nullptr;
    switch (kind) {
    case POOL_RANGE: object = new CSecuPoolRangeObj; break;
    case POOL_COND: object = new CSecuPoolCondObj; break;
    case POOL_FLOW: object = new CSecuPoolFlowObj; break;
    case POOL_STATE: object = new CSecuPoolStateObj; break;
    case POOL_GARBAGE: object = new CSecuPoolGarbageObj; break;
    // The kinds without a class of their own; SetKind below still gives them their size and handle
    // count.
    default: object = new CSecuPoolObj; break;
    }
    object->SetKind(kind);
    object->m_pOwner = owner;
    Add(object);
    SetModified(true);
    return object;
}

CSecuPoolObj* CSecuPoolGroup::ObjectAt(int x, int y) const
{
    for (CQVObject* child : m_arrObjects)
        if (auto* object = static_cast<CSecuPoolObj*>(child); object && object->m_rect.Holds(x, y))
            return object;
    return nullptr;
}

bool CSecuPoolGroup::Delete(CSecuPoolObj* object)
{
    return object && RemoveAndDelete(object) != 0;
}

void CSecuPoolGroup::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        for (CQVObject* child : m_arrObjects)
            if (child)
                child->Serialize(ar);
        return;
    }
    // Taken before the header is read, to compare with the count that it brings. On a mismatch,
    // say 3 held and 4 in the file, the throw comes before any object is read.
    const int held = GetCount();
    SerializeFileHeader(ar, false);
    if (m_dwCount != uint32_t(held))
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (CQVObject* child : m_arrObjects)
        if (child)
            child->Serialize(ar);
}
