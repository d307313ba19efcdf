#pragma once
// "定位分析" (template 358): the one locate analysis of the program, its
// security range or located points in the list, its three charts, and the
// buttons that open, save and run it. A run works on a copy of the
// definition on the window's worker; the window takes the finished copy
// when the worker posts its end, and draws it without changing it.

#include "controls/dialogs/QVThreadDlg.h"

#include <memory>
#include <string>

class CLocateAnaObj;
class CLocateChartView;
class QProgressBar;
class QTimer;
class QTreeWidget;

class CLocateAnaDLg : public CQVThreadDlg {
public:
    static constexpr UINT IDD = 358;
    static constexpr UINT IDC_CONDITION = 1006, IDC_ADD_INDICATOR = 1007, IDC_ADD_CONDITION = 1008, IDC_REVERSE = 1009,
                          IDC_OPEN = 1010, IDC_SAVE = 1011, IDC_CALCULATE = 1012, IDC_PROGRESS = 1215, IDC_LIST = 1317,
                          IDC_SUMMARY = 1276, IDC_CHARTS = 1066;
    static constexpr UINT kCmdMeanLine = 23067, kCmdBandLines = 23068, kCmdModeLine = 23069;

    explicit CLocateAnaDLg(CLocateAnaObj& obj, CWnd* parent = nullptr);
    ~CLocateAnaDLg() override;

    BOOL EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

    // 计算 / 停止计算.
    void Calculate();
    bool IsCalculating() const { return m_run != nullptr; }
    // The list: securities before a completed run, located points after.
    QTreeWidget* List() const { return m_pList; }
    CLocateChartView* Charts() const { return m_pCharts; }
    std::string SummaryText() const;
    // After a definition was loaded: no results, the securities listed.
    void ResetResults();
    // A list row chosen after a run: its point's curves drawn.
    void SelectPoint(int row);
    // The definition changed: default.dat is written now (and again when
    // the window goes, if that failed).
    void SetDirty();
    bool IsDirty() const { return m_bDirty; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void EditDefinition();
    void PickStatistic(bool indicator);
    void Open();
    void Save();
    void EndRun();
    void FillList();
    void ShowDefinition();
    void UpdateButtons();
    void ShowContextMenu(const QPoint& at);

    CLocateAnaObj& m_obj;
    std::shared_ptr<CLocateAnaObj> m_run;                // the run under way
    std::shared_ptr<const CLocateAnaObj> m_shown;        // the run drawn
    QTreeWidget* m_pList = nullptr;
    CLocateChartView* m_pCharts = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;
    bool m_bDirty = false;
};

// The frame's 23063 "定位分析(&O)" makes and shows the window.
class CToolWindowSingletons;
void InstallLocateAnaToolWindow(CToolWindowSingletons& tools);
CLocateAnaDLg* FindLocateAnaDlg();
