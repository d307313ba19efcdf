#pragma once
// The transfer condition of a pool (dialog 385, "指标条件"): on the first tab
// a formula of the pool's own typed in (page 386, compiled on its own
// compiler when OK is pressed), on the second a screening condition chosen
// from the formula tree (page 110); the transfer options under them. The
// condition changes only on an OK that passes the page's check.

#include "controls/ui/CycleComboBox.h"
#include "controls/ui/StackedDialog.h"
#include "screening/ComposeCondition.h"

#include <memory>
#include <string>

class CFormulaEditCtrl;
class CFormulaObject;
class CScreenFmlDlg;
class CSecuPoolCondObj;
class QLineEdit;
class QTabBar;

// The own formula's page: its period, its source and "插入函数".
class CPoolSelfCondDlg : public CStackedPage {
public:
    static constexpr UINT IDD = 386;
    static constexpr UINT IDC_PERIOD = 1132, IDC_INSERT = 1006, IDC_EDIT_AREA = 1066;

    explicit CPoolSelfCondDlg(CWnd* parent = nullptr);
    ~CPoolSelfCondDlg() override;

    BOOL OnInitDialog() override;
    // The formula shown: a copy of the given one, its periods, the period chosen.
    void ShowFormula(const CFormulaObject* formula, uint16_t period);
    // The source typed becomes the formula's and is compiled: 1 when it
    // compiles; else the message is shown and 0.
    int Check();
    void InsertFunction();

    CFormulaEditCtrl* Editor() const { return m_pEditor; }
    CFormulaObject* Formula() const { return m_pFormula.get(); }
    uint16_t SelectedPeriod() { return m_period.GetSelectedCycle(); }
    CCycleComboBox& PeriodCombo() { return m_period; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::string m_strText;
    std::unique_ptr<CFormulaObject> m_pFormula;
    CFormulaEditCtrl* m_pEditor = nullptr; // a child of the page
    CCycleComboBox m_period;
};

class CSecPoolSetCondDlg : public CStackedDialog {
public:
    static constexpr UINT IDD = 385;
    static constexpr UINT IDC_TABS = 1294, IDC_PAGE_HOLDER = 1307;
    static constexpr UINT IDC_KEEP = 1082, IDC_CLEAR = 1083, IDC_CONSTITUENTS = 1084;
    static constexpr UINT IDC_SATISFYING = 1053, IDC_SORTED = 1054, IDC_FIRST = 1055, IDC_LAST = 1056, IDC_COUNT = 1180;

    CSecPoolSetCondDlg(CSecuPoolCondObj* object, CWnd* parent = nullptr);
    ~CSecPoolSetCondDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // Tab 0 the own formula, 1 the screening condition.
    void ShowTab(int tab);
    int CurrentTab() const { return m_nTab; }
    QTabBar* Tabs() const { return m_pTabs; }
    CPoolSelfCondDlg* SelfPage() const { return m_pSelfPage; }
    CScreenFmlDlg* FormulaPage() const { return m_pFormulaPage; }
    // The count's edit: the pages' parameter edits carry its id too.
    QLineEdit* CountEdit() const { return m_pCount; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CStackedPage* CreatePage(UINT templateId) override;
    BOOL OnPageChanged(UINT templateId, BOOL active) override;

private:
    // 1055, 1056 and 1180 only for a sort.
    void UpdateEnabling();

    CSecuPoolCondObj* m_pObject;
    int m_flags[3] = {};
    int m_nMode = 0, m_nEnd = 0, m_nCount = 10;
    int m_nTab = 0;
    CComposeCondition m_compose; // what page 110 shows and reads into
    QTabBar* m_pTabs = nullptr;
    QLineEdit* m_pCount = nullptr;
    CPoolSelfCondDlg* m_pSelfPage = nullptr;    // owned by the page entries
    CScreenFmlDlg* m_pFormulaPage = nullptr;    // owned by the page entries
};
