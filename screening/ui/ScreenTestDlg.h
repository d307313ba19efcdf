#pragma once
// "信号成功率测试" (template 398): tests a screening condition over a past
// date range on a list of securities and shows the outcome on three tabs:
// the text report, a list with a row per security (red where successes
// outnumber failures, dark green where failures do) and the distribution
// chart. "测试" starts a test and, while one runs, stops it; the figures of
// the securities tested so far then still make the report.
//
// Every test has an id that its completion carries; while a stopped test's
// worker is still finishing its security no new test starts, and closing the
// window waits for the worker.

#include "controls/dialogs/QVThreadDlg.h"
#include "screening/ComposeCondition.h"
#include "screening/ScreenTest.h"
#include "screening/ScreenTestWorker.h"
#include "screening/SecurityVectors.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CScreenTestChart;
class QDateEdit;
class QPlainTextEdit;
class QProgressBar;
class QTabBar;
class QTimer;
class QTreeWidget;

inline constexpr UINT WM_CALC_DONE = 0x468;

class CScreenTestDlg : public CQVThreadDlg {
public:
    static constexpr UINT IDD = 398;
    enum : UINT {
        IDC_TABS = 1294, IDC_PROGRESS = 1216, IDC_LIST = 1317, IDC_COPY = 1007, IDC_COMPARE = 1006,
        IDC_REPORT = 1180, IDC_HOLD = 1181, IDC_TARGET = 1182, IDC_LONG = 1053, IDC_SHORT = 1054,
        IDC_START = 1278, IDC_END = 1214, IDC_CHART = 1240,
    };

    explicit CScreenTestDlg(CWnd* parent = nullptr);
    ~CScreenTestDlg() override;

    BOOL EnsureCreated();
    void SetComposeCondition(const CComposeCondition& composite);
    void SetSecurities(const SecurityVector& securities);

    BOOL OnInitDialog() override;
    void OnOK() override;     // "测试" / "停止"
    void OnCancel() override; // "关闭"
    void DoDataExchange(CDataExchange* dx) override;

    void SelectTab(int tab);
    void Copy();

    bool IsTesting() const { return m_bTesting; }
    void WaitForWorker();
    const std::vector<SScreenTestStat>& Stats() const { return m_stats; }
    const std::string& ReportText() const { return m_strReport; }
    CScreenTestObjArr& TestObject() { return m_test; }
    CScreenTestChart& Chart() { return *m_pChart; }
    QTreeWidget* List() const { return m_pList; }
    QDateEdit* DatePicker(bool end) const { return end ? m_pEnd : m_pStart; }
    uint16_t TestPeriod() const { return m_wTestPeriod; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    class CReport;

    void StartTest();
    void EndTest(uint32_t runId);
    void StopWorkerThread();
    void SetRunningControls(bool running);
    void FillList();

    QTabBar* m_pTabs = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTreeWidget* m_pList = nullptr;
    QPlainTextEdit* m_pReportEdit = nullptr;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QTimer* m_pProgressTimer = nullptr;
    std::unique_ptr<CScreenTestChart> m_pChart;

    std::string m_strReport;
    int m_nHoldBars = 20;
    double m_fTargetGain = 10.0;
    int m_nDirection = 0;
    int64_t m_startDate = 0;
    int64_t m_endDate = 0;
    uint16_t m_wTestPeriod = 8;
    std::vector<SScreenTestStat> m_stats;
    CScreenTestObjArr m_test;
    CComposeCondition m_condition;

    std::unique_ptr<CReport> m_pReport;
    std::atomic<bool> m_running{false};
    SScreenTestThreadParam m_param;
    std::thread m_thread;
    bool m_bTesting = false;
    uint32_t m_nNextRun = 1;
    uint32_t m_nActiveRun = 0;
};
