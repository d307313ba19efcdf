/*
 * Copies, stores and resets the test of a condition, and words it for display. GetText builds its
 * sentence from left to right: kind caption, formula name, parameters, period, and then, depending
 * on the kind, a description or the tested line with its comparison. The formula passed in
 * supplies the names of the lines, while the test itself holds only their indexes, so the text
 * follows the formula as it is now.
 */
#include "screening/ConditionParam.h"

#include "formula/FormulaObject.h"
#include "foundation/util/NumberFormat.h"
#include "platform/core/Archive.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <algorithm>

QV_IMPLEMENT_DYNCREATE(CConditionParam, CQVArchiveObj)

namespace {

constexpr unsigned kKindCaptions = 62326;   // + kind 0..3; 62330 composite
constexpr unsigned kPeriodCaptions = 62293; // + period 1..16

// "指标线DIF", or "第2条指标线" for an unnamed line or one the formula no
// longer has (a stale index still says which line was meant).
std::string LineLabel(const CFormulaObject& formula, int index)
{
    const auto& lines = formula.Outputs();
    if (index >= 0 && index < int(lines.size()) && !lines[size_t(index)]->m_strName.empty())
        return Format("指标线%s", lines[size_t(index)]->m_strName.c_str());
    return Format("第%d条指标线", index + 1);
}

// With isLine set, value is a zero-based line index held in a float: 1 names the second output
// line. Without it, 1 is shown as the number itself.
std::string BoundText(const CFormulaObject& formula, float value, uint32_t isLine)
{
    if (isLine)
        return LineLabel(formula, int(value));
    return FormatValueAuto(value);
}

} // namespace

std::string GetConditionKindCaption(int kind)
{
    switch (kind) {
    case 0: case 1: case 2: case 3: return LoadResString(kKindCaptions + unsigned(kind));
    case 4: return "模式匹配";
    case 5: return LoadResString(62330);
    case 6: return "财务数据";
    case 7: return "动态行情";
    default: return {};
    }
}

std::string GetConditionPeriodCaption(uint16_t period)
{
    // Checked before the addition, because 0 or 17 would pick a string outside the sixteen period
    // captions. Period 8 loads 62293 + 8 = 62301.
    if (period < 1 || period > 16)
        return {};
    return LoadResString(kPeriodCaptions + period);
}

void CConditionParam::Reset()
{
    m_wLineIndex = 0;
    m_wOperator = 0;
    m_fValue1 = 0;
    m_fValue2 = 0;
    m_bValue1IsLine = 0;
    m_bValue2IsLine = 0;
}

CConditionParam& CConditionParam::Copy(const CConditionParam* other)
{
    if (!other || other == this)
        return *this;
    m_wLineIndex = other->m_wLineIndex;
    m_wOperator = other->m_wOperator;
    m_fValue1 = other->m_fValue1;
    m_fValue2 = other->m_fValue2;
    m_bValue1IsLine = other->m_bValue1IsLine;
    m_bValue2IsLine = other->m_bValue2IsLine;
    return *this;
}

void CConditionParam::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    // Both branches must list the same fields in the same order, or stored tests would be read
    // into the wrong members.
    if (ar.IsStoring())
        ar << m_wLineIndex << m_wOperator << m_fValue1 << m_fValue2 << m_bValue1IsLine << m_bValue2IsLine;
    else
        ar >> m_wLineIndex >> m_wOperator >> m_fValue1 >> m_fValue2 >> m_bValue1IsLine >> m_bValue2IsLine;
}

std::string CConditionParam::GetText(int kind, uint16_t period, const CFormulaObject* formula, const float* values,
                                     bool withExplanation, bool withTest) const
{
    if (kind < 0 || kind > 3 || !formula)
        return {};
    std::string params;
    // The count is held to 0..kMaxFormulaParams, which bounds the loop below; values must hold at
    // least that many floats. With no parameters or a null values the brackets are left out
    // altogether.
    const int count = std::min(std::max(formula->GetParamCount(), 0), kMaxFormulaParams);
    if (count > 0 && values) {
        params = "(";
        for (int i = 0; i < count; ++i) {
            if (i)
                params += ",";
            params += FormatValueByPrecision(values[i], false);
        }
        params += ")";
    }
    std::string text = Format("%s:%s%s[%s]", GetConditionKindCaption(kind).c_str(), formula->m_strName.c_str(),
                              params.c_str(), GetConditionPeriodCaption(period).c_str());
    // These kinds name no line and no comparison: the formula's description stands in their place
    // when asked for, and withTest has no effect.
    if (kind == 1 || kind == 3) {
        if (withExplanation)
            text += formula->m_strDescription;
        return text;
    }
    if (kind == 2)
        return text;

    // Only kind 0 gets this far, the one kind whose text names an output line.
    text += LineLabel(*formula, m_wLineIndex);
    if (!withTest)
        return text;
    // Both bounds are worded whatever the operator is; the switch then takes the ones it needs. An
    // operator without a case, COND_OP_SIGNAL among them, leaves the text ending at the line
    // label.
    const std::string v1 = BoundText(*formula, m_fValue1, m_bValue1IsLine);
    const std::string v2 = BoundText(*formula, m_fValue2, m_bValue2IsLine);
    switch (m_wOperator) {
    case COND_OP_GREATER: text += Format("大于%s", v1.c_str()); break;
    case COND_OP_LESS: text += Format("小于%s", v1.c_str()); break;
    case COND_OP_EQUAL: text += Format("等于%s", v1.c_str()); break;
    case COND_OP_BETWEEN: text += Format("介于%s-%s", v1.c_str(), v2.c_str()); break;
    case COND_OP_CROSS_UP: text += Format("上穿%s", v1.c_str()); break;
    case COND_OP_CROSS_DOWN: text += Format("下破%s", v1.c_str()); break;
    // The bar count of the two holding tests is a number, never a line.
    case COND_OP_KEEP_BELOW_THEN_UP:
        // Value 1 is formatted directly instead of through v1, which would turn into a line label
        // if its flag were set. A count of 5 and a second bound of 20 give "维持5周期后上穿20", if both
        // numbers format without decimals.
        text += Format("维持%s周期后上穿%s", FormatValueAuto(m_fValue1).c_str(), v2.c_str());
        break;
    case COND_OP_KEEP_ABOVE_THEN_DOWN:
        text += Format("保持%s周期后下破%s", FormatValueAuto(m_fValue1).c_str(), v2.c_str());
        break;
    default: break;
    }
    return text;
}
