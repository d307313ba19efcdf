#pragma once
// Run-time class records: objects can be created by class name and asked for
// their class. Files never hold class records; readers create the objects they
// expect and let each read itself.

#include <string>

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)(); // null for abstract classes
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // Finds a registered class by name; null when unknown.
    static const CRuntimeClass* FromName(const std::string& name);
    // Creates an object of the named class; null when unknown or abstract.
    static CObject* CreateObject(const std::string& name);
};

// Registers a class record when its translation unit is linked in.
struct CRuntimeClassRegistrar {
    explicit CRuntimeClassRegistrar(const CRuntimeClass* rc);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* rc) const { return GetRuntimeClass()->IsDerivedFrom(rc); }

    static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

// In the class body.
#define QV_DECLARE_DYNCREATE(cls)                                     \
public:                                                               \
    static const CRuntimeClass class##cls;                            \
    const CRuntimeClass* GetRuntimeClass() const override;            \
    static CObject* CreateObject();

#define QV_DECLARE_DYNAMIC(cls)                                       \
public:                                                               \
    static const CRuntimeClass class##cls;                            \
    const CRuntimeClass* GetRuntimeClass() const override;

// In one source file.
#define QV_IMPLEMENT_DYNCREATE(cls, base)                                            \
    CObject* cls::CreateObject() { return new cls; }                                 \
    const CRuntimeClass cls::class##cls = {#cls, &cls::CreateObject, RUNTIME_CLASS(base)}; \
    const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); } \
    static const CRuntimeClassRegistrar qv_register_##cls(RUNTIME_CLASS(cls));

#define QV_IMPLEMENT_DYNAMIC(cls, base)                                              \
    const CRuntimeClass cls::class##cls = {#cls, nullptr, RUNTIME_CLASS(base)};     \
    const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); } \
    static const CRuntimeClassRegistrar qv_register_##cls(RUNTIME_CLASS(cls));
