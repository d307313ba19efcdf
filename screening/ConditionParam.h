#pragma once
// The test of a screening condition: which output line (or quote field) is
// tested and how: compared with one or two bounds, each a number or another
// output line of the same formula run, or crossing a bound, or held for N
// bars before crossing it. 0xFFFF as operator: the formula's own true/false
// signal is the test.

#include "foundation/objmodel/QVObject.h"

#include <cstdint>
#include <string>

class CFormulaObject;

enum ConditionOperator : uint16_t {
    COND_OP_GREATER = 0,
    COND_OP_LESS = 1,
    COND_OP_EQUAL = 2,
    COND_OP_BETWEEN = 3,
    COND_OP_CROSS_UP = 4,
    COND_OP_CROSS_DOWN = 5,
    COND_OP_KEEP_BELOW_THEN_UP = 6,
    COND_OP_KEEP_ABOVE_THEN_DOWN = 7,
    COND_OP_SIGNAL = 0xFFFF,
};

class CConditionParam : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CConditionParam)
public:
    CConditionParam() = default;
    ~CConditionParam() override = default;

    void Reset();
    // A null other changes nothing.
    CConditionParam& Copy(const CConditionParam* other);
    // Version words, then u16 line, u16 operator, f32 value 1, f32 value 2,
    // u32 value-1-is-line, u32 value-2-is-line.
    void Serialize(CArchive& ar) override;

    // "技术指标:MACD(12,26,9)[日线]" and, for an indicator, the tested line
    // and the comparison; empty for kinds other than 0..3 and without a formula.
    std::string GetText(int kind, uint16_t period, const CFormulaObject* formula, const float* values,
                        bool withExplanation, bool withTest) const;

    uint16_t m_wLineIndex = 0;
    uint16_t m_wOperator = 0;
    float m_fValue1 = 0;
    float m_fValue2 = 0;
    uint32_t m_bValue1IsLine = 0;
    uint32_t m_bValue2IsLine = 0;
};

// The caption of a condition kind ("技术指标" .. "动态行情"); empty for others.
std::string GetConditionKindCaption(int kind);
// The caption of a period ("日线" for 8); empty for an unknown one.
std::string GetConditionPeriodCaption(uint16_t period);
