#pragma once
// The buy and sell rules of an indicator formula: which output line is tested
// and how (compared with one or two values, each a typed number or another
// output line, crossing, or held for some bars before crossing). The formula
// record stores each rule as the test record screening conditions use:
// u16 version, u16 subversion, u16 line, u16 operator, f32 value 1, f32 value 2,
// u32 value-1-is-line, u32 value-2-is-line. The program registers this class
// as the formula engine's rule factory before the formula files are read.

#include "formula/FormulaConditionRule.h"
#include "foundation/objmodel/QVObject.h"

#include <cstdint>
#include <string>

class CFmlEnterRule : public CQVArchiveObj, public IFormulaConditionRule {
public:
    CFmlEnterRule() = default;
    ~CFmlEnterRule() override = default;

    void Serialize(CArchive& ar) override;
    IFormulaConditionRule* Clone() const override { return new CFmlEnterRule(*this); }

    uint16_t m_wLineIndex = 0;
    uint16_t m_wOperator = 0;
    float m_fValue1 = 0;
    float m_fValue2 = 0;
    uint32_t m_bValue1IsLine = 0;
    uint32_t m_bValue2IsLine = 0;
};

// The rule factory the formula engine reads indicator records with.
IFormulaConditionRule* NewFmlEnterRule();

// The rule's fields, or null for a rule of another class.
CFmlEnterRule* FmlEnterRuleOf(IFormulaConditionRule* rule);

// The operators in list order, which is also their stored code.
inline constexpr int kFmlRuleOperatorCount = 8;
// "大于" .. "保持"; empty for a code outside 0..7.
std::string FmlRuleOperatorText(int op);
