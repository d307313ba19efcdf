#pragma once
// The tool window "系统测试平台" (template 113): the back-test set up step by
// step over seven pages, run on a worker with its progress shown, and
// stopped by the user.
//
// Every run has an id; the worker's one completion report carries it and a
// report of any other run changes nothing. "中止" asks with the worker
// running on (it is never suspended): Yes clears the running flag, the
// worker ends after the security it is testing and its report brings the
// wizard back to idle. Closing the window or the program mid-run stops the
// worker at once and waits for it. Every way a run can end is told to the
// user here, on the window's thread.

#include "controls/ui/StackedDialog.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/TradeSysTestWorker.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class CTradeSysTestPage;
class CTradeSysTestXzff;
class CTradeSysTestYhcs;
class QProgressBar;
class QTabBar;
class QTimer;

inline constexpr UINT WM_TRADESYS_TEST_DONE = 0x468;

class CTradeSysTestDlg : public CStackedDialog {
public:
    static constexpr UINT IDD = 113;
    enum : UINT {
        IDC_PAGE_HOLDER = 1307, IDC_TABS = 1294, IDC_PROGRESS = 1216, IDC_BACK = 1208, IDC_NEXT = 1228,
        IDC_START = 1206, IDC_CLOSE = 2,
    };
    static constexpr int kSteps = 7;

    explicit CTradeSysTestDlg(CWnd* parent = nullptr);
    ~CTradeSysTestDlg() override;

    BOOL EnsureCreated();
    BOOL OnInitDialog() override;
    void OnCancel() override;

    // The buttons' actions, as their clicks run them.
    void Back();
    void Next();
    void StartOrStop();
    // The tab clicked: the wizard moves there when the pages allow.
    void SelectTab(int tab);
    // Page 5's "优化参数": the optimisation settings on the model (the
    // ranges seeded from the formula when the test is no optimisation
    // yet); after OK the page shows the new settings. True after OK.
    bool OpenOptimiseSettings();
    // Step 6's "重新优化" and the graph's region: the settings, and after
    // OK a new optimisation over them.
    void Reoptimise();

    int Step() const { return m_nStep; }
    bool IsRunning() const { return m_bRunning; }
    uint32_t CurrentRunId() const { return m_nActiveRun; }
    CTradeSysBaseModel& Model() { return m_model; }
    CTradeSysTestXzff* MethodPage() const { return m_pMethod; }
    CTradeSysTestPage* Page(int step) const { return step > 0 && step < kSteps ? m_pPages[step] : nullptr; }
    QProgressBar* Progress() const { return m_pProgress; }
    CTradeSysTestYhcs* OptimisationPage() const;
    // The flag the worker reads (any thread may ask).
    bool RunningFlagSet() const { return m_running.load(std::memory_order_acquire); }
    // Security tests the worker of the current run has done.
    int ProgressCount() const { return m_pParams ? m_pParams->progress.load(std::memory_order_relaxed) : 0; }
    // Waits until the worker of the current run has ended by itself.
    void WaitForWorker();

protected:
    CStackedPage* CreatePage(UINT templateId) override;
    BOOL OnPageChanged(UINT templateId, BOOL active) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    class CReport;

    bool SaveStep(int step);
    bool SaveAll();
    void ShowStep(int step);
    void SetRunningControls(bool running);
    enum class StartFrom { pages, optimisationChoice, newRanges };
    // From the pages (saved first); from step 6 a single test with the
    // parameters chosen there, or a new optimisation over new ranges, the
    // pages unsaved.
    void StartTest(StartFrom from);
    void EndRun(uint32_t runId);
    // Stops the worker at once and waits for it (closing, exit).
    void StopAndJoin();

    CTradeSysBaseModel m_model;
    CTradeSysTestXzff* m_pMethod = nullptr;
    CTradeSysTestPage* m_pPages[kSteps] = {};
    QTabBar* m_pTabs = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;
    int m_nStep = 0;
    int m_nMethodKind = -100;
    bool m_bSelectingTab = false;

    bool m_bRunning = false;
    bool m_bStopAsked = false;
    bool m_bOptimising = false; // the run going is an optimisation
    std::unique_ptr<CReport> m_pReport;
    std::unique_ptr<TradeSysTestParams> m_pParams;
    std::atomic<bool> m_running{false};
    std::thread m_worker;
    uint32_t m_nNextRun = 1;
    uint32_t m_nActiveRun = 0;
};
