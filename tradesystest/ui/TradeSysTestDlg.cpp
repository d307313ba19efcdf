/*
 * Runs a seven-step dialog whose pages all edit one shared model, then tests that model on a
 * worker thread. Moving between steps saves the page being left, and a failed save keeps the user
 * there. StartTest binds the formula, fills the run's parameters and launches the thread. The
 * worker's report is stored under a lock and posted as a message, which WindowProc hands to EndRun
 * to join the thread and show the outcome. Run state such as m_bRunning and m_nActiveRun belongs
 * to the window's thread. StopAndJoin must come before the window or the members the worker uses
 * go away.
 */
#include "tradesystest/ui/TradeSysTestDlg.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "tradesystest/TradeOptRanges.h"
#include "tradesystest/ui/ParamOptDlg.h"
#include "tradesystest/ui/TradeSysEstDlg.h"
#include "tradesystest/ui/TradeSysTestPages.h"
#include "tradesystest/ui/TradeSysTestXzff.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace {

// Indexed by step, so a tab's position is its step number; the order must match kStepTemplate.
const char* const kTabTexts[CTradeSysTestDlg::kSteps] = {"选择方法", "买入条件", "交易方式", "平仓条件",
                                                         "市场模型", "测试设置", "优化参数"};
// The page template of each step: step 3 shows template 117. CreatePage holds the reverse mapping,
// so both change together.
constexpr UINT kStepTemplate[CTradeSysTestDlg::kSteps] = {114, 115, 116, 117, 118, 119, 120};
constexpr const char* kBusyText = "计算引擎正被另一项测试或选股使用，请稍后再试";

void RegisterTradeSysTestDlgTemplate()
{
    // The static's initialiser runs once however many dialogs are made. The constructor calls this
    // inside the base's argument list, so the template is registered before the base receives its
    // id.
    static const bool done = [] {
        using D = CTradeSysTestDlg;
        RegisterDialogTemplate({D::IDD, "系统测试平台", 291, 238,
                                {{DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::Custom, D::IDC_PAGE_HOLDER, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_BACK, "<上一步(&B)"},
                                 {DlgCtl::Button, D::IDC_NEXT, "下一步(&N)>"},
                                 {DlgCtl::DefButton, D::IDC_START, "开始"},
                                 {DlgCtl::Button, D::IDC_CLOSE, "关闭(&C)"}}});
        return true;
    }();
    (void)done;
}

void EnableItem(CWnd& dialog, UINT id, bool enable)
{
    if (QWidget* w = dialog.GetDlgItemWidget(id))
        w->setEnabled(enable);
}

} // namespace

// The worker's report, carried to the window's thread: the report itself
// is kept here and the posted message names its run.
class CTradeSysTestDlg::CReport : public ITradeSysTestReport {
public:
    explicit CReport(CTradeSysTestDlg& owner) : m_owner(owner) {}
    // The report is stored before the message is posted, so it is already there when the window's
    // thread handles that message. The lock is released before posting.
    void TradeSysTestDone(const STradeSysTestDone& done) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = done;
        }
        m_owner.PostMessage(WM_TRADESYS_TEST_DONE, 0, LPARAM(done.runId));
    }
    // Returns a copy made under the lock, so the caller can read it without holding the mutex.
    STradeSysTestDone Done()
    {
        std::lock_guard lock(m_mutex);
        return m_done;
    }

private:
    CTradeSysTestDlg& m_owner;
    std::mutex m_mutex;
    STradeSysTestDone m_done;
};

CTradeSysTestDlg::CTradeSysTestDlg(CWnd* parent)
    : CStackedDialog(IDC_PAGE_HOLDER, (RegisterTradeSysTestDlgTemplate(), IDD), 0, parent), m_pReport(std::make_unique<CReport>(*this))
{
}

// Destroying a joinable std::thread ends the program, and the worker works on m_model, m_running
// and m_pReport, so it has to finish before the members are destroyed.
CTradeSysTestDlg::~CTradeSysTestDlg() { StopAndJoin(); }

BOOL CTradeSysTestDlg::EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

void CTradeSysTestDlg::BuildControls(const DialogTemplate& tmpl)
{
    CStackedDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget holds only one layout, so the old one must go before the new one is installed.
    // Deleting it leaves the controls alive as children, ready to be placed again.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    QWidget* tabArea = GetDlgItemWidget(IDC_TABS);
    auto* tabLayout = new QVBoxLayout(tabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabBar(tabArea);
    tabLayout->addWidget(m_pTabs);
    main->addWidget(tabArea);
    main->addWidget(GetDlgItemWidget(IDC_PAGE_HOLDER), 1);
    auto* row = new QHBoxLayout;
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    row->addWidget(m_pProgress, 1);
    row->addStretch(1);
    for (UINT id : {IDC_BACK, IDC_NEXT, IDC_START, IDC_CLOSE})
        row->addWidget(GetDlgItemWidget(id));
    main->addLayout(row);
}

BOOL CTradeSysTestDlg::OnInitDialog()
{
    CStackedDialog::OnInitDialog();
    // Adding the first tab already changes the current index, so the tabs go in before the signal
    // is connected.
    for (const char* text : kTabTexts)
        m_pTabs->addTab(ToQString(text));
    m_pTabs->setMinimumHeight(m_pTabs->sizeHint().height());
    GetDlgItemWidget(IDC_TABS)->setMinimumSize(m_pTabs->sizeHint());
    QObject::connect(m_pTabs, &QTabBar::currentChanged, GetWidget(), [this](int tab) {
        // ShowStep and SelectTab move the bar themselves with the flag set; only a change without
        // it counts as the user's choice.
        if (!m_bSelectingTab)
            SelectTab(tab);
    });
    // CreatePage fills m_pMethod and m_pPages for these ids, and the lines below dereference them.
    for (UINT id : {116u, 115u, 117u, 118u, 114u, 119u, 120u})
        AddPage(id);
    m_pMethod->SetModel(&m_model);
    // Step 0 lives in m_pMethod, so loops over m_pPages start at 1.
    for (int s = 1; s < kSteps; ++s)
        m_pPages[s]->SetModel(&m_model);
    OptimisationPage()->SetStartAction([this] {
        if (!m_bRunning && m_nStep == 6)
            StartTest(StartFrom::optimisationChoice);
    });
    OptimisationPage()->SetReoptimiseAction([this] { Reoptimise(); });
    static_cast<CTradeSysTestCssz*>(m_pPages[5])->SetOptimiseAction([this] { OpenOptimiseSettings(); });
    m_pProgressTimer = new QTimer(GetWidget());
    m_pProgressTimer->setInterval(100);
    // The worker's counters are polled rather than signalled. Relaxed loads are enough because the
    // numbers only feed the bar.
    QObject::connect(m_pProgressTimer, &QTimer::timeout, GetWidget(), [this] {
        if (!m_pParams)
            return;
        // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1.
        m_pProgress->setRange(0, std::max(1, m_pParams->total.load(std::memory_order_relaxed)));
        m_pProgress->setValue(m_pParams->progress.load(std::memory_order_relaxed));
    });
    ShowStep(0);
    SetRunningControls(false);
    m_pMethod->Load();
    for (int s = 1; s < kSteps; ++s)
        m_pPages[s]->Load();
    return TRUE;
}

CStackedPage* CTradeSysTestDlg::CreatePage(UINT templateId)
{
    switch (templateId) {
    case 114: return m_pMethod = new CTradeSysTestXzff(this);
    case 115: return m_pPages[1] = new CTradeSysTestMrtj(this);
    case 116: return m_pPages[2] = new CTradeSysTestJyfs(this);
    case 117: return m_pPages[3] = new CTradeSysTestPctj(this);
    case 118: return m_pPages[4] = new CTradeSysTestScmx(this);
    case 119: return m_pPages[5] = new CTradeSysTestCssz(this);
    case 120: return m_pPages[6] = new CTradeSysTestYhcs(this);
    default: return nullptr;
    }
}

BOOL CTradeSysTestDlg::OnPageChanged(UINT, BOOL) { return TRUE; }

// Shows a step without saving or checking anything; callers do that first. m_nStep is set before
// SetRunningControls, which derives the buttons from it.
void CTradeSysTestDlg::ShowStep(int step)
{
    m_nStep = step;
    SetActivePage(kStepTemplate[step]);
    m_bSelectingTab = true;
    m_pTabs->setCurrentIndex(step);
    m_bSelectingTab = false;
    SetRunningControls(m_bRunning);
}

// Saves one step into the model; false means the page refused. A step without a page counts as
// saved. Step 0 does more, because the chosen method decides what later pages show.
bool CTradeSysTestDlg::SaveStep(int step)
{
    if (step != 0)
        return !Page(step) || Page(step)->Save();
    std::string caption;
    if (!m_pMethod->Save(&caption))
        return false;
    SetWindowText(caption);
    // The formula's copy and the buy condition's text, for the pages.
    m_model.BindFormula(m_pMethod->Tree().FormulaTree());
    m_pPages[1]->Load();
    const int kind = m_model.m_buyCondition.m_nKind;
    // Trading mode and stops are refilled only when the kind of method changes, so saving step 0
    // again with the same kind keeps the user's own stop settings.
    if (kind != m_nMethodKind) {
        m_nMethodKind = kind;
        m_pPages[2]->Load();
        CFormulaObject* formula = m_model.m_buyCondition.FindSource(m_pMethod->Tree().FormulaTree());
        if (auto* sys = kind == COND_KIND_TRADESYS ? dynamic_cast<CTradeSysFormula*>(formula) : nullptr) {
            // A trading system brings its own stops.
            const TradeStopRules& r = sys->m_stopRules;
            // The order must match the indices of m_nStopFlags. Any non-zero value is stored as 1,
            // so a flag of 4 becomes 1.
            const uint32_t flags[kTradeStopCount] = {r.m_dwFirst, r.m_bTargetProfit, r.m_bMaxLoss, r.m_bPullBack,
                                                     r.m_bSideways};
            for (int s = 0; s < kTradeStopCount; ++s)
                m_model.m_nStopFlags[s] = flags[s] ? 1 : 0;
            m_model.m_nTargetPeriod = int32_t(r.m_dwWord);
            m_model.m_fTargetProfit = r.m_fTargetProfitRatio;
            m_model.m_fMaxLoss = r.m_fMaxLossRatio;
            m_model.m_fDrawdown = r.m_fPullBackRatio;
            m_model.m_nDrawdownBars = r.m_nPullBackDays;
            m_model.m_fSidewaysRise = r.m_fSidewaysRatio;
            m_model.m_nSidewaysBars = r.m_nSidewaysDays;
        } else {
            // Also reached when the kind is a trading system but its formula is not found. Only
            // these two flags are switched on; the other flags and the stop values stay as they
            // were.
            m_model.m_nStopFlags[TRADE_STOP_TARGET_PERIOD] = 1;
            m_model.m_nStopFlags[TRADE_STOP_TARGET_PROFIT] = 1;
        }
        m_pPages[3]->Load();
    }
    return true;
}

// Saves steps 0 to 5 in order and stops at the first refusal, leaving that step on screen. Step 0
// goes first because its save binds the formula and refills later pages.
bool CTradeSysTestDlg::SaveAll()
{
    for (int s = 0; s <= 5; ++s)
        if (!SaveStep(s)) {
            ShowStep(s);
            return false;
        }
    return true;
}

void CTradeSysTestDlg::Back()
{
    if (m_bRunning || !SaveStep(m_nStep) || m_nStep < 1)
        return;
    if (m_nStep == 6)
        SetDlgItemText(IDC_START, "开始");
    ShowStep(m_nStep - 1);
}

// Goes no further than step 5; the optimisation step is entered only by StartTest.
void CTradeSysTestDlg::Next()
{
    if (m_bRunning || !SaveStep(m_nStep) || m_nStep >= 5)
        return;
    ShowStep(m_nStep + 1);
    if (m_nStep == 5)
        m_pPages[5]->Load();
}

// The bar has already moved when this runs, so a refusal must put it back on m_nStep. Setting the
// index raises the signal again, hence the guard flag in reselect.
void CTradeSysTestDlg::SelectTab(int tab)
{
    if (tab == m_nStep || tab < 0 || tab >= kSteps)
        return;
    auto reselect = [this] {
        m_bSelectingTab = true;
        m_pTabs->setCurrentIndex(m_nStep);
        m_bSelectingTab = false;
    };
    if (m_bRunning) {
        reselect();
        return;
    }
    if (tab == 6) {
        reselect();
        QVMessageBox(LoadResString(62476), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!SaveStep(m_nStep)) {
        reselect();
        return;
    }
    if (tab == 5) {
        // No reselect is needed here: SaveAll has shown the refusing step, which moves the bar
        // too.
        if (!SaveAll())
            return;
        m_pPages[5]->Load();
    }
    ShowStep(tab);
}

CTradeSysTestYhcs* CTradeSysTestDlg::OptimisationPage() const { return static_cast<CTradeSysTestYhcs*>(m_pPages[6]); }

// Derives every control from the run state, the step and the model, so it is called after those
// are set.
void CTradeSysTestDlg::SetRunningControls(bool running)
{
    m_pTabs->setEnabled(!running);
    // On step 6 with optimisation on, the idle button reads as details, because it then tests the
    // picked combination alone.
    SetDlgItemText(IDC_START, running ? "中止" : (m_nStep == 6 && m_model.m_bOptimise ? "详情" : "开始"));
    // Once a stop is asked for, the button stays disabled until EndRun clears m_bStopAsked.
    EnableItem(*this, IDC_START, !(running && m_bStopAsked));
    EnableItem(*this, IDC_BACK, !running && m_nStep >= 1);
    EnableItem(*this, IDC_NEXT, !running && m_nStep < 5);
    EnableItem(*this, IDC_CLOSE, !running);
    // The pages edit the model the worker reads: nothing of them while it runs.
    EnableItem(*this, IDC_PAGE_HOLDER, !running);
    m_pProgress->setVisible(running);
    if (!m_pProgressTimer)
        return;
    if (running)
        m_pProgressTimer->start();
    else
        m_pProgressTimer->stop();
}

void CTradeSysTestDlg::StartOrStop()
{
    if (m_bRunning) {
        if (m_bStopAsked)
            return;
        // The worker goes on while the user answers.
        const uint32_t run = m_nActiveRun;
        // The run may end while the box is open. Checking both the running flag and the run number
        // keeps a late answer from stopping a different run.
        if (QVMessageBox(LoadResString(62464), MB_YESNO | MB_ICONQUESTION) == IDYES && m_bRunning &&
            run == m_nActiveRun) {
            m_bStopAsked = true;
            // This only lowers the flag the worker's parameters point to. The run still counts as
            // going until its report reaches EndRun, so the window is not blocked by a join.
            m_running.store(false, std::memory_order_release);
            SetRunningControls(true);
        }
        return;
    }
    StartTest(m_nStep == 6 ? StartFrom::optimisationChoice : StartFrom::pages);
}

bool CTradeSysTestDlg::OpenOptimiseSettings()
{
    if (m_bRunning)
        return false;
    if (!m_model.BindFormula(m_pMethod->Tree().FormulaTree())) {
        QVMessageBox(LoadResString(62448), MB_OK | MB_ICONWARNING);
        return false;
    }
    // Ranges are seeded only while optimisation is off, so ranges already set survive reopening
    // the settings.
    if (!m_model.m_bOptimise)
        SeedTradeParamRanges(m_model, *m_model.GetFormula());
    const bool ok = EditOptimiseSettings(m_model, this);
    if (ok && m_pPages[5])
        m_pPages[5]->Load();
    return ok;
}

void CTradeSysTestDlg::Reoptimise()
{
    if (m_bRunning || !OpenOptimiseSettings())
        return;
    // newRanges skips SaveAll, so the run uses the model just as the settings dialog left it.
    StartTest(StartFrom::newRanges);
}

// Starts a run from one of three origins: the picked combination copies its parameters into the
// model, the pages are saved first, and new ranges use the model as it stands. Any refusal returns
// before the run state changes.
void CTradeSysTestDlg::StartTest(StartFrom from)
{
    if (m_bRunning)
        return;
    const bool fromOptimisation = from == StartFrom::optimisationChoice;
    if (fromOptimisation) {
        float values[kTradeParamCount] = {};
        if (!OptimisationPage()->ChosenParams(values))
            return;
        std::copy(std::begin(values), std::end(values), std::begin(m_model.m_fParamValues));
        std::copy(std::begin(values), std::end(values), std::begin(m_model.m_buyCondition.m_fParams));
    } else if (from == StartFrom::pages && !SaveAll()) {
        return;
    }
    if (!m_model.BindFormula(m_pMethod->Tree().FormulaTree())) {
        QVMessageBox(LoadResString(62448), MB_OK | MB_ICONWARNING);
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first.
    if (m_worker.joinable())
        m_worker.join();
    // The evaluation shows this model: it lets it go before the run changes it.
    if (CTradeSysEstDlg* est = FindTradeSysEstDlg())
        est->Forget();
    // A fresh number for each run lets EndRun ignore a message left over from an earlier one.
    m_nActiveRun = m_nNextRun++;
    m_pParams = std::make_unique<TradeSysTestParams>();
    m_pParams->model = &m_model;
    m_pParams->report = m_pReport.get();
    m_pParams->running = &m_running;
    m_pParams->runId = m_nActiveRun;
    // A picked combination is tested singly even when the model has optimisation on.
    m_pParams->optimise = fromOptimisation ? 0 : (m_model.m_bOptimise ? 1 : 0);
    m_bOptimising = m_pParams->optimise != 0;
    m_running.store(true, std::memory_order_release);
    m_bRunning = true;
    m_bStopAsked = false;
    if (m_bOptimising) {
        OptimisationPage()->Prepare();
        ShowStep(6);
        OptimisationPage()->Bind();
    }
    OptimisationPage()->SetRunning(true);
    // A provisional range of one step per security, until the timer reads the total from the
    // parameters.
    m_pProgress->setRange(0, std::max<int>(1, int(m_model.m_arrSecurities.size())));
    m_pProgress->setValue(0);
    SetRunningControls(true);
    TradeSysTestParams* params = m_pParams.get();
    // The thread gets a raw pointer into m_pParams, so that object may be reset only after a join,
    // as EndRun and StopAndJoin do.
    m_worker = std::thread([params] { TradeSysTestThreadProc(params); });
}

void CTradeSysTestDlg::EndRun(uint32_t runId)
{
    // Only the run that is going ends here.
    if (!m_bRunning || runId != m_nActiveRun)
        return;
    const STradeSysTestDone done = m_pReport->Done();
    if (done.runId != runId)
        return;
    if (m_worker.joinable())
        m_worker.join();
    m_pParams.reset();
    // Kept in locals because the state is cleared before results or boxes appear; a message box
    // handles further messages, which must find the dialog idle.
    const bool asked = m_bStopAsked;
    const bool optimised = m_bOptimising;
    m_bRunning = false;
    m_bStopAsked = false;
    m_bOptimising = false;
    m_nActiveRun = 0;
    SetRunningControls(false);
    OptimisationPage()->SetRunning(false);
    ShowWindow(SW_RESTORE);
    switch (done.status) {
    case TradeSysTestStatus::completed:
        if (optimised)
            OptimisationPage()->ShowResults();
        else if (CToolWindowSingletons* tools = GetFrameToolWindows(); tools && tools->Show(ToolWindowKind::TradeSysEst)) {
            if (CTradeSysEstDlg* est = FindTradeSysEstDlg())
                est->ShowResults(&m_model);
        }
        break;
    case TradeSysTestStatus::stopped:
        // The runs that were wholly tested.
        if (optimised)
            OptimisationPage()->ShowResults();
        // The notice appears only when the user asked for the stop.
        if (asked)
            QVMessageBox(LoadResString(62465), MB_OK | MB_ICONINFORMATION);
        break;
    case TradeSysTestStatus::busy: QVMessageBox(kBusyText, MB_OK | MB_ICONWARNING); break;
    default:
        QVMessageBox(done.message.empty() ? LoadResString(62465) : done.message, MB_OK | MB_ICONWARNING);
        break;
    }
}

// Cancels the run and blocks until the worker returns, showing no results. A completion message
// already posted is then ignored by EndRun, since no run is marked as going. Does nothing harmful
// when called again, as closing and destruction both do.
void CTradeSysTestDlg::StopAndJoin()
{
    if (m_pParams)
        CancelTradeSysTest(m_pParams.get());
    if (m_worker.joinable())
        m_worker.join();
    m_pParams.reset();
    if (m_bRunning) {
        m_bRunning = false;
        m_bStopAsked = false;
        m_bOptimising = false;
        m_nActiveRun = 0;
        if (IsWindow())
            SetRunningControls(false);
    }
}

// Joins without cancelling and leaves m_bRunning set, so the posted message still reaches EndRun,
// which then finds nothing to join.
void CTradeSysTestDlg::WaitForWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CTradeSysTestDlg::OnCancel()
{
    StopAndJoin();
    CStackedDialog::OnCancel();
}

void CTradeSysTestDlg::OnDestroy()
{
    // The timer belongs to the window's widget and goes with it. StopAndJoin still uses it to stop
    // the polling, so the pointer is cleared afterwards.
    StopAndJoin();
    m_pProgressTimer = nullptr;
    CStackedDialog::OnDestroy();
}

BOOL CTradeSysTestDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return CStackedDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_BACK: Back(); return TRUE;
    case IDC_NEXT: Next(); return TRUE;
    case IDC_START: StartOrStop(); return TRUE;
    case IDC_CLOSE:
        // A click during a run is swallowed; the run must be stopped or end first.
        if (!m_bRunning)
            OnCancel();
        return TRUE;
    default: return CStackedDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CTradeSysTestDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TRADESYS_TEST_DONE) {
        // lParam carries the run number that CReport posted.
        EndRun(uint32_t(lParam));
        return 0;
    }
    return CStackedDialog::WindowProc(msg, wParam, lParam);
}
