#pragma once
// The correlation analysis: its settings (User/corrana/default.dat), the
// result of the last computation, and the correlation tables saved from it
// (User/corrana/<full code>.cor, one per base security). The computations
// themselves run on the workers (CorrAnaCalc.h) from a job this object
// makes; the window hands the finished cells back with TakeResult.

#include "analysis/CorrAnaCalc.h"
#include "foundation/objmodel/QVObject.h"
#include "screening/Condition.h"

#include <memory>
#include <string>
#include <vector>

class CFormulaTree;
class CSecurities;
class CSecuritiesList;

struct SCorrAnaTblEntry {
    CSecurities* security = nullptr;
    float value = 0;
};

class CCorrAnaTbl : public CQVArchiveObj {
public:
    CCorrAnaTbl(CSecurities* base, std::string folder, const CSecuritiesList* list);
    // The file of the base security; 0 without one, or when its full code
    // cannot name a file. Save also refuses a table without entries.
    int Load();
    int Save();
    // Removes the base security's file.
    void RemoveFile() const;
    std::string FilePath() const;

    void Serialize(CArchive& ar) override;
    uint32_t GetHeaderCount() const override { return uint32_t(m_entries.size()); }

    CSecurities* m_pBase = nullptr;
    std::vector<SCorrAnaTblEntry> m_entries;

private:
    std::string m_strFolder;
    const CSecuritiesList* m_pList;
};

struct SCorrAnaRow {
    CSecurities* security = nullptr;
    int cell = -1; // index of the row's first cell in the result; -1 for none
};

class CCorrAnaObj : public CQVArchiveObj {
public:
    // folder: the correlation folder (ending in '/' or not); list and tree:
    // where full codes and formula names are found (null: the program's).
    explicit CCorrAnaObj(std::string folder, const CSecuritiesList* list = nullptr, const CFormulaTree* tree = nullptr);
    ~CCorrAnaObj() override;

    int LoadSettings();
    int SaveSettings();
    int LoadTables();
    CCorrAnaTbl* FindTable(const CSecurities* security) const;
    void DeleteColumns();
    void SetRange(std::vector<CSecurities*> range);

    // The computation of the current mode, as a job for the workers: the
    // formulas found now, the range copied. The caller keeps the formula
    // tree unchanged while it runs.
    SCorrAnaJob MakeJob() const;
    // Takes the cells of a finished or stopped run of MakeJob's job.
    void TakeResult(int mode, std::vector<float> cells, bool finished);
    void BuildRows(int mode);
    // Only with a valid result: clear values sets the column's cells to no
    // value, else nothing shows until the next computation.
    void ClearColumn(int column, bool clearValues);
    // test 0: value > low, 1: value < low, 2: low <= value <= high. 1 when a
    // table with entries was saved; an empty one also removes the file.
    int SaveTable(CSecurities* security, int column, int test, float low, float high);
    // The cell of a row, no value for none.
    float Cell(const SCorrAnaRow& row, int column) const;
    int CellsPerRow() const;

    void Serialize(CArchive& ar) override;
    // Where the conditions' formulas are found (null: the program's tree).
    const CFormulaTree* FormulaTree() const { return m_pTree; }

    std::vector<SCorrAnaRow> m_rows;
    std::vector<CSecurities*> m_range;
    std::vector<std::unique_ptr<CCondition>> m_columns;
    std::vector<std::unique_ptr<CCorrAnaTbl>> m_tables;
    CSecurities* m_pBase = nullptr;
    CCondition m_cross;
    uint16_t m_wMode = 0;
    uint16_t m_wPeriod = 8;
    uint32_t m_dwExRights = 1;
    uint32_t m_dwComputed = 0;
    uint32_t m_dwSaved = 0;
    std::vector<float> m_result;
    uint32_t m_tmDate = 0;
    uint32_t m_bUseDate = 0;
    uint32_t m_bValid = 0;

private:
    const CSecuritiesList* List() const;
    std::string m_strFolder;
    const CSecuritiesList* m_pList;
    const CFormulaTree* m_pTree;
};
