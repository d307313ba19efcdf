#pragma once
// One kind class of the formula tree: the formulas of one kind in order and
// the group names under which they are filed. Owns its formulas.

#include "foundation/objmodel/QVObject.h"
#include "formula/FormulaObject.h"

#include <string>
#include <vector>

// Captions of the four kind classes.
extern const char* const FormulaKindNames[4];

class CFormulaClass : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CFormulaClass)
public:
    CFormulaClass() = default;
    explicit CFormulaClass(uint32_t classIndex);
    ~CFormulaClass() override { DeleteAll(); }

    CFormulaObject* GetFormula(int index) const { return GetAtAs<CFormulaObject>(index); }
    // The first formula whose name or shortcut code equals text, ignoring the
    // case of a-z; null when none.
    CFormulaObject* FindFormula(const std::string& text) const;
    // Position of the exactly equal group name, -1 when absent.
    int IndexOfGroup(const std::string& name) const;

    std::vector<std::string> m_arrGroups;
    uint32_t m_dwClassIndex = 0;
    std::string m_strCaption;
};
