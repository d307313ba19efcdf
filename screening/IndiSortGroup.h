#pragma once
// The stored definitions of the quote lists' formula columns (User/isort.dat):
// which list and column, and the condition (formula, period, parameter
// values) that computes it. One program-wide group; a definition whose
// formula no longer exists is dropped when the file is read.

#include "foundation/objmodel/QVObject.h"
#include "screening/Condition.h"

#include <cstdint>
#include <string>

class CFormulaTree;

class CIndiSortData : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CIndiSortData)
public:
    // Version words, i32 column index, the list name, the condition's record.
    void Serialize(CArchive& ar) override;

    std::string m_strListName;
    int32_t m_nColumn = -1;
    CCondition m_condition;
};

class CIndiSortGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CIndiSortGroup)
public:
    CIndiSortGroup();
    ~CIndiSortGroup() override;
    CIndiSortGroup(const CIndiSortGroup&) = delete;
    CIndiSortGroup& operator=(const CIndiSortGroup&) = delete;

    // The tree the conditions' formulas are looked up in (null: the program's).
    void SetFormulaTree(const CFormulaTree* tree) { m_pTree = tree; }
    // Header (kind 536, count), then the definitions. Reading a file of
    // another kind leaves the group empty.
    void Serialize(CArchive& ar) override;

    // The first definition of the list and column whose formula exists and
    // is named formulaName; null when none.
    CIndiSortData* FindEntry(const std::string& listName, int column, const std::string& formulaName) const;
    // FindEntry's definition, else a new one bound to the indicator of that
    // name on day bars with its default values; null for an empty list name,
    // a negative column or an unknown indicator.
    CIndiSortData* AddEntry(const std::string& listName, int column, const std::string& formulaName);

    CIndiSortData* GetEntry(int index) const { return GetAtAs<CIndiSortData>(index); }

private:
    const CFormulaTree* m_pTree = nullptr;
};
