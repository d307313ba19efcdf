#pragma once
// Shared pieces of the layout tests: little-endian byte strings written by
// hand from the stored forms, and a stand-in star-field definition.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/Archive.h"
#include "shell/layout/PanelRecords.h"

#include <cstring>
#include <memory>
#include <string>

class Bytes {
public:
    Bytes& u8(uint8_t v) { return raw(&v, 1); }
    Bytes& u16(uint16_t v) { return raw(&v, 2); }
    Bytes& u32(uint32_t v) { return raw(&v, 4); }
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& f32(float v) { return raw(&v, 4); }
    // A counted string of GBK bytes with a one-byte length (below 255).
    Bytes& str(const std::string& gbk)
    {
        u8(static_cast<uint8_t>(gbk.size()));
        s_ += gbk;
        return *this;
    }
    Bytes& append(const std::string& b)
    {
        s_ += b;
        return *this;
    }
    const std::string& get() const { return s_; }

private:
    Bytes& raw(const void* p, size_t n)
    {
        s_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string s_;
};

// Stores a u32 and a name, as a definition of its own would.
class CFakeStarField : public CQVArchiveObj {
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_dwSubject << m_strName;
        else
            ar >> m_dwSubject >> m_strName;
    }
    uint32_t m_dwSubject = 0;
    std::string m_strName = "星空";
};

// Registers the stand-in for one test.
class ScopedFakeStarField {
public:
    ScopedFakeStarField()
    {
        SetStarFieldDefinitionHooks({[] { return std::make_unique<CFakeStarField>(); },
                                     [](CQVArchiveObj& to, const CQVArchiveObj& from) {
                                         auto& t = static_cast<CFakeStarField&>(to);
                                         auto& f = static_cast<const CFakeStarField&>(from);
                                         t.m_dwSubject = f.m_dwSubject;
                                         t.m_strName = f.m_strName;
                                     }});
    }
    ~ScopedFakeStarField() { SetStarFieldDefinitionHooks({}); }
};
