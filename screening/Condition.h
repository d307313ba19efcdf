#pragma once
// One screening condition: what is computed (a formula of kind 0..3 by its
// name, a K-line pattern or a stored composite condition by name, a finance
// or realtime quote field), on which period, with which parameter values,
// and its test.
//
// A condition holds no pointer to its formula, pattern or composite: they
// may be deleted while the condition lives on (in a stored composite, an
// alert, an open dialog). It keeps their names and finds them when it is
// used; one that no longer resolves does not hold and keeps its record, so a
// formula deleted and imported again brings the condition back.

#include "foundation/objmodel/QVObject.h"
#include "screening/ConditionParam.h"

#include <cstdint>
#include <string>

class CFormulaObject;
class CFormulaTree;

inline constexpr int kConditionParamCount = 16;
inline constexpr uint16_t kConditionDefaultPeriod = 8; // day

enum ConditionKind : int32_t {
    COND_KIND_NONE = -1,
    COND_KIND_INDICATOR = 0,
    COND_KIND_SCREENING = 1,
    COND_KIND_TRADESYS = 2,
    COND_KIND_COLORCANDLE = 3,
    COND_KIND_PATTERN = 4,
    COND_KIND_COMPOSITE = 5,
    COND_KIND_FINANCE = 6,
    COND_KIND_REALTIME = 7,
};

inline bool IsFormulaConditionKind(int kind)
{
    return kind >= COND_KIND_INDICATOR && kind <= COND_KIND_COLORCANDLE;
}

// The program's formula tree (through the formula binding), in which
// conditions find their formulas when no other tree is given; null before
// the binding is installed.
CFormulaTree* GetConditionFormulaTree();

class CCondition : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CCondition)
public:
    // The subversion of a record that also holds the name and values of a
    // pattern or composite condition (written only for those kinds).
    static constexpr uint16_t kNamedRecordSubVersion = 2;

    CCondition() = default;
    ~CCondition() override = default;
    CCondition(const CCondition& other) : CQVArchiveObj() { Copy(other); }
    CCondition& operator=(const CCondition& other) { return Copy(other); }

    // Version words, i32 kind, u16 period; for kinds 0..3 u32 count, the
    // formula name ("N/A" without one) and count f32 values; the pattern and
    // composite kinds (subversion 2) the same; then the test.
    void Serialize(CArchive& ar) override;
    // Kind, period, name, parameter count and values, and the test.
    CCondition& Copy(const CCondition& other);
    // Binds to a formula: its kind, name, parameter count and defaults; the
    // test stays as it is.
    void SetFormula(const CFormulaObject* formula, uint16_t period);
    // The first count values (at most 16); the parameter count stays.
    void SetParams(int count, const float* values);

    // The formula of a formula condition in the tree (the program's when
    // null), looked up by name and kind; null when it is gone.
    CFormulaObject* FindSource(const CFormulaTree* tree = nullptr) const;
    // The condition's text: "技术指标:MACD(12,26,9)[日线]..." for a formula,
    // "财务数据" and "动态行情" for quote fields, "模式匹配:name, 匹配度:n%"
    // and the name for patterns and composites; empty for a formula that is gone.
    std::string& GetDescription(std::string& out, bool withExplanation, bool withTest,
                                const CFormulaTree* tree = nullptr) const;

    CConditionParam m_test;
    int32_t m_nParamCount = 0;
    float m_fParams[kConditionParamCount] = {};
    uint16_t m_wPeriod = kConditionDefaultPeriod;
    int32_t m_nKind = COND_KIND_NONE;
    std::string m_strName;
};
