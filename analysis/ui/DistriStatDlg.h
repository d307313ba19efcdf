#pragma once
// "指标横向分布" (template 336): how one indicator line is spread over the
// securities of a block on one date. The line's series of every member are
// computed on the window's worker (through the extended-data calculator) on
// a definition of the run's own; a date step, the missing-data mode or the
// bucket count only recomputes the statistics from the kept series. One
// window in the program, kept by the frame's tool windows.

#include "analysis/DistriStatData.h"
#include "chartwindows/ChartOptionObj.h"
#include "controls/dialogs/QVThreadDlg.h"
#include "screening/Condition.h"

#include <memory>
#include <string>
#include <vector>

class CDistriChartView;
class CDistriListModel;
class CToolWindowSingletons;
class IExtDataCalculator;
class QComboBox;
class QDateEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;

inline constexpr UINT WM_DISTRI_STAT_DONE = 0x46A;

struct DistriListEntry {
    CSecurities* security = nullptr;
    float value = 0;
    uint32_t reserved = 0;
};

class CDistriStatDlg : public CQVThreadDlg {
public:
    static constexpr UINT IDD = 336;
    enum : UINT {
        IDC_DATE = 1278, IDC_PICK = 1006, IDC_REFRESH = 1008, IDC_RANGE = 1132, IDC_TO_BLOCK = 1007, IDC_COPY = 1009,
        IDC_SKIP = 1053, IDC_PREVIOUS = 1054, IDC_LIST = 1317, IDC_CHART = 1066, IDC_BACK = 1010, IDC_FORWARD = 1011,
        IDC_PLAY = 1082, IDC_PROGRESS = 1216,
    };
    static constexpr UINT_PTR kPlayTimer = 100;

    explicit CDistriStatDlg(CWnd* parent = nullptr);
    ~CDistriStatDlg() override;

    BOOL EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }
    // What the opener sets before the window shows (Calculate follows).
    void SetIndicator(const CCondition& indicator) { m_indicator = indicator; }
    void SetDate(uint32_t date);
    void SetBlockName(const std::string& name) { m_strBlock = name; }
    // The missing-data mode: 0 "跳过", 1 "取前一组数值".
    void SetMissingMode(int mode);

    // The series of the chosen block's members, on the worker; the
    // statistics follow when it ends. While a run goes, a call stops it.
    void Calculate();
    void UpdateStatistics();
    // The opener's fields into the controls, a run under way stopped, then Calculate.
    void Restart();
    // One trading day back (-1) or forward (+1); never past today.
    void StepDate(int direction);
    void TogglePlay();
    void PickIndicator();
    void EditChartOptions();
    void CopyList();
    void AddToBlock();
    void ShowRowInChart(int row);

    BOOL OnInitDialog() override;

    bool IsCalculating() const { return m_run != nullptr; }
    bool IsPlaying() const { return m_bPlaying; }
    uint32_t Date() const { return m_date; }
    const CDistriStatData& Data() const { return m_data; }
    const std::vector<DistriListEntry>& Rows() const { return m_rows; }
    // A list cell as shown: "%d" from 0, the name, the value.
    std::string CellText(int row, int column) const;
    QTreeView* List() const { return m_pList; }
    CDistriChartView* Chart() const { return m_pChart; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    struct SRun;
    void EndRun();
    void FillRanges();
    void ShowDateInPicker();
    void ReadControls();
    void UpdateButtons();

    CCondition m_indicator;
    CDistriStatData m_data;
    std::shared_ptr<SRun> m_run;
    std::vector<DistriListEntry> m_rows;
    std::string m_strBlock;
    uint32_t m_date = 0;
    int m_nMissingMode = 0;
    bool m_bPlaying = false;
    QDateEdit* m_pDate = nullptr;
    QComboBox* m_pRange = nullptr;
    QTreeView* m_pList = nullptr;
    CDistriListModel* m_pModel = nullptr;
    CDistriChartView* m_pChart = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;
};

// Where the window runs its formulas: the program's calculator (set at
// start-up; null leaves the window without series).
void SetDistriStatCalculator(IExtDataCalculator* calculator);
IExtDataCalculator* GetDistriStatCalculator();
// The frame's tool window of the distribution, and the opening of it.
void RegisterDistriStatToolWindow(CToolWindowSingletons& tools);
CDistriStatDlg* FindDistriStatDlg();
// Opens (making it when needed) the window for the indicator, the date and
// the block and shows it restored; false when the frame has no such window.
bool ShowDistriStat(const CCondition& indicator, uint32_t date, const std::string& blockName);
