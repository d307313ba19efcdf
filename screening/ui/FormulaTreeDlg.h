#pragma once
// The formula selection page: the formula tree, the parameter editor and the
// period, and the test of what is chosen (a line of an indicator against
// numbers or other lines, a trading system's signal, a finance or realtime
// quote field against numbers). What the user built is kept as a condition
// and, on AddConditionToGroup, as a one-group composite condition.
//
// The page remembers formulas and composite conditions by the tree's
// selection of the moment only; the condition and the result hold names
// (CCondition), so a formula or composite deleted while the page is open
// leaves nothing dangling.
//
// The page is the base of the screening formula page (template 110) and of
// the formula picker (template 103); it sits in a stacked dialog or stands
// as a dialog of its own.

#include "controls/ui/CycleComboBox.h"
#include "controls/ui/StackedDialog.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/ParamEditDlg.h"
#include "screening/ComposeCondition.h"
#include "screening/ConditionPageRules.h"

#include <memory>
#include <span>
#include <string>

class CFormulaObject;
class QBoxLayout;
class QComboBox;

class CFormulaTreeDlg : public CStackedPage {
public:
    enum : UINT {
        IDC_PLACEHOLDER = 1248,
        IDC_PERIOD_CAPTION = 1231,
        IDC_PERIOD = 1132,
        IDC_LINE_CAPTION = 1112,
        IDC_LINE = 1133,
        IDC_TEST_CAPTION = 1142,
        IDC_OPERATOR = 1134,
        IDC_VALUE1 = 1135,
        IDC_VALUE2 = 1136,
        IDC_BETWEEN = 1174,
        IDC_PAGE_OK = 1258,
        IDC_PAGE_CANCEL = 1259,
    };

    CFormulaTreeDlg(UINT templateId, CWnd* parent = nullptr);
    ~CFormulaTreeDlg() override;

    // A dialog made of this page adds its own controls to a copy of the
    // page's template: they stand before the page's OK and Cancel, which stay last.
    static void InsertBeforePageButtons(DialogTemplate& tmpl, std::span<const DialogControl> own);

    // Before the window exists: what the tree lists; the period controls
    // are offered except in modes 5, 9, 10 and 11.
    void SetTreeMode(uint16_t mode, uint32_t option = 0);
    // Page mode 8: the formula selected when the window opens.
    void PresetFormula(CFormulaObject* formula);
    // Shows an existing condition: its formula (or composite) selected, its
    // values, period and test in the controls.
    void SelectCondition(const CCondition* condition);
    // The result becomes a copy; a named composite is selected in the tree
    // when selectByName, otherwise its first condition is shown.
    void SetComposeCondition(const CComposeCondition* composite, bool selectByName);

    // Brings the controls in line with the tree's selection.
    virtual void UpdateItemControls();
    // The condition from the page; FALSE when nothing valid is chosen.
    BOOL ReadCondition();
    // ReadCondition, then the result: a copy of a chosen composite, or one
    // group holding the condition.
    BOOL AddConditionToGroup();
    BOOL ReadTest();
    // The selected formula with its parameters and output line into the
    // condition, without a test (the modes that run a formula's values).
    BOOL ReadFormulaLine();
    void ShowTest();
    void OnOperatorChanged();

    BOOL OnInitDialog() override;

    const CCondition& Condition() const { return *m_pCondition; }
    const CComposeCondition& Result() const { return *m_pResult; }
    CFormulaTreeCtrl& Tree() { return m_tree; }
    CParamEditDlg& ParamEditor() { return m_paramEdit; }
    CCycleComboBox& PeriodCombo() { return m_cycle; }
    QComboBox* Combo(UINT id) const;
    uint16_t PageMode() const { return m_wPageMode; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    // The tree told a selection change (after UpdateItemControls).
    virtual void OnTreeSelectionChanged() {}
    // The page's own OK and Cancel buttons (template 103).
    virtual void OnPageOK() { AddConditionToGroup(); }
    virtual void OnPageCancel() {}

    void ShowTestControls(bool show);
    void ShowPeriodControls(bool show);
    void FillLineTest(const CFormulaObject& formula);
    void FillSignalChoice(const CFormulaObject& formula);
    void FillFieldTest(bool finance);
    // The composite condition of the tree's selection, found in the store by
    // its name; null when none is selected or it is gone.
    const CComposeCondition* SelectedComposite() const;
    bool SelectCompositeByName(const std::string& name);
    // The first item of the kind (and text, when given) selected; false when none.
    bool SelectItemOfKind(FormulaTreeItemKind kind, const std::string& name = "");

    CFormulaTreeCtrl m_tree;
    CParamEditDlg m_paramEdit;
    CCycleComboBox m_cycle;
    std::string m_strLineCaption;
    std::string m_strBetween;
    std::string m_strValue1 = "100";
    std::string m_strValue2 = "1000";
    int m_nOperator = -1;
    uint16_t m_wPageMode = 0;
    std::unique_ptr<CCondition> m_pCondition;
    CConditionParam m_test;
    std::unique_ptr<CComposeCondition> m_pResult;
    CFormulaObject* m_pSource = nullptr; // the tree's selection at the last update
    uint32_t m_bPeriodControls = 1;
    uint32_t m_dwOption = 0;

private:
    void SetItemVisible(UINT id, bool visible);
    // Reads the value combos into the test choice.
    SConditionTestChoice ReadChoice() const;
    FormulaTreeItemKind m_wShownKind = FTI_NONE;
    QBoxLayout* m_pColumn = nullptr; // the right-hand column the editor joins
};

// The program's store of composite conditions that the page finds its
// composites in (tests give their own); null: the program's.
class CConditionTreeCtl;
void SetFormulaPageConditionStore(CConditionTreeCtl* store);
CConditionTreeCtl* FormulaPageConditionStore();
