#pragma once
// A securities pool diagram: its objects in drawing order, owned. The
// window that shows it is the owner of every object it creates.

#include "foundation/objmodel/QVObject.h"
#include "screening/SecuPoolObj.h"

#include <cstdint>
#include <string>

class CSecuPoolGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CSecuPoolGroup)
public:
    CSecuPoolGroup();
    ~CSecuPoolGroup() override;
    CSecuPoolGroup(const CSecuPoolGroup&) = delete;
    CSecuPoolGroup& operator=(const CSecuPoolGroup&) = delete;

    // The object of the kind (plain for 1-6) with its kind and handle count,
    // appended; null for kind 0, an unknown kind or no owner.
    CSecuPoolObj* CreateObject(uint16_t kind, ISecuPoolOwner* owner);
    using CQVObjGroup::CreateObject;
    // The first object, in drawing order, whose rectangle holds the point.
    CSecuPoolObj* ObjectAt(int x, int y) const;
    CSecuPoolObj* ObjectAt(int index) const { return GetAtAs<CSecuPoolObj>(index); }
    // Removes and deletes the object; false when it is not in the diagram.
    bool Delete(CSecuPoolObj* object);

    // Version words, the header (kind 526, object count), each object's
    // archive. The archive does not hold the objects' kinds, so a diagram
    // can only be read into one that already holds the same objects: loading
    // refuses a count that differs from what the diagram holds.
    void Serialize(CArchive& ar) override;

    ISecuPoolOwner* m_pOwner = nullptr;
    std::string m_strName;
};
