#pragma once
// "参数优化" (template 253): which parameters of the test's formula an
// optimisation varies, each one's minimum, maximum and step, and the
// number of runs they make. OK refuses more than 50000 runs, more than
// four parameters and a checked range without a positive step or with its
// maximum below its minimum, and otherwise writes the marks and ranges
// into the model; Cancel leaves them as they were (the run count keeps the
// last count shown).

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/paramgrid/DBCParamGrid.h"
#include "tradesystest/TradeOptRanges.h"
#include "tradesystest/TradeRecords.h"

#include <string>
#include <vector>

class CTradeSysBaseModel;

class CParamOptDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 253;
    enum : UINT { IDC_RUNS = 1066, IDC_GRID = 1239 };
    explicit CParamOptDlg(CWnd* parent = nullptr);

    // The model edited (kept by the opener until the dialog ends).
    void SetModel(CTradeSysBaseModel* model) { m_pModel = model; }
    BOOL OnInitDialog() override;
    void OnOK() override;

    // load: the grid from the model; else the model from the grid.
    void TransferParams(bool load);
    // Counts the runs of the checked rows into 1066 and the model.
    void UpdateRunCount();
    // save: the grid into the model (false without a formula); else the grid from the model.
    bool SyncWithModel(bool save);
    // A click in a row's check box: its range cells follow the check.
    void OnGridClick(int row, int col);

    void SetCellText(int row, int col, const std::string& text);
    std::string GetCellText(int row, int col) const;
    void SetRowEditable(int row, bool editable);
    // The check box of a parameter row, as a click leaves it.
    void SetRowChecked(int row, bool checked);
    bool RowChecked(int row) const;

    CDBCParamGrid& Grid() { return m_grid; }
    int RunCount() const { return m_nRunCount; }
    int MarkedCount() const { return m_nMarked; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::vector<STradeRangeRow> Rows() const;

    std::string m_strRunCount = "1";
    int m_nRunCount = 1;
    int m_bOptimise = 0;
    int m_nMarked = 0;
    CDBCParamGrid m_grid;
    std::string m_strNames[kTradeParamCount];
    std::string m_strValues[kTradeParamCount * 4];
    CTradeSysBaseModel* m_pModel = nullptr;
};

// Opens the dialog on the model; true after OK.
bool EditOptimiseSettings(CTradeSysBaseModel& model, CWnd* parent);
