/*
 * Keeps a user's parameter values per formula and period and stores them in one file. A set is
 * saved with its formula's name and kind, not its pointer; loading looks the formula up again in
 * the tree and binds the set to it. SetFormulaTree must therefore be called before Load, or no set
 * survives it. Lookups compare the bound pointer and the period.
 */
#include "formula/FmlParamGroup.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/DataRoot.h"

#include <algorithm>
#include <filesystem>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CFormulaParam, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CFmlParamGroup, CQVObjGroup)

CFormulaParam::CFormulaParam(CFormulaObject* formula, uint16_t period)
    : m_wPeriod(period)
    , m_pFormula(formula)
{
    // An unbound set keeps its initial state: kind 0xFFFFFFFF and no values.
    if (!formula)
        return;
    m_strFormulaName = formula->m_strName;
    m_dwFormulaKind = formula->GetKind();
    // Keeps the count within the fixed array: a formula with 20 parameters gets the first 16
    // defaults.
    const int count = std::clamp(formula->GetParamCount(), 0, static_cast<int>(kMaxValues));
    m_dwValueCount = static_cast<uint32_t>(count);
    for (int i = 0; i < count; ++i)
        m_fValues[i] = formula->m_params[i].m_fDefault;
}

void CFormulaParam::SetValues(const float* values)
{
    if (!values)
        return;
    // The caller must supply at least m_dwValueCount floats, as their number is not passed.
    const uint32_t n = std::min(m_dwValueCount, kMaxValues);
    std::copy(values, values + n, m_fValues);
}

void CFormulaParam::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The count is a public field, so it is checked before it bounds the loop over the array.
        if (m_dwValueCount > kMaxValues) {
            // The formula says how many values there are; an unbound set keeps none.
            const int count = m_pFormula ? std::clamp(m_pFormula->GetParamCount(), 0, static_cast<int>(kMaxValues)) : 0;
            m_dwValueCount = static_cast<uint32_t>(count);
        }
        ar << m_strFormulaName << m_wPeriod << m_dwFormulaKind << m_dwValueCount;
        for (uint32_t i = 0; i < m_dwValueCount; ++i)
            ar << m_fValues[i];
        return;
    }
    ar >> m_strFormulaName >> m_wPeriod >> m_dwFormulaKind >> m_dwValueCount;
    if (m_dwValueCount > kMaxValues)
        m_dwValueCount = kMaxValues;
    for (uint32_t i = 0; i < m_dwValueCount; ++i)
        ar >> m_fValues[i];
}

CFmlParamGroup::CFmlParamGroup()
{
    m_wKindId = QVKIND_FMLPARAM;
}

std::string CFmlParamGroup::FilePath() const
{
    return (m_strRoot.empty() ? GetDataRoot() : m_strRoot) + "/User/fmlparam.dat";
}

CFormulaParam* CFmlParamGroup::FindParam(const CFormulaObject* formula, uint16_t period) const
{
    if (!formula)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CFormulaParam* p = GetParam(i);
        // Compares the object, not its name: another formula object of the same name does not
        // match.
        if (p && p->m_pFormula == formula && p->m_wPeriod == period)
            return p;
    }
    return nullptr;
}

const float* CFmlParamGroup::FindParamValues(const CFormulaObject* formula, uint16_t period) const
{
    CFormulaParam* p = FindParam(formula, period);
    // Points into the set itself, so it is valid only as long as the set exists.
    return p ? p->m_fValues : nullptr;
}

int CFmlParamGroup::Load()
{
    return LoadFile(FilePath());
}

int CFmlParamGroup::Save()
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path(), ec);
    m_save.Saved();
    return SaveFile(FilePath());
}

void CFmlParamGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        for (int i = 0; i < GetCount(); ++i)
            GetParam(i)->Serialize(ar);
        return;
    }
    // The old sets go before the header is read; if the header is refused, the group stays empty.
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    const uint32_t count = m_dwCount;
    for (uint32_t i = 0; i < count; ++i) {
        // Owned here until Add, so a set is freed when its formula is missing or reading throws.
        auto set = std::make_unique<CFormulaParam>();
        set->Serialize(ar);
        // Kinds 0 to 3 are passed as they are; a larger one, such as the unset 0xFFFFFFFF, becomes
        // -1.
        const int kind = set->m_dwFormulaKind <= 3 ? static_cast<int>(set->m_dwFormulaKind) : -1;
        CFormulaObject* formula = m_pTree ? m_pTree->FindFormula(set->m_strFormulaName, kind) : nullptr;
        if (!formula)
            continue; // its formula no longer exists
        set->m_pFormula = formula;
        // From here the group owns the set and frees it in DeleteAll.
        Add(set.release());
    }
    // Loading is not a user's change, so the pending save finds nothing to write. Sets dropped
    // above stay in the file until the next save.
    m_bModified = 0;
}
