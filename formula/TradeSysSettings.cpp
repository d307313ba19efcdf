/*
 * Stores the stop rules, colours and price kinds of trading systems by name and moves them to and
 * from the formula objects. After the file is loaded, GiveTo copies each entry into the tree's
 * system of that name and drops entries without one. Later edits come back through Take, which
 * writes the file at once, but only if something differs.
 */
#include "formula/TradeSysSettings.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/DataRoot.h"
#include "platform/core/Exceptions.h"

#include <filesystem>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CTradeSysSettingsItem, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CTradeSysSettingsGroup, CQVObjGroup)

namespace {

// Not owned: setting another group does not delete this one.
CTradeSysSettingsGroup* g_settings = nullptr;

// The versioned header, a name of at least its length byte, 12 + 4 + 4 words.
constexpr uint64_t kSmallestItem = 4 + 1 + 20 * 4;

// The price kinds GetBarPriceOfKind knows; any other word is read as the default.
int32_t SoundPriceKind(int32_t kind) { return kind >= 0 && kind <= 9 ? kind : 5; }

} // namespace

CTradeSysSettingsGroup* GetTradeSysSettings() { return g_settings; }
void SetTradeSysSettings(CTradeSysSettingsGroup* group) { g_settings = group; }

// The order of the fields is the file format, so the writing and reading branches must stay in
// step.
void CTradeSysSettingsItem::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    TradeStopRules& r = m_stopRules;
    if (ar.IsStoring()) {
        ar << m_strName << r.m_dwFirst << r.m_bTargetProfit << r.m_bMaxLoss << r.m_bPullBack << r.m_bSideways
           << r.m_dwWord << r.m_fTargetProfitRatio << r.m_fMaxLossRatio << r.m_fPullBackRatio << r.m_nPullBackDays
           << r.m_fSidewaysRatio << r.m_nSidewaysDays;
        for (uint32_t c : m_colours)
            ar << c;
        for (int32_t k : m_priceKinds)
            ar << k;
        return;
    }
    ar >> m_strName >> r.m_dwFirst >> r.m_bTargetProfit >> r.m_bMaxLoss >> r.m_bPullBack >> r.m_bSideways >>
        r.m_dwWord >> r.m_fTargetProfitRatio >> r.m_fMaxLossRatio >> r.m_fPullBackRatio >> r.m_nPullBackDays >>
        r.m_fSidewaysRatio >> r.m_nSidewaysDays;
    for (uint32_t& c : m_colours)
        ar >> c;
    for (int32_t& k : m_priceKinds) {
        ar >> k;
        // A word outside 0 to 9, such as -1 or 10, becomes 5, so later price lookups get a known
        // kind.
        k = SoundPriceKind(k);
    }
}

void CTradeSysSettingsItem::TakeFrom(const CTradeSysFormula& sys)
{
    m_strName = sys.m_strName;
    m_stopRules = sys.m_stopRules;
    m_colours = sys.m_colours;
    m_priceKinds = sys.m_priceKinds;
}

// The name is not copied: the caller has already matched it, and an entry must not rename a
// formula.
void CTradeSysSettingsItem::GiveTo(CTradeSysFormula& sys) const
{
    sys.m_stopRules = m_stopRules;
    sys.m_colours = m_colours;
    sys.m_priceKinds = m_priceKinds;
}

// Take uses this to avoid a disk write; a field added to the item must be compared here too, or
// its changes are not saved.
bool CTradeSysSettingsItem::SameAs(const CTradeSysFormula& sys) const
{
    return m_strName == sys.m_strName && m_stopRules == sys.m_stopRules && m_colours == sys.m_colours &&
           m_priceKinds == sys.m_priceKinds;
}

CTradeSysSettingsGroup::CTradeSysSettingsGroup()
{
    m_wKindId = QVKIND_TRADESYSSET;
}

std::string CTradeSysSettingsGroup::FilePath() const
{
    return (m_strRoot.empty() ? GetDataRoot() : m_strRoot) + "/User/tradesys.dat";
}

int CTradeSysSettingsGroup::Save()
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path(), ec);
    return SaveFile(FilePath());
}

// The comparison is exact, case included, and the first match wins.
CTradeSysSettingsItem* CTradeSysSettingsGroup::Find(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CTradeSysSettingsItem* item = GetItem(i); item && item->m_strName == name)
            return item;
    return nullptr;
}

void CTradeSysSettingsGroup::GiveTo(CFormulaTree& tree)
{
    // Runs backwards because DeleteAt shifts the later entries down; the indices still to visit
    // stay valid.
    for (int i = GetCount() - 1; i >= 0; --i) {
        CTradeSysSettingsItem* item = GetItem(i);
        // The cast gives null both for a name not found and for a formula of another type, so
        // either way the entry is dropped.
        auto* sys = item ? dynamic_cast<CTradeSysFormula*>(tree.FindFormula(item->m_strName, FML_KIND_TRADESYS))
                         : nullptr;
        // FindFormula also answers to a shortcut code: only the very name counts.
        if (sys && sys->m_strName == item->m_strName) {
            item->GiveTo(*sys);
            continue;
        }
        DeleteAt(i);
        // Only marks the group; no write happens here.
        SetModified();
    }
}

int CTradeSysSettingsGroup::Take(const CTradeSysFormula& sys, const std::string& formerName)
{
    bool changed = false;
    // The former entry goes first, so a rename leaves one entry. Renaming A to B removes A, then
    // creates B or updates an existing B. An empty former name means no rename.
    if (!formerName.empty() && formerName != sys.m_strName)
        if (CTradeSysSettingsItem* former = Find(formerName)) {
            RemoveAndDelete(former);
            changed = true;
        }
    CTradeSysSettingsItem* item = Find(sys.m_strName);
    if (!item) {
        item = new CTradeSysSettingsItem;
        Add(item);
        changed = true;
    } else if (!item->SameAs(sys)) {
        changed = true;
    }
    // Nothing differs, so the file is left alone and success is reported.
    if (!changed)
        return 1;
    item->TakeFrom(sys);
    SetModified();
    return Save();
}

void CTradeSysSettingsGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        for (int i = 0; i < GetCount(); ++i)
            if (CTradeSysSettingsItem* item = GetItem(i))
                item->Serialize(ar);
        return;
    }
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    const uint32_t count = m_dwCount;
    // Rejects a count the remaining bytes cannot hold before any entry is read: the smallest entry
    // takes 85 bytes, so 850 bytes left allow at most 10.
    if (count > ar.RemainingBytes() / kSmallestItem)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<CTradeSysSettingsItem>();
        item->Serialize(ar);
        if (Find(item->m_strName))
            continue; // the first entry of a name holds
        Add(item.release());
    }
    m_bModified = 0;
}
