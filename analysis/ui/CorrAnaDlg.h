#pragma once
// "相关性分析" (template 377): the correlation analysis before the user. Tab
// "相关计算" runs formula columns with a base security as the main series
// and every range security as DATA2; tab "交叉分析" one formula over every
// pair of the range. "计算" runs the analysis on the worker threads
// (CorrAnaCalc.h) and, while it runs, stops it; the cells computed so far
// stay, yet only a finished run saves tables. Closing the window stops the
// worker first.

#include "controls/dialogs/QVThreadDlg.h"
#include "controls/ui/CycleComboBox.h"

#include <memory>
#include <string>
#include <vector>

class CCorrAnaObj;
class CCorrAnaListModel;
class CSecurities;
class QDateEdit;
class QProgressBar;
class QTabBar;
class QTimer;
class QTreeView;

inline constexpr UINT WM_CORR_ANA_DONE = 0x46A;

class CCorrAnaDlg : public CQVThreadDlg {
public:
    static constexpr UINT IDD = 377;
    enum : UINT {
        IDC_TAB = 1294, IDC_PERIOD = 1132, IDC_EXRIGHTS = 1082, IDC_USE_DATE = 1083, IDC_DATE = 1278,
        IDC_SORT = 1006, IDC_SAVE = 1007, IDC_OPTIMISE = 1008, IDC_ADD_COLUMN = 1009, IDC_BASE = 1010,
        IDC_RANGE = 1011, IDC_CALC = 1012, IDC_COPY = 1013, IDC_LIST = 1317, IDC_PROGRESS = 1216,
    };
    enum : UINT { ID_ADD_COLUMN = 23111, ID_EDIT_COLUMN = 23112, ID_DELETE_COLUMN = 23113 };
    static constexpr size_t kCrossLimit = 500;

    explicit CCorrAnaDlg(CWnd* parent = nullptr);
    ~CCorrAnaDlg() override;

    BOOL EnsureCreated();
    void SetObject(CCorrAnaObj* object) { m_pObject = object; }
    // The security the window opens with, used once, when it is made.
    void SetOpeningSecurity(CSecurities* security) { m_pOpening = security; }

    BOOL OnInitDialog() override;

    // The two tabs: mode 0 "相关计算", 1 "交叉分析".
    void SelectMode(int mode);
    void Compute();
    void ChooseBase();
    void ChooseRange();
    // "新增栏目" (a column before insertAt, -1 at the end) or, in mode 1, the cross formula.
    void AddColumn();
    void EditColumn(int listColumn);
    void DeleteColumn(int listColumn);
    void SaveTables();
    void OpenSort();
    void Copy();
    // A header click: the direction flips on each.
    void SortByColumn(int listColumn);
    // The right button over list column c: menu 382 in mode 0.
    void ShowColumnMenu(int listColumn, const QPoint& global);

    bool IsComputing() const { return m_bComputing; }
    QTreeView* List() const { return m_pList; }
    CCorrAnaObj* Object() const { return m_pObject; }
    // The list's columns as the header shows them.
    std::vector<std::string> ColumnTitles() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    struct SRun; // what a run's worker owns

    void FillList();
    void UpdateTitle();
    void ReadControls();
    void SetComputingControls(bool computing);
    void EndCompute();
    void StopCompute();
    std::string FormulaNameOf(int column) const;

    CCorrAnaObj* m_pObject = nullptr;
    CSecurities* m_pOpening = nullptr;
    CCycleComboBox m_period;
    QTabBar* m_pTabs = nullptr;
    QDateEdit* m_pDate = nullptr;
    QTreeView* m_pList = nullptr;
    std::unique_ptr<CCorrAnaListModel> m_model;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;
    std::shared_ptr<SRun> m_pRun;
    bool m_bComputing = false;
    bool m_bSortAscending = false;
    bool m_bFilling = false;
};
