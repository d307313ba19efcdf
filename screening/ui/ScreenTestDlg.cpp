/*
 * Runs a screening test on a worker thread and shows its outcome in the window. OnOK reads the
 * controls through DoDataExchange and calls StartTest, which fills m_test and m_param and starts
 * the thread; the worker's completion comes back as WM_CALC_DONE, and EndTest turns m_stats and
 * the histogram into report, list and chart. While m_bTesting is set, the worker shares m_stats,
 * m_test and m_condition with this object, so the setters refuse changes. The worker must be
 * joined before its results are read or the window goes, which is why each closing path calls
 * StopWorkerThread.
 */
#include "screening/ui/ScreenTestDlg.h"

#include "foundation/ini/TimeLimits.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "screening/ScreenTestReport.h"
#include "screening/ui/ScreenTestChart.h"
#include "screening/ui/ScreeningDates.h"
#include "securities/Securities.h"
#include "shell/ui/MainFrameServices.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// 912 days before now: the start date a new window offers.
constexpr int64_t kDefaultTestSpan = 78796800;
// The column widths, the header strings counted up from 63236, the cases of CellText and the
// copied table all go by this count, so a new column has to be added to each of them.
constexpr int kColumns = 9;

// Registers the template once per process: the static's initializer runs on the first call, and
// later calls find it done. The Custom entries are bare areas that BuildControls fills with Qt
// widgets, apart from the chart area, which OnInitDialog fills.
void RegisterScreenTestDlgTemplate()
{
    static const bool done = [] {
        using D = CScreenTestDlg;
        RegisterDialogTemplate({D::IDD, "信号成功率测试", 330, 260,
                                {{DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::Static, 0, "目标周期"},
                                 {DlgCtl::Edit, D::IDC_HOLD, "20"},
                                 {DlgCtl::Static, 0, "天,目标利润"},
                                 {DlgCtl::Edit, D::IDC_TARGET, "10"},
                                 {DlgCtl::Radio, D::IDC_LONG, "多头测试"},
                                 {DlgCtl::Radio, D::IDC_SHORT, "空头测试"},
                                 {DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::MultiEdit, D::IDC_REPORT, ""},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Custom, D::IDC_CHART, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_COPY, "拷贝"},
                                 {DlgCtl::Button, D::IDC_COMPARE, "对比测试"},
                                 {DlgCtl::DefButton, IDOK, "测试"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

// Gives the text of one cell, used for both the list and the clipboard so that the two agree. A
// row without a security gets empty code and name but still shows its figures, and a column past
// the last gives an empty string.
std::string CellText(const SScreenTestStat& s, int column)
{
    switch (column) {
    case 0: return s.security ? s.security->GetCode() : std::string();
    case 1: return s.security ? s.security->GetName() : std::string();
    case 2: return Format("%d", s.successes);
    case 3: return Format("%d", s.failures);
    case 4: return Format("%d", s.uncompleted);
    case 5: return Format("%.2f", double(s.successRate));
    case 6: return Format("%.1f", double(s.maxProfit1));
    case 7: return Format("%.1f", double(s.avgProfit1));
    case 8: return Format("%.1f", double(s.avgProfit2));
    default: return std::string();
    }
}

} // namespace

// The worker's end, carried to the window's thread with the test's id.
class CScreenTestDlg::CReport : public IScreenTestReport {
public:
    // Keeps a reference to the dialog, so the dialog must outlive the report object; it owns it
    // through m_pReport.
    explicit CReport(CScreenTestDlg& owner) : m_owner(owner) {}
    void ScreenTestDone(const SScreenTestDone& done) override
    {
        // Called from the worker, so it only posts: the message is handled later on the window's
        // thread, and the worker does not wait for it. EndTest can therefore join the worker
        // without the two waiting for each other.
        m_owner.PostMessage(WM_CALC_DONE, 0, LPARAM(done.runId));
    }

private:
    CScreenTestDlg& m_owner;
};

// The comma expression registers the template before the base class receives the id, since base
// initializers run ahead of the constructor's body. The dates and report text set here reach the
// controls only with UpdateData(FALSE) in OnInitDialog.
CScreenTestDlg::CScreenTestDlg(CWnd* parent) : CQVThreadDlg((RegisterScreenTestDlgTemplate(), IDD), 0, parent)
{
    m_strReport = LoadResString(63245);
    m_endDate = CurrentTimeSeconds();
    m_startDate = m_endDate - kDefaultTestSpan;
    m_pChart = std::make_unique<CScreenTestChart>();
}

// The worker uses members of this object, and destroying a std::thread that is still joinable
// would end the program, so the thread is joined before any member goes.
CScreenTestDlg::~CScreenTestDlg() { StopWorkerThread(); }

BOOL CScreenTestDlg::EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

// Lets the base create the template's controls, then arranges them anew in rows: settings, tabs,
// the three pages, and the progress bar with the buttons.
void CScreenTestDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVThreadDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget holds only one layout, so the base's has to go before the new one can be installed.
    // The controls stay, being children of the body and not of the layout.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    auto* settings = new QHBoxLayout;
    for (UINT id : {UINT(IDC_START), UINT(IDC_END)}) {
        QWidget* area = GetDlgItemWidget(id);
        auto* picker = new QDateEdit(area);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat("yyyy-MM-dd");
        auto* l = new QVBoxLayout(area);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(picker);
        (id == IDC_START ? m_pStart : m_pEnd) = picker;
        settings->addWidget(area);
        if (id == IDC_START)
            settings->addWidget(new QLabel("至", body));
    }
    // The captions of the two edits have no id: found by their texts.
    for (const char* text : {"目标周期", "天,目标利润"}) {
        // The texts must match the template's captions exactly. A caption that is not found is
        // left out of the row, while its edit is still added.
        for (QLabel* label : body->findChildren<QLabel*>())
            if (label->text() == text) {
                settings->addWidget(label);
                break;
            }
        QWidget* edit = GetDlgItemWidget(std::string(text) == "目标周期" ? IDC_HOLD : IDC_TARGET);
        edit->setFixedWidth(50);
        settings->addWidget(edit);
    }
    settings->addWidget(new QLabel("%", body));
    settings->addWidget(GetDlgItemWidget(IDC_LONG));
    settings->addWidget(GetDlgItemWidget(IDC_SHORT));
    settings->addStretch(1);
    main->addLayout(settings);

    QWidget* tabArea = GetDlgItemWidget(IDC_TABS);
    auto* tabLayout = new QVBoxLayout(tabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabBar(tabArea);
    tabLayout->addWidget(m_pTabs);
    main->addWidget(tabArea);
    m_pReportEdit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_REPORT));
    m_pReportEdit->setReadOnly(true);
    m_pReportEdit->setMinimumHeight(220);
    main->addWidget(m_pReportEdit, 1);
    QWidget* listArea = GetDlgItemWidget(IDC_LIST);
    m_pList = new QTreeWidget(listArea);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_pList);
    main->addWidget(listArea, 1);
    QWidget* chartArea = GetDlgItemWidget(IDC_CHART);
    main->addWidget(chartArea, 1);
    auto* bottom = new QHBoxLayout;
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    bottom->addWidget(m_pProgress, 1);
    bottom->addStretch(1);
    for (UINT id : {UINT(IDC_COPY), UINT(IDC_COMPARE), UINT(IDOK), UINT(IDCANCEL)})
        bottom->addWidget(GetDlgItemWidget(id));
    main->addLayout(bottom);
    // Connected before there are tabs, so adding the first one in OnInitDialog already calls
    // SelectTab. The pages and m_pList must exist by then.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, body, [this](int tab) { SelectTab(tab); });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, body, [this](QTreeWidgetItem* item, int) {
        // The row number serves as index into m_stats, which holds because FillList adds one
        // top-level row per entry in the same order. Sorting the list widget would break this.
        const int row = m_pList->indexOfTopLevelItem(item);
        if (row >= 0 && row < int(m_stats.size()))
            if (IMainFrameServices* frame = GetMainFrameServices())
                frame->ShowSecurityInChart(m_stats[size_t(row)].security, 0, 0, "", -1);
    });
}

// Finishes what needs the created window: the chart, tab titles, list header and progress timer.
// The members are then pushed into the controls.
BOOL CScreenTestDlg::OnInitDialog()
{
    CQVThreadDlg::OnInitDialog();
    QWidget* chartArea = GetDlgItemWidget(IDC_CHART);
    if (m_pChart->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 460, 240), this, IDC_CHART)) {
        auto* l = new QVBoxLayout(chartArea);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_pChart->GetWidget());
    }
    // The range is set before UpdateData(FALSE) puts the dates in, so the pickers hold only days
    // within the limits.
    const QDate first = QDateOfChinaTime(GetMinTime()), last = QDateOfChinaTime(GetMaxTime());
    for (QDateEdit* picker : {m_pStart, m_pEnd})
        picker->setDateRange(first, last);
    for (unsigned id : {63233u, 63234u, 63235u})
        m_pTabs->addTab(ToQString(LoadResString(id)));
    m_pTabs->setMinimumHeight(m_pTabs->sizeHint().height());
    GetDlgItemWidget(IDC_TABS)->setMinimumSize(m_pTabs->sizeHint());
    // 640 / 9 is 71 in integers, so the unit is 69 pixels; a factor of 1.2 then gives a column of
    // 82 and 0.85 one of 58.
    const int u = std::max(10, 640 / 9 - 2);
    const double widths[kColumns] = {1.2, 1.3, 0.9, 0.9, 0.9, 1, 1.2, 0.85, 0.85};
    QStringList titles;
    for (int c = 0; c < kColumns; ++c)
        titles << ToQString(LoadResString(63236 + unsigned(c)));
    m_pList->setHeaderLabels(titles);
    for (int c = 0; c < kColumns; ++c) {
        m_pList->setColumnWidth(c, int(widths[c] * u));
        if (c >= 2)
            m_pList->headerItem()->setTextAlignment(c, Qt::AlignRight);
    }
    // The button stays in the template but is hidden, and OnCommand swallows its click.
    if (QWidget* compare = GetDlgItemWidget(IDC_COMPARE))
        compare->hide();
    m_pProgress->hide();
    m_pProgressTimer = new QTimer(GetWidget());
    m_pProgressTimer->setInterval(100);
    // The worker only advances an atomic counter and never touches the widget; the window's thread
    // fetches it every 100 ms. Relaxed order is enough because the figure is only displayed and no
    // other data is read on the strength of it.
    QObject::connect(m_pProgressTimer, &QTimer::timeout, GetWidget(),
                     [this] { m_pProgress->setValue(m_param.progress.load(std::memory_order_relaxed)); });
    UpdateData(FALSE);
    // Shows securities that were set before the window existed, when FillList had no list to fill.
    FillList();
    m_pTabs->setCurrentIndex(0);
    // Setting the index that is already current emits no signal, so the page is shown by a direct
    // call.
    SelectTab(0);
    return TRUE;
}

// Moves the settings between members and controls in both directions. Saving turns each picked day
// into its 00:00 China time, so the end date here is the start of its day; StartTest extends it.
// If neither radio is checked the direction is 0, the long test.
void CScreenTestDlg::DoDataExchange(CDataExchange* dx)
{
    CQVThreadDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_HOLD, m_nHoldBars);
    DDX_Text(dx, IDC_TARGET, m_fTargetGain);
    if (dx->m_bSaveAndValidate) {
        m_nDirection = IsDlgButtonChecked(IDC_SHORT) ? 1 : 0;
        m_startDate = ChinaTimeOfDate(m_pStart->date());
        m_endDate = ChinaTimeOfDate(m_pEnd->date());
        m_strReport = FromQString(m_pReportEdit->toPlainText());
    } else {
        CheckDlgButton(IDC_LONG, m_nDirection == 0 ? 1 : 0);
        CheckDlgButton(IDC_SHORT, m_nDirection != 0 ? 1 : 0);
        m_pStart->setDate(QDateOfChinaTime(m_startDate));
        m_pEnd->setDate(QDateOfChinaTime(m_endDate));
        m_pReportEdit->setPlainText(ToQString(m_strReport));
    }
}

// Shows one page and hides the other two: 0 is the report, 1 the list and 2 the chart. The tab bar
// itself does not move, so callers set its index separately.
void CScreenTestDlg::SelectTab(int tab)
{
    m_pReportEdit->setVisible(tab == 0);
    if (QWidget* w = GetDlgItemWidget(IDC_LIST))
        w->setVisible(tab == 1);
    if (QWidget* w = GetDlgItemWidget(IDC_CHART))
        w->setVisible(tab == 2);
}

// Takes over a condition for the next test. One without a first condition is ignored, leaving the
// earlier condition in place.
void CScreenTestDlg::SetComposeCondition(const CComposeCondition& composite)
{
    const CCondition* first = composite.GetFirstCondition();
    if (!first || m_bTesting)
        return; // the worker reads the test object's condition until it ends
    // The dialog keeps its own copy and hands m_test a pointer to that, so the test does not
    // depend on how long the caller's object lives.
    m_condition.Copy(&composite);
    // Only a formula kind brings its own period, taken from the first condition; for other kinds
    // m_wTestPeriod keeps its present value.
    if (IsFormulaConditionKind(int(composite.m_dwConditionKind)))
        m_wTestPeriod = first->m_wPeriod;
    m_test.SetCondition(&m_condition);
    std::string title;
    composite.GetTitle(title);
    SetWindowText(Format(LoadResString(63247).c_str(), title.c_str()));
}

void CScreenTestDlg::SetSecurities(const SecurityVector& securities)
{
    if (m_bTesting)
        return; // the worker fills the figures; the list changes after it
    m_stats.resize(securities.size());
    for (size_t i = 0; i < securities.size(); ++i)
        m_stats[i].security = securities[i];
    // Has no effect before the controls exist; OnInitDialog fills the list in that case.
    FillList();
}

// Rebuilds all rows from m_stats, with row r standing for m_stats[r]. The colour compares
// successes with failures alone: 3 against 3 is black, however many are uncompleted. Every second
// row gets a pale background, and the figures from column 2 on are right-aligned like their
// headers.
void CScreenTestDlg::FillList()
{
    if (!m_pList)
        return;
    m_pList->clear();
    for (size_t r = 0; r < m_stats.size(); ++r) {
        const SScreenTestStat& s = m_stats[r];
        auto* item = new QTreeWidgetItem(m_pList);
        const QColor text = s.successes > s.failures   ? QColor(255, 0, 0)
                            : s.failures > s.successes ? QColor(0, 128, 0)
                                                       : QColor(0, 0, 0);
        for (int c = 0; c < kColumns; ++c) {
            item->setText(c, ToQString(CellText(s, c)));
            item->setForeground(c, text);
            if (r % 2 == 1)
                item->setBackground(c, QColor(255, 255, 224));
            if (c >= 2)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

BOOL CScreenTestDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_COPY) {
        Copy();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_COMPARE)
        return TRUE;
    return CQVThreadDlg::OnCommand(wParam, lParam);
}

LRESULT CScreenTestDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The run id travels in lParam, and a WM_CALC_DONE with a non-zero wParam goes to the base
    // class.
    if (msg == WM_CALC_DONE && wParam == 0) {
        EndTest(uint32_t(lParam));
        return 0;
    }
    return CQVThreadDlg::WindowProc(msg, wParam, lParam);
}

// Copies what the current tab shows: the report text, or the list as a header line and one line
// per security, with tabs between cells and CRLF line ends. An empty list and the chart tab leave
// the clipboard alone.
void CScreenTestDlg::Copy()
{
    const int tab = m_pTabs->currentIndex();
    if (tab == 0) {
        CopyTextToClipboard(m_strReport);
    } else if (tab == 1 && !m_stats.empty()) {
        std::string text;
        for (int c = 0; c < kColumns; ++c)
            text += (c ? "\t" : "") + LoadResString(63236 + unsigned(c));
        text += "\r\n";
        for (const SScreenTestStat& s : m_stats) {
            for (int c = 0; c < kColumns; ++c)
                text += (c ? "\t" : "") + CellText(s, c);
            text += "\r\n";
        }
        CopyTextToClipboard(text);
    }
}

void CScreenTestDlg::OnOK()
{
    if (m_bTesting) {
        // Only the request is made here. m_bTesting stays set until the completion message reaches
        // EndTest, so pressing the button again meanwhile just repeats the request.
        m_running.store(false); // the worker ends after the security it is testing
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // Equal dates pass, which tests a single day.
    if (m_endDate < m_startDate) {
        QVMessageBox(LoadResString(62613), MB_OK | MB_ICONINFORMATION);
        return;
    }
    StartTest();
}

// Prepares a run in a fixed order: join the old thread, fill the test object, clear the figures,
// set the shared parameters, and start the thread last. Whatever is written before the thread is
// created is visible to it without a lock.
void CScreenTestDlg::StartTest()
{
    // This also clears m_running, so it has to come before the store(true) below. Assigning to
    // m_thread while it was still joinable would end the program.
    StopWorkerThread(); // the thread of an ended test
    m_test.m_bPeriodMode = 1;
    // The range covers whole days: the same date in both pickers still spans that day from its
    // start to its end.
    m_test.m_dwStartTime = uint32_t(GetDateOnly(m_startDate));
    m_test.m_dwEndTime = uint32_t(GetDayEnd(m_endDate));
    // The worker writes its figures straight into m_stats, so the vector must not be resized until
    // it has been joined; SetSecurities refuses for that reason.
    m_test.m_pStatList = &m_stats;
    m_test.m_wTestPeriod = m_wTestPeriod;
    m_test.m_wEntryDelay = 1;
    m_test.m_nHoldBars = m_nHoldBars;
    m_test.m_fTargetGain = float(m_fTargetGain);
    m_test.m_wDirection = uint16_t(m_nDirection);
    m_test.m_wPriceKind = 4;
    m_test.ResetHistogram();
    // Clears the figures of an earlier run and keeps only the security. The braces initialize the
    // first member, so security must stay first in the struct.
    for (SScreenTestStat& s : m_stats)
        s = SScreenTestStat{s.security};
    m_pReport = std::make_unique<CReport>(*this);
    // Ids count up from 1, and 0 stands for no active run. A completion message left in the queue
    // by an earlier run is told apart by its id.
    m_nActiveRun = m_nNextRun++;
    m_running.store(true);
    m_bTesting = true;
    m_param.test = &m_test;
    m_param.running = &m_running;
    m_param.report = m_pReport.get();
    m_param.runId = m_nActiveRun;
    m_param.progress.store(0);
    // One step per security. With no securities both ends are 0, which Qt draws as a busy
    // indicator.
    m_pProgress->setRange(0, int(m_stats.size()));
    m_pProgress->setValue(0);
    SetRunningControls(true);
    m_thread = std::thread([this] { ScreenTestThreadProc(&m_param); });
}

// Blocks the calling thread until the worker ends. It does not ask it to stop, so without clearing
// m_running first it waits for the whole test. With no thread to join it returns at once.
void CScreenTestDlg::WaitForWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Asks the worker to stop and waits for it. It can be called again at no cost, which lets
// OnCancel, OnDestroy and the destructor each call it.
void CScreenTestDlg::StopWorkerThread()
{
    m_running.store(false);
    WaitForWorker();
}

// Switches between the running and the idle look. The IDOK button is not disabled, since it is
// what stops a test; only its caption changes. The list and chart are hidden for the run, and
// going idle does not bring them back: SelectTab decides that.
void CScreenTestDlg::SetRunningControls(bool running)
{
    m_pTabs->setEnabled(!running);
    m_pStart->setEnabled(!running);
    m_pEnd->setEnabled(!running);
    for (UINT id : {UINT(IDC_HOLD), UINT(IDC_TARGET), UINT(IDC_COPY), UINT(IDC_COMPARE), UINT(IDC_LONG), UINT(IDC_SHORT)})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(!running);
    SetDlgItemText(IDOK, LoadResString(running ? 62742 : 63246));
    m_pProgress->setVisible(running);
    if (running) {
        m_pProgressTimer->start();
        if (QWidget* w = GetDlgItemWidget(IDC_LIST))
            w->hide();
        if (QWidget* w = GetDlgItemWidget(IDC_CHART))
            w->hide();
    } else {
        m_pProgressTimer->stop();
    }
}

void CScreenTestDlg::EndTest(uint32_t runId)
{
    // Drops completions that no longer count. If run 3 was closed and run 4 is active, the late
    // message for 3 is ignored, as is one that arrives after OnCancel has set the id to 0.
    if (!m_bTesting || runId != m_nActiveRun)
        return;
    // The message may be handled while the worker is still returning from its report call. Joining
    // first means that m_stats is complete and that m_pReport can be freed.
    WaitForWorker();
    m_bTesting = false;
    m_nActiveRun = 0;
    m_pReport.reset();
    m_strReport = BuildScreenTestReport(m_stats);
    m_pReportEdit->setPlainText(ToQString(m_strReport));
    SetRunningControls(false);
    FillList();
    m_pTabs->setCurrentIndex(0);
    SelectTab(0);
    // The date pickers are disabled during a run, so these members still hold the dates the test
    // was started with.
    m_pChart->SetData(m_test.m_histogram, uint32_t(m_startDate), uint32_t(m_endDate));
    m_pChart->Refresh();
    m_pChart->Invalidate();
}

void CScreenTestDlg::OnCancel()
{
    // Waits on the window's thread until the worker has let go. Clearing the flag and the id
    // afterwards makes EndTest ignore a completion message that is already queued.
    StopWorkerThread();
    m_bTesting = false;
    m_nActiveRun = 0;
    CQVThreadDlg::OnCancel();
}

void CScreenTestDlg::OnDestroy()
{
    // Repeats the steps of OnCancel because a window can be destroyed without it, for instance
    // along with its parent.
    StopWorkerThread();
    m_bTesting = false;
    m_nActiveRun = 0;
    CQVThreadDlg::OnDestroy();
}
