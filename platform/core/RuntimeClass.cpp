/*
 * Keeps a mutex-guarded map from class name to class record, filled by registrar objects as static
 * initialisers run. Name lookups and creation by name go through it, while derivation tests just
 * walk the base pointers.
 */
#include "platform/core/RuntimeClass.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, const CRuntimeClass*> byName;
};

Registry& registry()
{
    // Built on first call, because registrars in other source files may run before this file's own
    // statics are set up.
    static Registry r;
    return r;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
static const CRuntimeClassRegistrar qv_register_CObject(&CObject::classCObject);

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Starts at the class itself, so a class counts as derived from itself; a null base gives
    // false.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* rc)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.byName[rc->m_lpszClassName] = rc;
}

const CRuntimeClass* CRuntimeClass::FromName(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const std::string& name)
{
    const CRuntimeClass* rc = FromName(name);
    return rc ? rc->CreateObject() : nullptr;
}
