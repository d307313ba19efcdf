/*
 * Sets up the four formula kinds and gives two of them state beyond the common base. The
 * constructors set the kind number. An indicator extends the base record and copy with flags,
 * reference lines and two owned rules, while a trading system extends only the copy. Reading and
 * writing an indicator must follow the same field order, as the record has no field marks.
 */
#include "formula/FormulaKinds.h"

#include "platform/core/Archive.h"

QV_IMPLEMENT_DYNCREATE(CIndiAnaysisFormula, CFormulaObject)
QV_IMPLEMENT_DYNCREATE(CScreenFormula, CFormulaObject)
QV_IMPLEMENT_DYNCREATE(CColorCandleFormula, CFormulaObject)
QV_IMPLEMENT_DYNCREATE(CTradeSysFormula, CFormulaObject)

namespace {

// Copied by the constructor, so a new default leaves existing trading systems as they are.
std::array<uint32_t, 4> g_tradeSysColours{{0x0000FF, 0x00FF00, 0x00FFFF, 0xFF00FF}};

void WriteRule(CArchive& ar, uint32_t flag, IFormulaConditionRule* rule)
{
    // A flag without a rule object is written as 0, so the reader does not expect a record that is
    // not there. Otherwise the flag keeps its own value.
    const uint32_t written = (flag && rule) ? flag : 0;
    ar << written;
    if (written)
        rule->Serialize(ar);
}

std::unique_ptr<IFormulaConditionRule> ReadRule(CArchive& ar, uint32_t* flag)
{
    ar >> *flag;
    if (*flag == 0)
        return nullptr;
    std::unique_ptr<IFormulaConditionRule> rule(CreateFormulaConditionRule());
    // Without a rule object the record cannot be read, nor its length known, so the fields after
    // it would be out of reach.
    if (!rule)
        throw CArchiveException(CArchiveException::badClass, ar.FileName());
    rule->Serialize(ar);
    return rule;
}

} // namespace

CIndiAnaysisFormula::CIndiAnaysisFormula()
{
    m_dwKind = FML_KIND_INDICATOR;
}

CIndiAnaysisFormula::~CIndiAnaysisFormula() = default;

void CIndiAnaysisFormula::Serialize(CArchive& ar)
{
    CFormulaObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_bMainChartOverlay << m_bMainChart;
        ar << static_cast<uint32_t>(m_arrRefLines.size());
        for (float v : m_arrRefLines)
            ar << v;
        WriteRule(ar, m_bBuyRule, m_pBuyRule.get());
        WriteRule(ar, m_bSellRule, m_pSellRule.get());
        return;
    }
    // Dropped first, so a failed read does not leave rules of the former content.
    m_pBuyRule.reset();
    m_pSellRule.reset();
    ar >> m_bMainChartOverlay >> m_bMainChart;
    uint32_t lines;
    ar >> lines;
    // Checked before the resize, so a damaged count cannot ask for a huge array: 1000 lines need
    // 4000 remaining bytes. The product is 64-bit because 0x40000000 * 4 would wrap to 0 in 32
    // bits.
    if (uint64_t(lines) * 4 > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    m_arrRefLines.resize(lines);
    for (float& v : m_arrRefLines)
        ar >> v;
    m_pBuyRule = ReadRule(ar, &m_bBuyRule);
    m_pSellRule = ReadRule(ar, &m_bSellRule);
}

void CIndiAnaysisFormula::CopyFrom(const CFormulaObject& other)
{
    if (this == &other)
        return;
    CFormulaObject::CopyFrom(other);
    auto* indi = dynamic_cast<const CIndiAnaysisFormula*>(&other);
    // A formula of another kind has only the base part to give; the indicator's own fields stay
    // unchanged.
    if (!indi)
        return;
    m_bBuyRule = indi->m_bBuyRule;
    m_bSellRule = indi->m_bSellRule;
    m_bMainChartOverlay = indi->m_bMainChartOverlay;
    m_bMainChart = indi->m_bMainChart;
    m_arrRefLines = indi->m_arrRefLines;
    // Cloned because each formula owns its rules. With the flag off or no rule in the source, the
    // old rule here is freed and the pointer becomes null.
    m_pBuyRule.reset(indi->m_bBuyRule && indi->m_pBuyRule ? indi->m_pBuyRule->Clone() : nullptr);
    m_pSellRule.reset(indi->m_bSellRule && indi->m_pSellRule ? indi->m_pSellRule->Clone() : nullptr);
}

CScreenFormula::CScreenFormula()
{
    m_dwKind = FML_KIND_SCREENING;
}

CColorCandleFormula::CColorCandleFormula()
{
    m_dwKind = FML_KIND_COLORCANDLE;
}

CTradeSysFormula::CTradeSysFormula()
    : m_colours(g_tradeSysColours)
{
    m_dwKind = FML_KIND_TRADESYS;
}

void CTradeSysFormula::SetDefaultColours(const std::array<uint32_t, 4>& colours)
{
    g_tradeSysColours = colours;
}

void CTradeSysFormula::CopyFrom(const CFormulaObject& other)
{
    if (this == &other)
        return;
    CFormulaObject::CopyFrom(other);
    auto* sys = dynamic_cast<const CTradeSysFormula*>(&other);
    // Tested after the base copy, on kind and type: unless both say trading system, the rules,
    // colours and price kinds here stay.
    if (m_dwKind != FML_KIND_TRADESYS || !sys)
        return;
    m_stopRules = sys->m_stopRules;
    m_colours = sys->m_colours;
    m_priceKinds = sys->m_priceKinds;
}
