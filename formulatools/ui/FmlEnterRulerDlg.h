#pragma once
// "指标买卖规则" (dialog 423): the buy and the sell rule of an indicator
// formula, each a row "line, operator, value [到 value 之间]" that is on or
// off. Values are typed numbers or, when the formula has more than one
// output line, another line picked from the list. Nothing of the formula
// changes until both rows pass their checks.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "formulatools/FmlEnterRule.h"

#include <string>

class CFormulaObject;
class QComboBox;

enum : UINT {
    IDD_FML_ENTER_RULER = 423,
    IDC_RULE_BUY_ON = 1082,
    IDC_RULE_SELL_ON = 1083,
    IDC_RULE_BUY_LINE = 1132,
    IDC_RULE_BUY_OP = 1133,
    IDC_RULE_BUY_VALUE1 = 1134,
    IDC_RULE_BUY_VALUE2 = 1135,
    IDC_RULE_SELL_LINE = 1136,
    IDC_RULE_SELL_OP = 1137,
    IDC_RULE_SELL_VALUE1 = 1138,
    IDC_RULE_SELL_VALUE2 = 1139,
    IDC_RULE_BUY_WORD = 1066,
    IDC_RULE_BUY_BETWEEN = 1067,
    IDC_RULE_SELL_WORD = 1068,
    IDC_RULE_SELL_BETWEEN = 1069,
};

class CFmlEnterRulerDlg : public CQVBaseDialog {
public:
    explicit CFmlEnterRulerDlg(CWnd* parent = nullptr);

    // Before DoModal: the indicator whose rules are edited (not owned).
    void SetFormula(CFormulaObject* formula);

    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnBuyOperatorChanged() { UpdateRow(0); }
    void OnSellOperatorChanged() { UpdateRow(1); }

    QComboBox* Combo(UINT id) const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct RowIds {
        UINT on, line, op, value1, word, value2, between;
    };
    static const RowIds kRows[2];
    void UpdateRow(int row);
    SFmlRuleRow ReadRow(int row) const;
    void FillRow(int row, const CFmlEnterRule* rule);

    CQVButton m_btnOK;
    CQVButton m_btnCancel;
    CFormulaObject* m_pFormula = nullptr;
    std::string m_strTyped[2][2];
    bool m_bOn[2] = {false, false};
};
