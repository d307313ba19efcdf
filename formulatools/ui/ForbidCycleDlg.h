#pragma once
// "公式禁用分析周期设置" (dialog 289): the periods a formula may not run on
// and its default period. Box i (control 1082 + i) stands for the period
// i + 1. The formula's mask has 16 bits, one per period 1 to 15, so the box
// of the period 16 (多日线) is there but hidden: a tick on it could not be
// kept. OK writes the mask and the default period into the formula given;
// Cancel changes nothing.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "controls/ui/CycleComboBox.h"

class CFormulaObject;

enum : UINT {
    IDD_FORBID_CYCLE = 289,
    IDC_FORBID_FIRST_BOX = 1082,
    IDC_FORBID_DEFAULT = 1132,
};

class CForbidCycleDlg : public CQVBaseDialog {
public:
    explicit CForbidCycleDlg(CWnd* parent = nullptr);

    // Before DoModal; not owned.
    void SetFormula(CFormulaObject* formula) { m_pFormula = formula; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    CCycleComboBox& DefaultCombo() { return m_cycle; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    CCycleComboBox m_cycle;
    CQVButton m_btnOK;
    CQVButton m_btnCancel;
    CFormulaObject* m_pFormula = nullptr;
};
