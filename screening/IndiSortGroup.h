#pragma once
// The stored definitions of the quote lists' formula columns (User/isort.dat):
// which list and column, and the condition (formula, period, parameter
// values) that computes it. One program-wide group; a definition whose
// formula no longer exists is dropped when the file is read.

#include "foundation/objmodel/QVObject.h"
#include "screening/Condition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A column of a quote list as the synchronisation sees it: its field id
// (600..629 for a formula column) and the name of the formula it shows.
struct SIndiSortListColumn {
    uint32_t fieldId = 0;
    std::string formulaName;
};

// What a quote list hands over for a column whose formula it holds.
struct PendingColumnCondition {
    std::string listName;
    uint16_t column = 0;
    std::unique_ptr<CCondition> condition;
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

    // Brings the list's stored definitions in line with its columns: each
    // formula column takes the pending condition of its column and formula;
    // pending conditions and definitions of the list whose column is gone or
    // no longer a formula column are dropped. Writes the file when save is
    // set and a file is named.
    void SyncWithList(const std::string& listName, const std::vector<SIndiSortListColumn>& columns,
                      std::vector<PendingColumnCondition>& pending, bool save);
    // The file SyncWithList writes.
    void SetFilePath(std::string path) { m_strFilePath = std::move(path); }

    CIndiSortData* GetEntry(int index) const { return GetAtAs<CIndiSortData>(index); }

private:
    const CFormulaTree* m_pTree = nullptr;
    std::string m_strFilePath;
};
