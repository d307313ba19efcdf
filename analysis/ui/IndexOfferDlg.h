#pragma once
// "指数贡献" (template 364): for the index of the market of each tab, how
// many index points each member contributes, with its previous close, the
// shares taking part, its weight and its rank (total-share weighting, as
// the window always computes). A header click sorts, descending first.
// "成分股计算方法设定" (template 363): the weighting the panel region uses
// ("ZsgxSetup").

#include "acquisition/CustomIndex.h"
#include "analysis/IndexOfferRows.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "controls/dialogs/QVModelessDlg.h"

#include <vector>

class CSecMarket;
class CToolWindowSingletons;
class QTabBar;
class QTreeWidget;

class CIndexOfferDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 364;
    enum : UINT { IDC_LIST = 1317, IDC_TABS = 1294, IDC_SET = 1006, IDC_REFRESH = 1007 };

    explicit CIndexOfferDlg(CWnd* parent = nullptr);
    BOOL EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

    BOOL OnInitDialog() override;
    // The OK button is "导出": the list to the clipboard, the window stays.
    void OnOK() override;
    void Calculate();
    void OnColumnClick(int column);
    void SelectMarket(int tab);

    const std::vector<SIndexOfferRow>& Rows() const { return m_rows; }
    CSecMarket* CurrentMarket() const { return m_pMarket; }
    QTreeWidget* List() const { return m_pList; }
    QTabBar* Tabs() const { return m_pTabs; }
    std::string ListText() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void FillList();

    CCustomIndex m_index;
    std::vector<SIndexOfferRow> m_rows;
    CSecMarket* m_pMarket = nullptr;
    bool m_bAscendingNext = false;
    QTreeWidget* m_pList = nullptr;
    QTabBar* m_pTabs = nullptr;
};

class CIndexOfferSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 363;
    enum : UINT { IDC_EQUAL = 1082, IDC_SKIP_SUSPENDED = 1083, IDC_TOTAL = 1053, IDC_FLOAT = 1054, IDC_VALUE = 1055,
                  IDC_SAME = 1056 };

    explicit CIndexOfferSetDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // With no weight selected the dialog stays open.
    void OnOK() override;
    // -1 when no radio is checked.
    int WeightKind() const;
};

void RegisterIndexOfferToolWindow(CToolWindowSingletons& tools);
CIndexOfferDlg* FindIndexOfferDlg();
// Makes the window when needed and shows it restored.
bool ShowIndexOfferWindow();
