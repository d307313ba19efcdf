#pragma once
// A named composite condition: groups of conditions, all of which (or one
// of which) must hold. Made from one formula, from the selection page, or
// by the composite-condition dialog; kept in the composite-condition store.

#include "screening/ScreenCondition.h"

#include <cstdint>
#include <string>

class CFormulaObject;
class CFormulaTree;

class CComposeCondition : public CScreenCondition {
    QV_DECLARE_DYNCREATE(CComposeCondition)
public:
    static constexpr uint32_t kBuiltOfGroups = COND_KIND_COMPOSITE;

    CComposeCondition();
    ~CComposeCondition() override = default;

    // The block record, the header (kind 503, group count), the name, u32
    // all-groups-must-hold, u32 condition kind, u32 script flag, u32 creation
    // time, the groups. Groups that read back empty are dropped.
    void Serialize(CArchive& ar) override;
    // A null other changes nothing; else flags, name, kinds, creation time
    // and a deep copy of the groups (not the block range).
    CComposeCondition& Copy(const CComposeCondition* other);
    // One group with one condition on the formula: a trading system tests
    // any signal, screening and colour-candle formulas their own signal, an
    // indicator its first line above 0.
    void SetFromFormula(const CFormulaObject* formula, uint16_t period);
    // Appends the condition (owned from then on) to the group at index, or
    // to a new group when index is at or past the group count.
    void AddCondition(CCondition* condition, int groupIndex);
    CCondition* GetFirstCondition() const;

    std::string& GetTitle(std::string& out, const CFormulaTree* tree = nullptr) const;
    // "g, group text \r\n" then "g,c condition text \r\n" for each condition.
    std::string& GetDescription(std::string& out, const CFormulaTree* tree = nullptr) const;

    std::string m_strName;
    uint32_t m_bAllGroupsMustHold = 1;
    uint32_t m_dwConditionKind = kBuiltOfGroups;
    uint32_t m_bScript = 0;
    uint32_t m_dwCreateTime = 0;
};
