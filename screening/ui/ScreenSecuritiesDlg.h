#pragma once
// The "条件选股" tool window (template 102): a condition picked on the
// screening formula page, or several collected into a temporary composite,
// is run over the candidate securities on a worker; the hits replace the
// members of the target block and the block's previous members go to
// "上次选股". From here the user also starts the signal success-rate test.
//
// Every run has an id that its completion message carries; a message of
// any other run changes nothing. A run still going is stopped and waited
// for before anything else happens to it (the user's Yes to
// "选股正在进行中，是否中止?", closing the window), so no two runs overlap
// and an old run's end never ends a new one.
//
// The window keeps the names of the target and range blocks and finds the
// blocks again when it needs them; blocks deleted meanwhile are not found.

#include "controls/ui/StackedDialog.h"
#include "screening/ComposeCondition.h"
#include "screening/ScreeningWorker.h"
#include "screening/SecurityVectors.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CPerformScreenFml;
class CScreenFmlDlg;
class CSecBlock;
class QDateEdit;
class QListWidget;
class QProgressBar;
class QTabBar;
class QTimer;

inline constexpr UINT WM_SCREEN_DONE = 0x467;

class CScreenSecuritiesDlg : public CStackedDialog {
public:
    static constexpr UINT IDD = 102;
    enum : UINT {
        IDC_PAGE_HOLDER = 1307, IDC_TABS = 1294, IDC_CONDITIONS = 1317, IDC_START = 1235, IDC_END = 1236,
        IDC_CHANGE_RANGE = 1234, IDC_SAVE = 1028, IDC_DELETE = 1167, IDC_ADD = 1264, IDC_PROGRESS = 1216,
        IDC_TO_BLOCK = 1230, IDC_SUCCESS_RATE = 1229, IDC_FORECAST = 1145, IDC_RUN = 1263, IDC_EXIT = 1029,
        IDC_ADVANCED = 1004, IDC_AND = 1232, IDC_OR = 1233, IDC_QUOTE_LIST_RANGE = 1082, IDC_PERIOD_MODE = 1083,
        IDC_RANGE_TEXT = 1144, IDC_SUSPENDED = 1084, IDC_REFRESH = 1085, IDC_STATUS = 1237, IDC_LOWER = 1300,
    };

    explicit CScreenSecuritiesDlg(CWnd* parent = nullptr);
    ~CScreenSecuritiesDlg() override;

    // Makes the modeless window when there is none.
    BOOL EnsureCreated();

    void SetComposeCondition(const CComposeCondition* composite);
    void LoadComposeCondition(const CComposeCondition* composite);
    void SetFormula(const CFormulaObject* formula);

    BOOL OnInitDialog() override;
    void StartWork() override;
    void OnCancel() override;
    // The formula page's tree is read again when the window shows, so that
    // formulas saved while it was hidden are there.
    void OnShowWindow(BOOL show, UINT status) override;

    // The buttons' actions, as a click runs them.
    void AddCondition();
    void DeleteCondition();
    void SaveCondition();
    void RunScreening();
    void ScreenToBlock();
    void OpenSuccessRateTest();
    void ToggleAdvanced();
    // The candidates from the quote list's block or the range blocks.
    void ApplyRange();

    // What tests and the owner read.
    bool IsRunning() const { return m_pScreen != nullptr; }
    bool IsCompact() const { return m_bCompact; }
    uint32_t CurrentRunId() const { return m_nActiveRun; }
    const SecurityVector& Candidates() const { return m_arrCandidates; }
    void SetCandidates(SecurityVector candidates);
    // The range blocks, found by the names kept (a block deleted meanwhile is left out).
    std::vector<CSecBlock*> RangeBlocks() const;
    void SetRangeBlocks(const std::vector<CSecBlock*>& blocks);
    const CComposeCondition& TemporaryCondition() const { return m_tempCondition; }
    const CComposeCondition& RunCondition() const { return m_runCondition; }
    CScreenFmlDlg* FormulaPage() const { return m_pFormulaPage; }
    const std::string& TargetBlockName() const { return m_strTargetName; }
    void SetTargetBlockName(const std::string& name) { m_strTargetName = name; }
    QDateEdit* DatePicker(bool end) const { return end ? m_pEnd : m_pStart; }
    // Waits for the worker of the current run to end by itself.
    void WaitForWorker() { m_worker.Join(); }

protected:
    CStackedPage* CreatePage(UINT templateId) override;
    BOOL OnPageChanged(UINT templateId, BOOL active) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    class CReport;

    bool BuildCondition();
    // The run's completion: its hits into the target block.
    void EndWork(uint32_t runId);
    // Stops the run that is going, waits for its worker, then finishes it.
    void StopRun();
    void SetRunningControls(bool running);
    void UpdateRangeText();
    void ReadChecks();
    CSecBlock* TargetBlock() const;
    void UpdateListExtent();

    CScreenFmlDlg* m_pFormulaPage = nullptr;
    QTabBar* m_pTabs = nullptr;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QListWidget* m_pConditions = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;

    int m_nAndOr = 0;
    int m_bQuoteListRange = 0;
    int m_bPeriodMode = 0;
    int m_bIncludeSuspended = 0;
    int m_bDynamicRefresh = 0;
    std::string m_strRangeText;
    std::string m_strTargetName;
    std::vector<std::string> m_arrRangeNames;
    SecurityVector m_arrCandidates;
    CComposeCondition m_runCondition;
    CComposeCondition m_tempCondition;
    bool m_bCompact = false;

    // The run that is going: its object, the worker and what it reports.
    std::unique_ptr<CPerformScreenFml> m_pScreen;
    std::unique_ptr<CReport> m_pReport;
    std::atomic<bool> m_running{false};
    SScreenThreadParam m_param;
    CScreeningWorker m_worker;
    uint32_t m_nNextRun = 1;
    uint32_t m_nActiveRun = 0;
};

// The names of the range blocks, kept while the program runs ("上海A股" and
// "深圳A股" at first).
std::vector<std::string>& ScreeningRangeNames();
