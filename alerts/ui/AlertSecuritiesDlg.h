#pragma once
// The alert monitor "预警" (dialog 249): the frame's modeless tool window,
// made hidden at start-up and shown by "预警系统". It lists the conditions
// (ticked unless disabled) and the alerts that fired, switches monitoring on
// and off through the pass scheduler, and is where conditions are added,
// changed and deleted. Condition changes made while a pass runs wait for the
// pass (the scheduler parks them); the alerts are deleted at once, as the
// pass never touches them.

#include "alerts/AlertYield.h"
#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAlertCondition;
class CAlertResultListCtrl;
class CAlertScheduler;
class CAlertSys;
class CFormulaTree;
class CSecBlock;
class CSecurities;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct SAlertPassReport;

// What the monitor needs of the program; any member may be empty.
struct SAlertMonitorServices {
    CAlertSys* alerts = nullptr;
    CAlertScheduler* scheduler = nullptr;
    CFormulaTree* formulas = nullptr;
    std::function<std::vector<CSecBlock*>()> blocks;         // the block manager's blocks, in its order
    std::function<CSecBlock*(const std::string&)> findBlock;
    std::function<bool()> clearBlocksOnStart;                 // setting 77 "启动预警先清空"
    std::function<void(CSecurities*)> showInChart;
    std::function<CSecBlock*(CWnd* owner)> chooseBlock;       // the block manager as a picker
    std::function<uint32_t()> now;                            // seconds since 1970; empty: the clock
    AlertDayBarLoader loadDayBars;                            // for the yield analysis
};

class CAlertSecuritiesDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 249;
    static constexpr UINT IDC_TOGGLE = 1148, IDC_EDIT = 1153, IDC_HIDE = 1152, IDC_DELETE = 1166,
                          IDC_DELETE_RESULTS = 1267, IDC_COPY = 1150, IDC_CLOSE = 1149, IDC_NEW = 1175,
                          IDC_ANALYSE = 1151, IDC_RESULTS = 1318, IDC_CONDITIONS = 1317, IDC_STATUS = 1237,
                          IDC_UNINTERRUPTED = 1083;
    // The result list's menu (420).
    static constexpr UINT ID_DELETE_RECORDS = 23220, ID_CLEAR_LIST = 23221, ID_ADD_TO_BLOCK = 23222,
                          ID_SHOW_CHART = 23223, ID_COPY_DATA = 23224;

    explicit CAlertSecuritiesDlg(SAlertMonitorServices services, CWnd* parent = nullptr);
    ~CAlertSecuritiesDlg() override;

    // TRUE when the window exists; else makes it (hidden).
    BOOL EnsureWindow();
    // Button 1148: monitoring on or off.
    void ToggleMonitoring();
    bool IsMonitoring() const;

    // The commands, as the buttons and the menu run them.
    void NewCondition();
    void EditCondition();
    void DeleteCondition();
    void DeleteSelectedResults();
    void ClearResults();
    void AddResultsToBlock();
    void ShowResultInChart();
    void CopyResults();
    void Analyse();
    void ToggleConditionArea();
    // The popup menu 420 at the point (screen coordinates).
    void ShowResultMenu(CPoint screenPoint);

    // Both lists again from the alert system (and what waits for the pass).
    void RefillConditions();
    void RefillResults();

    QTreeWidget* ConditionList() const { return m_pConditions; }
    CAlertResultListCtrl* ResultList() const { return m_pResults; }
    // The pass has come to the condition (null: it is over): its row shows
    // the checking picture, the others the idle one.
    void SetCheckingCondition(const CAlertCondition* condition);
    const CAlertCondition* CheckingCondition() const { return m_pChecking; }
    // The condition of a row of the condition list (a waiting addition too).
    CAlertCondition* ConditionAt(int row) const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    void OnPassDone(const SAlertPassReport& report, int added);
    void OnConditionTicked(QTreeWidgetItem* item);
    void FillConditionRow(QTreeWidgetItem* item, const CAlertCondition& condition) const;
    void UpdateCaption();
    void UpdateStatus();
    uint32_t Now() const;
    CAlertCondition* SelectedCondition() const;

    SAlertMonitorServices m_services;
    QTreeWidget* m_pConditions = nullptr;
    CAlertResultListCtrl* m_pResults = nullptr;
    std::vector<CAlertCondition*> m_listed; // the condition list's rows
    bool m_bConditionsHidden = false;
    bool m_bFilling = false;
    const CAlertCondition* m_pChecking = nullptr; // compared only, never read
};
