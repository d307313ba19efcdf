/*
 * Stores a single condition, binds it to a formula and puts it into words. SetFormula copies the
 * kind, name and default values out of the formula, and FindSource later uses that name and kind
 * to look the formula up again. Serialize writes a record whose layout depends on kind and
 * subversion, so both must be known before the name and values are read. The parameter count is
 * clamped to the size of the value array wherever it is set here.
 */
#include "screening/Condition.h"

#include "formula/FormulaTree.h"
#include "formula/interp/FormulaBinding.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>

QV_IMPLEMENT_DYNCREATE(CCondition, CQVArchiveObj)

namespace {

// Kinds whose record carries a name and values: the formulas always, the
// pattern and composite kinds from subversion 2 on.
bool StoresNameAndValues(int kind, uint16_t subVersion)
{
    return IsFormulaConditionKind(kind)
        || ((kind == COND_KIND_PATTERN || kind == COND_KIND_COMPOSITE) && subVersion >= CCondition::kNamedRecordSubVersion);
}

} // namespace

CFormulaTree* GetConditionFormulaTree()
{
    IFormulaBinding* binding = GetFormulaBinding();
    return binding ? binding->Formulas() : nullptr;
}

void CCondition::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const bool named = m_nKind == COND_KIND_PATTERN || m_nKind == COND_KIND_COMPOSITE;
        // Set before the base class writes the version words, because the reader decides from the
        // subversion whether a name and values follow. A pattern condition is written as 2 with
        // them, a finance condition as 1 without.
        m_wSubVersion = named ? kNamedRecordSubVersion : 1;
        CQVArchiveObj::Serialize(ar);
        ar << m_nKind << m_wPeriod;
        if (StoresNameAndValues(m_nKind, m_wSubVersion)) {
            if (m_strName.empty() && IsFormulaConditionKind(m_nKind)) {
                // A formula condition made without a formula: nothing to find later.
                m_strName = "N/A";
                // The zero count tells the reader that no values follow the name.
                ar << uint32_t(0) << m_strName;
            } else {
                const int count = std::clamp(m_nParamCount, 0, kConditionParamCount);
                ar << uint32_t(count) << m_strName;
                for (int i = 0; i < count; ++i)
                    ar << m_fParams[i];
            }
        }
        m_test.Serialize(ar);
        return;
    }

    CQVArchiveObj::Serialize(ar);
    ar >> m_nKind >> m_wPeriod;
    // The object may have held another condition, and a finance or realtime record brings no name
    // or values to overwrite the old ones.
    m_nParamCount = 0;
    std::fill(std::begin(m_fParams), std::end(m_fParams), 0.0f);
    m_strName.clear();
    if (StoresNameAndValues(m_nKind, m_wSubVersion)) {
        uint32_t count = 0;
        // The count comes from the file, so it is checked against the bytes left before the loop:
        // 20 values need 80 bytes. The product is taken in 64 bits because 0x40000000 * 4 would
        // wrap to 0 in 32.
        ar >> count >> m_strName;
        // Every stored value is read, so that the record ends where it
        // should; only the first 16 are kept.
        if (uint64_t(count) * 4 > ar.RemainingBytes())
            throw CArchiveException(CArchiveException::endOfFile, ar.FileName());
        for (uint32_t i = 0; i < count; ++i) {
            float v = 0;
            ar >> v;
            if (i < uint32_t(kConditionParamCount))
                m_fParams[i] = v;
        }
        // A record with 20 values ends up with a count of 16, matching what the array kept.
        m_nParamCount = int32_t(std::min<uint32_t>(count, kConditionParamCount));
    }
    m_test.Serialize(ar);
}

CCondition& CCondition::Copy(const CCondition& other)
{
    if (&other == this)
        return *this;
    // The version words are not copied; Serialize works out the subversion afresh from the kind
    // when it stores.
    m_nKind = other.m_nKind;
    m_wPeriod = other.m_wPeriod;
    m_strName = other.m_strName;
    m_nParamCount = std::clamp(other.m_nParamCount, 0, kConditionParamCount);
    // Slots past the count are zeroed, so no value of the previous condition remains behind the
    // copied ones.
    std::fill(std::begin(m_fParams), std::end(m_fParams), 0.0f);
    std::copy(other.m_fParams, other.m_fParams + m_nParamCount, m_fParams);
    m_test.Copy(&other.m_test);
    return *this;
}

void CCondition::SetFormula(const CFormulaObject* formula, uint16_t period)
{
    if (!formula)
        return;
    m_nKind = int32_t(formula->GetKind());
    m_wPeriod = period;
    m_strName = formula->m_strName;
    m_nParamCount = std::clamp(formula->GetParamCount(), 0, kConditionParamCount);
    for (int i = 0; i < m_nParamCount; ++i)
        m_fParams[i] = formula->m_params[i].m_fDefault;
}

void CCondition::SetParams(int count, const float* values)
{
    if (!values)
        return;
    // A negative count copies nothing and 20 copies 16, so the array is never overrun.
    const int n = std::clamp(count, 0, kConditionParamCount);
    std::copy(values, values + n, m_fParams);
}

CFormulaObject* CCondition::FindSource(const CFormulaTree* tree) const
{
    if (!IsFormulaConditionKind(m_nKind) || m_strName.empty())
        return nullptr;
    // Without an installed binding the program's tree is null too, and the lookup then gives null.
    if (!tree)
        tree = GetConditionFormulaTree();
    return tree ? tree->FindFormula(m_strName, m_nKind) : nullptr;
}

std::string& CCondition::GetDescription(std::string& out, bool withExplanation, bool withTest,
                                        const CFormulaTree* tree) const
{
    out.clear();
    switch (m_nKind) {
    case COND_KIND_FINANCE: out = "财务数据"; break;
    case COND_KIND_REALTIME: out = "动态行情"; break;
    case COND_KIND_PATTERN:
        if (!m_strName.empty()) {
            const float degree = m_nParamCount > 0 ? m_fParams[0] : 0.0f;
            // Converting a NaN or an out-of-range float to int is undefined, so the value is
            // checked and limited first. The fraction is dropped: 87.9 shows as 87%, NaN as 0%.
            const int whole = std::isfinite(degree) ? int(std::clamp(degree, -1e9f, 1e9f)) : 0;
            out = Format("模式匹配:%s, 匹配度:%d%%", m_strName.c_str(), whole);
        }
        break;
    case COND_KIND_COMPOSITE: out = m_strName; break;
    // COND_KIND_NONE lands here as well; FindSource returns null for it and the text stays empty.
    default:
        if (const CFormulaObject* formula = FindSource(tree))
            out = m_test.GetText(m_nKind, m_wPeriod, formula, m_fParams, withExplanation, withTest);
        break;
    }
    return out;
}
