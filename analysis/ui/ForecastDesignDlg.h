#pragma once
// "预测分析设计" (template 346): the one design window of the program. The
// user sets the condition, the securities, the dates, the period and the
// length, runs the calculation on the window's worker (a copy of the design
// of the run's own; "停止" stops it), looks at the points and the heat map
// and saves the design under a name. The window always edits a design of
// its own: one opened from the forecast list is a copy of the saved one, so
// closing the list never leaves the window with a design that is gone.

#include "analysis/ForecastObj.h"
#include "controls/dialogs/QVThreadDlg.h"

#include <memory>
#include <string>

class CForecastDlg;
class CToolWindowSingletons;
class QComboBox;
class QDateEdit;
class QListWidget;
class QProgressBar;
class QTimer;
class QTreeWidget;

inline constexpr UINT WM_FORECAST_DONE = 0x46B;

class CForecastPreview;

class CForecastDesignDlg : public CQVThreadDlg {
public:
    static constexpr UINT IDD = 346;
    enum : UINT {
        IDC_SET = 1006, IDC_ADD = 1007, IDC_REMOVE = 1008, IDC_SAVE = 1009, IDC_CALC = 1010,
        IDC_SECURITIES = 1319, IDC_POINTS = 1317, IDC_MEDIAN = 1082, IDC_BAND = 1083, IDC_FREQUENT = 1084,
        IDC_LENGTH = 1180, IDC_CONDITION = 1276, IDC_STATUS = 1277, IDC_START = 1278, IDC_END = 1214,
        IDC_CHART = 1068, IDC_PROGRESS = 1216, IDC_PERIOD = 1132,
    };

    explicit CForecastDesignDlg(CWnd* parent = nullptr);
    ~CForecastDesignDlg() override;

    BOOL EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }
    // The design to edit next (a copy is taken; null: a new, empty one),
    // whether it is new, and the list that opened the window (may be null).
    void OpenDesign(const CForecastObj* design, bool isNew, CForecastDlg* owner);
    // The list goes: the window no longer reports to it.
    void ForgetOwner(const CForecastDlg* owner)
    {
        if (m_pOwner == owner)
            m_pOwner = nullptr;
    }

    // FALSE (with the message) when a value is refused.
    BOOL SyncDesign(BOOL toDesign);
    void UpdateStatus();
    void ShowLists();
    void FillSecurities();
    // "计算" / "停止".
    void Calculate();
    void AddSecurities();
    void RemoveSelected();
    void SetCondition();
    void Save();
    // Asks whether the result may go; true when it went (or there was none).
    bool ConfirmReset();
    void SelectPoint(int row);

    BOOL OnInitDialog() override;
    void OnCancel() override;

    CForecastObj& Design() { return *m_pDesign; }
    bool IsCalculating() const { return m_run != nullptr; }
    std::string StatusText() const;
    QTreeWidget* PointList() const { return m_pPoints; }
    QListWidget* SecurityList() const { return m_pSecurities; }
    QWidget* Chart() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    void EndRun();
    void UpdateRunControls(bool running);
    void ShowDesign();

    std::unique_ptr<CForecastObj> m_pDesign;
    std::shared_ptr<CForecastObj> m_run;
    CForecastDlg* m_pOwner = nullptr;
    bool m_bNew = true;
    QTreeWidget* m_pPoints = nullptr;
    QListWidget* m_pSecurities = nullptr;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QComboBox* m_pPeriod = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;
    CForecastPreview* m_pChart = nullptr;
};

// The program's forecast folder (User/forecast/), set at start-up.
void SetForecastFolder(const std::string& folder);
const std::string& ForecastFolder();
void RegisterForecastDesignToolWindow(CToolWindowSingletons& tools);
CForecastDesignDlg* FindForecastDesignDlg();
