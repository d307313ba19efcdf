/*
 * Keeps the indicator templates bound to securities or kinds of securities, with one binding for
 * each pairing of target and chart kind. Bind changes a matching binding or adds one and marks the
 * group modified, which schedules a write of the file; FindBoundTemplate later answers from the
 * same list. The file holds only text keys, so reading turns them back into security pointers and
 * checks the template names. SetLookups therefore has to run before Load, or the bindings have
 * nothing to resolve against and are dropped.
 */
#include "formula/TemplBindGroup.h"

#include "formula/FormulaTemplManager.h"
#include "foundation/util/DataCycle.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <filesystem>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CTemplBindObject, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CTemplBindGroup, CQVObjGroup)

namespace {
CTemplBindGroup* g_bindings = nullptr;
}

CTemplBindGroup* GetTemplBindGroup() { return g_bindings; }
// Only the pointer is stored: a group set earlier is not deleted here.
void SetTemplBindGroup(CTemplBindGroup* group) { g_bindings = group; }

// The field order is the file format, so both branches must change together. The security pointer
// stays null after reading until the group's Serialize looks it up.
void CTemplBindObject::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring())
        ar << m_wKind << m_wChartKind << m_strKey << m_strTemplateName;
    else
        ar >> m_wKind >> m_wChartKind >> m_strKey >> m_strTemplateName;
}

CTemplBindGroup::CTemplBindGroup()
{
    m_wKindId = QVKIND_TEMPLBIND;
}

// A null security and one without a kind entry both give an empty name, so callers test a single
// case.
std::string CTemplBindGroup::KindName(const CSecurities* security)
{
    const SSecKindInfo* info = security ? security->GetKindInfo() : nullptr;
    return info ? info->name : std::string();
}

int CTemplBindGroup::Bind(const CSecurities* security, uint16_t kind, uint16_t chartKind,
                          const std::string& templateName)
{
    if (!security || templateName.empty())
        return 0;
    const std::string kindName = KindName(security);
    // An empty kind name as key would lump together all securities that have no kind entry.
    if (kind == CTemplBindObject::BIND_KIND && kindName.empty())
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        CTemplBindObject* b = GetBinding(i);
        if (!b || b->m_wKind != kind || b->m_wChartKind != chartKind)
            continue;
        // A security matches by pointer or by full code, so a binding made through another object
        // of the same code is changed instead of doubled.
        const bool same = kind == CTemplBindObject::BIND_SECURITY
                              ? (b->m_pSecurity == security || b->m_strKey == security->GetFullCode())
                              : b->m_strKey == kindName;
        if (!same)
            continue;
        b->m_strTemplateName = templateName;
        SetModified();
        return 1;
    }
    auto b = std::make_unique<CTemplBindObject>();
    b->m_wKind = kind;
    b->m_wChartKind = chartKind;
    b->m_strTemplateName = templateName;
    if (kind == CTemplBindObject::BIND_SECURITY) {
        b->m_strKey = security->GetFullCode();
        b->m_pSecurity = security;
    } else {
        b->m_strKey = kindName;
    }
    // The group takes ownership here; its destructor deletes the bindings.
    Add(b.release());
    SetModified();
    return 1;
}

bool CTemplBindGroup::HasBinding(const CSecurities* security, uint16_t kind, uint16_t chartKind,
                                  const std::string& templateName) const
{
    if (!security)
        return false;
    const std::string key = kind == CTemplBindObject::BIND_SECURITY ? security->GetFullCode() : KindName(security);
    for (int i = 0; i < GetCount(); ++i) {
        const CTemplBindObject* b = GetBinding(i);
        if (b && b->m_wKind == kind && b->m_wChartKind == chartKind && b->m_strKey == key &&
            b->m_strTemplateName == templateName)
            return true;
    }
    return false;
}

int CTemplBindGroup::AddBinding(const CSecurities* security, uint16_t kind, uint16_t cycle,
                                const std::string& templateName)
{
    return Bind(security, kind, ChartKindOfCycle(cycle), templateName);
}

uint16_t CTemplBindGroup::ChartKindOfCycle(uint16_t cycle)
{
    return cycle == CYCLE_REALTIME ? 1 : 0;
}

// Matches a security's own binding by pointer, not by code, so it relies on the pointers set by
// Bind or resolved while reading.
CFormulaTemplItem* CTemplBindGroup::FindBoundTemplate(const CSecurities* security, uint16_t chartKind,
                                                      const CFormulaTemplGroup& group,
                                                      CTemplBindObject** binding) const
{
    // Cleared first, so the caller gets null and no stale pointer on the paths that find nothing.
    if (binding)
        *binding = nullptr;
    if (!security)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CTemplBindObject* b = GetBinding(i);
        if (!b || b->m_wKind != CTemplBindObject::BIND_SECURITY || b->m_wChartKind != chartKind ||
            b->m_pSecurity != security)
            continue;
        if (CFormulaTemplItem* item = group.FindByName(b->m_strTemplateName)) {
            if (binding)
                *binding = b;
            return item;
        }
        break; // its own template is gone: the kind's binding may still hold
    }
    const std::string kindName = KindName(security);
    for (int i = 0; i < GetCount(); ++i) {
        CTemplBindObject* b = GetBinding(i);
        if (!b || b->m_wKind != CTemplBindObject::BIND_KIND || b->m_wChartKind != chartKind || kindName.empty() ||
            b->m_strKey != kindName)
            continue;
        // Set before the template is looked up: the caller can receive a binding together with a
        // null template when the name is not in the group.
        if (binding)
            *binding = b;
        return group.FindByName(b->m_strTemplateName);
    }
    return nullptr;
}

// The pointers are kept, not copied, so the lists must still exist whenever the file is read.
void CTemplBindGroup::SetLookups(const CSecuritiesList* securities, const CFormulaTemplGroup* klineTemplates,
                                 const CFormulaTemplGroup* intradayTemplates)
{
    m_pSecurities = securities;
    m_pKLineTemplates = klineTemplates;
    m_pIntradayTemplates = intradayTemplates;
}

int CTemplBindGroup::Load()
{
    const int read = LoadFile(FilePath());
    // Clearing the modified flag matters as much as emptying the list: the pending save writes
    // only a modified group, so the emptied one does not replace the file that failed to read.
    if (read != 1) {
        DeleteAll();
        SetModified(false);
    }
    return read;
}

int CTemplBindGroup::Save()
{
    // A failure to create the folder does not throw; it is left to show in the result of the
    // write.
    std::error_code ec;
    std::filesystem::create_directories(m_strFolder, ec);
    m_save.Saved();
    return SaveFile(FilePath());
}

void CTemplBindGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        for (int i = 0; i < GetCount(); ++i)
            if (CTemplBindObject* b = GetBinding(i))
                b->Serialize(ar);
        return;
    }
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    // The count comes from the file, so it is checked before the loop. Dividing the bytes left
    // avoids an overflowing product: with 80 bytes left, at most 10 bindings of 8 bytes are
    // accepted.
    const uint32_t count = m_dwCount;
    // Every binding takes at least its two version words and two kinds.
    if (count > ar.RemainingBytes() / 8)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < count; ++i) {
        auto b = std::make_unique<CTemplBindObject>();
        b->Serialize(ar);
        if (b->m_wKind == CTemplBindObject::BIND_SECURITY) {
            b->m_pSecurity = m_pSecurities ? m_pSecurities->FindSecurityAnyMarket(b->m_strKey) : nullptr;
            if (!b->m_pSecurity)
                continue; // the security is gone
        } else if (b->m_wKind != CTemplBindObject::BIND_KIND) {
            continue;
        }
        // Normalised before the template group is chosen, so the stored word and the group
        // searched agree.
        b->m_wChartKind = b->m_wChartKind == 1 ? 1 : 0; // any other word is a K-line binding
        const CFormulaTemplGroup* templates = b->m_wChartKind == 1 ? m_pIntradayTemplates : m_pKLineTemplates;
        if (!templates || !templates->FindByName(b->m_strTemplateName))
            continue; // the template is gone
        Add(b.release());
    }
    // Bindings dropped above do not count as a change; the file keeps them until something else
    // causes a save.
    m_bModified = 0;
}
