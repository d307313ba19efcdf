#pragma once
// A set of condition groups that is screened, with the blocks whose
// securities it screens. The blocks are kept by name and found when the
// screening starts, so a block deleted meanwhile is simply not screened.

#include "foundation/objmodel/QVObject.h"
#include "screening/ConditionGroup.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecBlock;
class CSecBlockManager;

enum ScreenConditionKind : uint16_t {
    SCREEN_CONDITION_COMPOSITE = 2,
    SCREEN_CONDITION_BASEINFO = 4,
};

class CScreenCondition : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CScreenCondition)
public:
    CScreenCondition() = default;
    ~CScreenCondition() override;
    CScreenCondition(const CScreenCondition&) = delete;
    CScreenCondition& operator=(const CScreenCondition&) = delete;

    // u32 block count, u16 screening kind, the block names.
    void Serialize(CArchive& ar) override;

    CConditionGroup* GetGroup(int index) const { return GetAtAs<CConditionGroup>(index); }
    // The blocks of the range that the manager still has, in order.
    std::vector<CSecBlock*> FindBlocks(const CSecBlockManager& blocks) const;

    uint16_t m_wScreenKind = SCREEN_CONDITION_COMPOSITE;
    std::vector<std::string> m_arrBlockNames;
};

// A finance screening: a screen condition of kind 4 that stores nothing.
class CBaseInfoCondition : public CScreenCondition {
    QV_DECLARE_DYNCREATE(CBaseInfoCondition)
public:
    CBaseInfoCondition() { m_wScreenKind = SCREEN_CONDITION_BASEINFO; }
    ~CBaseInfoCondition() override = default;
    void Serialize(CArchive& ar) override { CQVObjGroup::Serialize(ar); }
};
