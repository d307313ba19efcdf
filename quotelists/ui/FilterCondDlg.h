#pragma once
// The filter condition dialog ("过滤条件", dialog 320): a comparison (等于,
// 大于, 小于, 介于) with its values for the column's field or formula, and
// "修改" to pick another field from the field menu or another formula. The
// grid's header menu opens it on the column under the menu; no list filters
// by it, so what it collects is not read.

#include "controls/dialogs/QVBaseDialog.h"

class CQVReportGridCtrl;

class CFilterCondDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 320;
    static constexpr UINT IDC_MODIFY = 1006, IDC_EQUAL = 1054, IDC_ABOVE = 1055, IDC_BELOW = 1056,
                          IDC_BETWEEN = 1057, IDC_FIRST_EDIT = 1180, IDC_LAST_EDIT = 1185, IDC_FIELD_LABEL = 1066;
    explicit CFilterCondDlg(CWnd* parent = nullptr);

    // The column's field (its formula when it is a formula column).
    void SetColumn(CQVReportGridCtrl* grid, int column);
    // "修改": the formula picker in formula mode, else the field menu under the button.
    void OnModify();

    BOOL m_bFormulaMode = FALSE;
    int m_nFieldId = -1;
    CQVReportGridCtrl* m_pGrid = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
