#pragma once
// "市场定义" (dialog 353): one market definition's fields, its trading hours
// and, in a grid of 19 rows, its kind blocks. Edits go to a working copy; the
// target is changed only when OK passes every check.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/grid/GridCtrl.h"
#include "securities/MarketDefinitionRules.h"
#include "securities/MarketObj.h"

#include <memory>

class CMarketGroup;

// One left press edits the cell, as a double click does in other grids.
class CMarketEditGridCtrl : public CGridCtrl {
public:
    ~CMarketEditGridCtrl() override = default;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override { CGridCtrl::OnLButtonDblClk(flags, point); }
};

class CMarketEditDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 353;
    static constexpr UINT IDC_CODE = 1180, IDC_NAME = 1181, IDC_ORDER = 1182, IDC_SHORT_NAME = 1183,
                          IDC_INDEX_CODE = 1184, IDC_LEVELS = 1185, IDC_TIME_ZONE = 1186, IDC_CODE_LENGTH = 1187,
                          IDC_NAME_LENGTH = 1188, IDC_24_HOUR = 1082, IDC_SPLIT_ON_HOUR = 1083, IDC_BLOCKED = 1190,
                          IDC_GRID = 1293, IDC_TRADING_HOURS = 1006, IDC_DATA_PATH = 1007;
    static constexpr int kKindRows = 19;

    CMarketEditDlg(CMarketGroup& group, CWnd* parent = nullptr);
    ~CMarketEditDlg() override;

    void SetMarket(CMarketObj* target, bool isNew);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSetTradingHours();
    // After a cell of the row was edited: its number shown or emptied.
    void OnGridEndEdit(int row);

    void InitGrid();
    void ShowKindRow(const CMarketBlockObj& block);
    bool ReadKindRow(int row, CMarketBlockObj& block) const;
    // 1 valid, 0 a fault (focus on its cell), -1 an empty row.
    int ValidateKindRow(int row, bool withMessages);
    // Controls from the working copy, or with save the checks and the copy back.
    bool TransferMarket(bool save);

    CMarketEditGridCtrl& Grid() { return m_grid; }
    CMarketObj& WorkingCopy() { return *m_work; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    SKindRowCells RowCells(int row) const;
    std::vector<std::string> KindChoices() const;

    CMarketGroup& m_group;
    CMarketObj* m_pTarget = nullptr; // borrowed
    bool m_bNew = false;
    std::unique_ptr<CMarketObj> m_work;
    CMarketEditGridCtrl m_grid;
};
