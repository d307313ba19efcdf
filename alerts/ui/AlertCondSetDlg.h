#pragma once
// "预警条件设定" (dialog 250): a new alert condition or an existing one of
// kinds 1 to 6. The source comes from the formula tree in its alert mode
// (screening formulas, trading systems, composite conditions) or one of the
// three built-in items "价格预警", "幅度预警", "短线精灵预警"; the
// parameters are typed into the parameter editor. The dialog edits a copy
// (SAlertCondEdit) and writes it into a condition only when told to after OK.

#include "alerts/AlertCondEdit.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "controls/ui/CycleComboBox.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/ParamEditDlg.h"

#include <array>
#include <memory>
#include <vector>

class CAlertSys;
class CFormulaTree;
class CSecBlock;
class QComboBox;
class QLabel;
class QListWidget;

class CAlertCondSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 250;
    static constexpr UINT IDC_NAME = 1154, IDC_TREE = 1252, IDC_USAGE = 1289, IDC_PERIOD_LABEL = 1075,
                          IDC_PERIOD = 1155, IDC_SPRITE = 1164, IDC_ADD = 1176, IDC_REMOVE = 1166,
                          IDC_SECURITIES = 1318, IDC_MONITOR_BLOCK = 1160, IDC_MONITOR_BLOCKS = 1156,
                          IDC_SOUND = 1158, IDC_POPUP = 1159, IDC_KEEP = 1157, IDC_SELL_T0 = 1161,
                          IDC_SOUND_FILE = 1162, IDC_BROWSE = 1163, IDC_TO_BLOCK = 1084, IDC_OUTPUT_BLOCKS = 1132,
                          IDC_TICKER = 1085, IDC_PARAMS = 1248, IDC_DESCRIPTION = 1249;

    CAlertCondSetDlg(CWnd* parent, bool newCondition);
    ~CAlertCondSetDlg() override;

    // What the dialog checks against and offers: the alert system (names),
    // the formula tree shown (null: the program's) and the blocks of the
    // block combos, in the block manager's order.
    void SetAlertSys(const CAlertSys* alerts) { m_pAlerts = alerts; }
    void SetFormulaTree(CFormulaTree* tree) { m_pFormulaTree = tree; }
    void SetBlocks(std::vector<CSecBlock*> blocks) { m_blocks = std::move(blocks); }

    void LoadCondition(CAlertCondition* condition);
    // After IDOK: the dialog's values into the loaded condition, or into
    // another (the monitor's copy while a pass runs).
    void ApplyToCondition();
    void ApplyToCondition(CAlertCondition& target) const;

    const SAlertCondEdit& Edit() const { return m_edit; }
    CFormulaTreeCtrl& Tree() { return m_tree; }
    QListWidget* SecurityList() const { return m_pSecurities; }
    // The built-in items of the tree, by kind (1, 2, 6).
    HTREEITEM BuiltinItem(uint16_t kind) const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void MakePseudoFormulas();
    CFormulaObject* PseudoFormulaOf(uint16_t kind) const;
    void OnTreeSelection();
    // The source of the condition: its kind, formula (or pseudo formula)
    // and name; with proposeName the name field takes the name it proposes.
    void ChooseSource(uint16_t kind, const CFormulaObject* formula, const std::string& sourceName, bool proposeName);
    void ShowSource(const CFormulaObject* formula, bool ownValues);
    void ShowPeriodOrSprite();
    void AddSecurities();
    void RemoveSecurities();
    void ListSecurities();
    void OnMonitorBlockCheck();
    void TakeMonitoredBlock();
    void BrowseSound();
    void ReadControls();
    CSecBlock* ComboBlock(QComboBox* combo) const;
    void FillBlockCombo(QComboBox* combo, const CSecBlock* selected);

    bool m_bNew;
    CAlertCondition* m_pCondition = nullptr;
    const CAlertSys* m_pAlerts = nullptr;
    CFormulaTree* m_pFormulaTree = nullptr;
    std::vector<CSecBlock*> m_blocks;
    SAlertCondEdit m_edit;
    std::array<std::unique_ptr<CFormulaObject>, 3> m_pseudo; // price, rise, sprite
    std::array<HTREEITEM, 3> m_builtinItems{};
    const CFormulaObject* m_pShownFormula = nullptr;
    int m_nLastRemoved = 0;
    HTREEITEM m_hShownAtOpen = nullptr;

    CFormulaTreeCtrl m_tree;
    CParamEditDlg m_params;
    CCycleComboBox m_period;
    QComboBox* m_pSprite = nullptr;
    QComboBox* m_pMonitorBlocks = nullptr;
    QComboBox* m_pOutputBlocks = nullptr;
    QListWidget* m_pSecurities = nullptr;
    QLabel* m_pDescription = nullptr;
};
