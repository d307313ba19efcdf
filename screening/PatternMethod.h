#pragma once
// Matching methods of K-line patterns (模式匹配方法): a weighted set of match
// items, the five built-in measures of the bars (PatternMeasures.h) always
// first in measure order, then any number of indicator items. Each method is
// one file of the pattern folder (<name>.ptm); the program holds them in one
// collection, read at start and written at each change.

#include "foundation/objmodel/QVObject.h"

#include <cstdint>
#include <memory>
#include <string>

class CCondition;
class CFormulaTree;
class CPatternMatch;

// One match item.
class CPMConditionObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CPMConditionObj)
public:
    CPMConditionObj();
    ~CPMConditionObj() override;

    // i32 measure, f32 ratio, i32 weight, u32 enabled, u32 built-in, then for
    // an indicator item its condition's record.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CPMConditionObj& item);
    // The measure's name, or the name of the indicator item's formula (empty
    // without a condition).
    std::string GetName() const;

    std::unique_ptr<CCondition> m_pCondition; // indicator items only
    float m_fRatio = 100.0f;
    int32_t m_nWeight = 100;
    uint32_t m_bEnabled = 0;
    uint32_t m_bBuiltIn = 1;
    int32_t m_nMeasure = -1;
};

// A matching method.
class CPMCondition : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CPMCondition)
public:
    // "价格走势匹配", the five built-in items with weight 100 and ratio 100,
    // only the price enabled.
    CPMCondition();
    ~CPMCondition() override;

    // Name, u32 item count, the items, u32 default. A file whose items are
    // not the five built-in measures in order followed by indicator items,
    // or whose count the file cannot hold, is damage. An indicator item
    // whose formula the tree does not hold is left out.
    void Serialize(CArchive& ar) override;
    void NormaliseRatios();
    // The items, name and default flag of the method (not the owner); then normalised.
    void CopyFrom(const CPMCondition& method);
    // The text the design dialog and the parameter editor show; empty
    // without an owner pattern.
    std::string GetDescription() const;

    // The file of the pattern folder with this title (no extension).
    int Load(const std::string& title);
    // Writes <name>.ptm; 0 for a name that cannot be a file's.
    int Save(const std::string& name);

    CPMConditionObj* GetItem(int i) const { return GetAtAs<CPMConditionObj>(i); }

    std::string m_strName;
    CPatternMatch* m_pOwner = nullptr; // not stored
    uint32_t m_bDefault = 0;
    // Where indicator items find their formulas when read (the program's tree when null).
    const CFormulaTree* m_pTree = nullptr;
    std::string m_strFileTitle; // the title the file was read from or written as; not stored
};

// The method collection.
class CPMConditionGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CPMConditionGroup)
public:
    static constexpr const char* kPriceName = "价格匹配";
    static constexpr const char* kPriceVolumeName = "价量综合匹配";

    CPMConditionGroup() = default;
    ~CPMConditionGroup() override;

    // Every .ptm of the folder in listing order (a damaged one is told and set
    // aside); the defaults when fewer than two load; the built-in ones first.
    void LoadAll();
    void CreateDefaults();
    void SortBuiltInFirst();
    CPMCondition* FindByName(const std::string& name) const;
    static bool IsBuiltInName(const std::string& name);
    // Removes the file the method was read from or written as, and the method.
    void DeleteMethod(const std::string& name);

    CPMCondition* GetMethod(int i) const { return GetAtAs<CPMCondition>(i); }
};
