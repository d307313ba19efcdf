#pragma once
// Indicator templates bound to one security or to a kind of security: when
// such a security becomes current, the chart window shows the bound template.
// Kept program-wide and stored in "tplbind.dat" of the template folder.
// Reading drops bindings whose security or template is gone, so they vanish
// at the next save. GUI thread only.

#include "foundation/objmodel/QVObject.h"
#include "platform/save/PendingSave.h"

#include <cstdint>
#include <string>

class CFormulaTemplGroup;
class CFormulaTemplItem;
class CSecurities;
class CSecuritiesList;

class CTemplBindObject : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CTemplBindObject)
public:
    enum Kind : uint16_t { BIND_SECURITY = 0, BIND_KIND = 1 };

    CTemplBindObject() = default;
    // The versioned header, kind, chart kind, key, template name.
    void Serialize(CArchive& ar) override;

    uint16_t m_wKind = BIND_SECURITY;
    uint16_t m_wChartKind = 0;      // 0 a K-line template, 1 an intraday one
    std::string m_strKey;           // the full code (kind 0) or the kind entry's name (kind 1)
    std::string m_strTemplateName;
    const CSecurities* m_pSecurity = nullptr; // kind 0 only; found by the key, not stored
};

class CTemplBindGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CTemplBindGroup)
public:
    CTemplBindGroup();
    ~CTemplBindGroup() override { DeleteAll(); }

    CTemplBindObject* GetBinding(int i) const { return GetAtAs<CTemplBindObject>(i); }

    // Binds the security (kind 0) or its kind (kind 1) to the template for
    // one chart kind (0 K-line, 1 intraday): each chart kind of a security
    // keeps a binding of its own, since a K-line and an intraday template
    // are different templates even under one name. An existing binding of
    // that kind and chart kind is changed. 1 when made or changed; 0 for a
    // null security, an empty name or a kind-1 binding of a security
    // without a kind entry.
    int Bind(const CSecurities* security, uint16_t kind, uint16_t chartKind, const std::string& templateName);
    // Whether a binding of the security (kind 0, by full code) or of its kind
    // (kind 1) for that chart kind names that template.
    bool HasBinding(const CSecurities* security, uint16_t kind, uint16_t chartKind,
                    const std::string& templateName) const;
    // The chart window's binding: the data cycle tells the chart kind.
    int AddBinding(const CSecurities* security, uint16_t kind, uint16_t cycle, const std::string& templateName);
    // The template of group (the templates of chartKind) bound to the
    // security for that chart kind: its own binding first, then its kind's;
    // binding (when given) gets the binding used.
    CFormulaTemplItem* FindBoundTemplate(const CSecurities* security, uint16_t chartKind,
                                         const CFormulaTemplGroup& group, CTemplBindObject** binding) const;
    // The chart kind of a data cycle: 1 for the intraday cycle, else 0.
    static uint16_t ChartKindOfCycle(uint16_t cycle);

    // Where loaded kind-0 bindings find their securities and which templates
    // exist; a missing list or group drops the bindings that need it.
    void SetLookups(const CSecuritiesList* securities, const CFormulaTemplGroup* klineTemplates,
                    const CFormulaTemplGroup* intradayTemplates);
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    std::string FilePath() const { return m_strFolder + "/tplbind.dat"; }
    // 1 when read whole; otherwise (missing, damaged, unreadable) no
    // bindings: what a damaged file gave before its damage is not taken.
    int Load();
    int Save();
    // A binding made or changed: modified, and tplbind.dat written soon
    // after; false only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }

    void Serialize(CArchive& ar) override;

private:
    static std::string KindName(const CSecurities* security);

    const CSecuritiesList* m_pSecurities = nullptr;
    const CFormulaTemplGroup* m_pKLineTemplates = nullptr;
    const CFormulaTemplGroup* m_pIntradayTemplates = nullptr;
    std::string m_strFolder;
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
};

// The program's bindings; null until start-up sets them.
CTemplBindGroup* GetTemplBindGroup();
void SetTemplBindGroup(CTemplBindGroup* group);
