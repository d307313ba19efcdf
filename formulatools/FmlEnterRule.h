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

// One row of the rule dialog as the user left it: the tested line and the
// operator (-1: none picked), and each value as the output line picked in its
// box (-1: none, the text was typed) and the typed text.
struct SFmlRuleRow {
    int line = -1;
    int op = -1;
    int value1Line = -1;
    std::string value1Text;
    int value2Line = -1;
    std::string value2Text;
};

enum class FmlRuleProblem { none, noLine, noOperator, value1IsTestedLine, value2IsTestedLine };
// What keeps a switched-on row from being stored.
FmlRuleProblem CheckFmlRuleRow(const SFmlRuleRow& row);
// Stores a checked row into the rule (made when there is none): a picked line
// sets the is-line flag, a typed text is read as a number (not a number: 0).
void StoreFmlRuleRow(const SFmlRuleRow& row, CFmlEnterRule& rule);
