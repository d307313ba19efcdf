#pragma once
// A group of conditions: all of them, or one of them, must hold, either on
// the current bar or on any bar between N1 and N2 bars back. Owns its
// conditions.

#include "foundation/objmodel/QVObject.h"
#include "screening/Condition.h"

#include <string>

class CFormulaTree;

class CConditionGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CConditionGroup)
public:
    CConditionGroup();
    explicit CConditionGroup(const CCondition& condition);
    ~CConditionGroup() override;
    CConditionGroup(const CConditionGroup&) = delete;
    CConditionGroup& operator=(const CConditionGroup&) = delete;

    // A null other changes nothing; else name, flags, window and a copy of
    // each condition replace this group's.
    CConditionGroup& Copy(const CConditionGroup* other);
    // Header (kind 504, condition count), u32 all-must-hold, u32 N1, u32 N2,
    // the name, the conditions. A header of another kind is damage.
    void Serialize(CArchive& ar) override;
    // "下列条件同时成立" or "下列条件之一成立", with "向前N1 - N2周期之间".
    std::string& GetDescription(std::string& out) const;

    CCondition* GetCondition(int index) const { return GetAtAs<CCondition>(index); }

    uint32_t m_bAllMustHold = 1;
    uint32_t m_dwNearBack = 0;
    uint32_t m_dwFarBack = 0;
    std::string m_strName;
};
