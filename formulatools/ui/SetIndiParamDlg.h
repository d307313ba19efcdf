#pragma once
// "调整指标参数" (dialog 335): the parameter editor over one indicator's
// values, changing the chart live while it is open. "设为缺省参数" makes the
// values the formula's defaults, "恢复缺省参数" brings the defaults back
// (and to the chart). OK needs every box to hold a number.
//
// The formula is held by name and looked up when a button changes it, so a
// formula deleted meanwhile is left alone.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "formulatools/FormulaHandle.h"
#include "formulatools/ui/ParamEditDlg.h"

#include <functional>

class CFormulaObject;
class CFormulaTree;

enum : UINT {
    IDD_SET_INDI_PARAM = 335,
    IDC_SETPARAM_PLACE = 1066,
    IDC_SETPARAM_MAKE_DEFAULT = 1006,
    IDC_SETPARAM_RESTORE_DEFAULT = 1007,
};

class CSetIndiParamDlg : public CQVBaseDialog {
public:
    // apply: where the values go live (the chart); empty: nowhere.
    explicit CSetIndiParamDlg(CWnd* parent = nullptr, std::function<void(const float*)> apply = {});

    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    void SetFormula(const CFormulaObject* formula);
    void SetParamValues(const float* values, int count);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CParamEditDlg& Editor() { return m_editor; }
    const float* Values() const { return m_editor.m_fValues; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CFormulaTree* Tree() const;
    void MakeDefault();
    void RestoreDefault();

    CQVButton m_btnOK, m_btnCancel, m_btnMakeDefault, m_btnRestoreDefault;
    CParamEditDlg m_editor;
    SFormulaHandle m_formula;
    const CFormulaObject* m_pFormulaAtStart = nullptr;
    float m_fInitial[kParamGuideMaxParams] = {};
    int m_nInitial = 0;
    float m_fDefaults[kParamGuideMaxParams] = {};
    int m_nDefaults = 0;
    std::function<void(const float*)> m_apply;
    CFormulaTree* m_pTree = nullptr;
};
