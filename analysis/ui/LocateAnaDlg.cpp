/*
 * Runs the locate analysis window, where the user sets a condition and two optional statistics,
 * starts a run and browses the located points. The definition lives in m_obj, which outlasts the
 * window; Calculate hands a private copy to the worker thread, which posts WM_LOCATE_DONE at its
 * end. EndRun then joins the worker, copies the outcome back and keeps the finished copy as
 * m_shown, the source for the list and the charts. m_run is non-null from the start of a run until
 * EndRun or OnDestroy, and that alone tells whether a run is under way.
 */
#include "analysis/ui/LocateAnaDlg.h"

#include "analysis/LocateAnaObj.h"
#include "analysis/ui/ChinaDates.h"
#include "analysis/ui/LocateChartView.h"
#include "analysis/ui/LocateCondDlg.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "formula/FormulaObject.h"
#include "formula/core/DataObjArr.h"
#include "formula/interp/FormulaBinding.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/UserInfoManager.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/ui/MainFrameServices.h"
#include "shell/ui/ViewLogic.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Sent by the worker to its own window and handled in WindowProc. The value lies in the range from
// WM_USER (0x400) upward that a window may use for private messages.
constexpr UINT WM_LOCATE_DONE = 0x468;
const char* const kFilter = "定位分析文件 (*.lct)|*.lct||";
// Carries the working definition from one session to the next: OnInitDialog reads it, SetDirty
// rewrites it.
const char* const kDefaultFile = "default.dat";

void RegisterLocateAnaDlgTemplate()
{
    // The initializer of a function static runs once per process, so making the dialog again does
    // not register the template a second time.
    static const bool done = [] {
        using D = CLocateAnaDLg;
        RegisterDialogTemplate({D::IDD, "定位分析", 420, 300,
                                {{DlgCtl::Custom, D::IDC_CHARTS, ""},
                                 {DlgCtl::Static, D::IDC_SUMMARY, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_CONDITION, "定位条件"},
                                 {DlgCtl::Button, D::IDC_ADD_INDICATOR, "新增指标统计"},
                                 {DlgCtl::Button, D::IDC_ADD_CONDITION, "新增条件统计"},
                                 {DlgCtl::Button, D::IDC_REVERSE, "条件反向"},
                                 {DlgCtl::Button, D::IDC_OPEN, "打开"},
                                 {DlgCtl::Button, D::IDC_SAVE, "保存"},
                                 {DlgCtl::Button, D::IDC_CALCULATE, "计算"}}});
        return true;
    }();
    (void)done;
}

// Forwards Left and Right, pressed in any control of the window, to the cursor.
class CArrowKeys : public QObject {
public:
    CArrowKeys(CLocateChartView* charts, QObject* parent) : QObject(parent), m_charts(charts) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The keys are taken over only while finished results are drawn; before that the
            // focused control handles them itself.
            if ((key == Qt::Key_Left || key == Qt::Key_Right) && m_charts->Result() &&
                m_charts->Result()->m_bCalculated) {
                m_charts->MoveCursor(key == Qt::Key_Left ? -1 : 1);
                // Consumed even when the cursor already stands at the edge column, so the list
                // does not scroll or the focus jump at the end of the range.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    CLocateChartView* m_charts;
};

// Empty while no user information is loaded.
std::string LocateFolder()
{
    return g_pUserInfoManager ? g_pUserInfoManager->m_strLocateFolder : std::string();
}

} // namespace

// The comma expression registers the template before the base constructor receives IDD; the
// constructor body would run too late for that. The dialog keeps a reference to obj, so obj must
// outlive it.
CLocateAnaDLg::CLocateAnaDLg(CLocateAnaObj& obj, CWnd* parent)
    : CQVThreadDlg((RegisterLocateAnaDlgTemplate(), IDD), 0, parent), m_obj(obj)
{
}

CLocateAnaDLg::~CLocateAnaDLg()
{
    // Lowering the flag first lets the calculation end at its next security instead of working
    // through the whole range while the worker is being stopped. The thread's function uses this
    // dialog to post its message, so it must not outlive it.
    if (m_run)
        m_run->m_nRunning = 0;
    StopWorker();
}

// The base class goes first, because the custom area and the progress bar fetched below come from
// the template's controls.
void CLocateAnaDLg::BuildControls(const DialogTemplate& tmpl)
{
    CQVThreadDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_CHARTS);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setHeaderLabels({"证券名称", "定位时间"});
    m_pList->setMaximumWidth(220);
    m_pCharts = new CLocateChartView(area);
    row->addWidget(m_pList, 1);
    row->addWidget(m_pCharts, 3);
    m_pProgress = static_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    m_pProgressTimer = new QTimer(area);
    m_pProgressTimer->setInterval(100);
    QObject::connect(m_pProgressTimer, &QTimer::timeout, area, [this] {
        if (m_run && m_pProgress) {
            // A maximum of 0 would turn the Qt bar into a busy indicator, so it is at least 1
            // until the run knows its total.
            m_pProgress->setMaximum(std::max(1, m_run->ProgressTotal()));
            m_pProgress->setValue(m_run->ProgressDone());
        }
    });
    // Clearing the list reports a null current item, which is skipped. Before a completed run
    // SelectPoint ignores the row by itself.
    QObject::connect(m_pList, &QTreeWidget::currentItemChanged, m_pList, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        if (item)
            SelectPoint(m_pList->indexOfTopLevelItem(item));
    });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this](QTreeWidgetItem* item, int) {
        // The row number is the index into m_arrPoints after a completed run and into m_arrRange
        // before it, so FillList must keep the same order.
        const int r = m_pList->indexOfTopLevelItem(item);
        IMainFrameServices* frame = GetMainFrameServices();
        if (!frame || r < 0)
            return;
        if (m_shown && m_shown->m_bCalculated && size_t(r) < m_shown->m_arrPoints.size()) {
            // The chart takes the locate condition's period, so the point's
            // bar is one of its bars, and marks it.
            const LocatePoint& point = m_shown->m_arrPoints[size_t(r)];
            if (IChartCycle* chart = frame->ShowSecurityInChart(point.m_pSecurity, 0,
                                                                m_shown->m_locateCondition.m_wPeriod, {}, -1))
                chart->LocateBar(point.m_dwTime, {});
        } else if (size_t(r) < m_obj.m_arrRange.size())
            frame->ShowSecurityInChart(m_obj.m_arrRange[size_t(r)], 0, 0, {}, -1);
    });
    m_pCharts->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_pCharts, &QWidget::customContextMenuRequested, m_pCharts,
                     [this](const QPoint& at) { ShowContextMenu(at); });
    // One filter is made per control and owned by the control it watches, so Qt deletes the two
    // together. The list needs its own because a key event goes to the focused widget first.
    GetWidget()->installEventFilter(new CArrowKeys(m_pCharts, GetWidget()));
    m_pList->installEventFilter(new CArrowKeys(m_pCharts, m_pList));
    for (UINT id : {IDC_CONDITION, IDC_ADD_INDICATOR, IDC_ADD_CONDITION, IDC_OPEN, IDC_SAVE, IDC_CALCULATE})
        if (QWidget* w = GetDlgItemWidget(id))
            w->installEventFilter(new CArrowKeys(m_pCharts, w));
    GetWidget()->resize(1000, 620);
}

BOOL CLocateAnaDLg::OnInitDialog()
{
    CQVThreadDlg::OnInitDialog();
    // The folder is filled in before the first load, and a folder the analysis already has is
    // kept.
    if (m_obj.GetLocateFolder().empty())
        m_obj.SetLocateFolder(LocateFolder());
    if (m_obj.LoadFromFile(kDefaultFile))
        ResetResults();
    // The button no part of the analysis answers.
    if (CWnd* reverse = GetDlgItem(IDC_REVERSE))
        reverse->EnableWindow(FALSE);
    if (m_pProgress)
        m_pProgress->hide();
    // Repeated here for the case that default.dat could not be loaded and ResetResults did not
    // run.
    ShowDefinition();
    FillList();
    SetDlgItemText(IDC_SUMMARY, SummaryText());
    return TRUE;
}

// Empty without a usable locate condition. The count of located points is added once a run has
// completed, so a stopped run shows the definition part alone.
std::string CLocateAnaDLg::SummaryText() const
{
    if (!m_obj.FormulaOf(m_obj.m_locateCondition))
        return {};
    std::string text = Format("证券范围:%d只; 时间范围:%s-%s; 统计范围:前后%d天.", int(m_obj.m_arrRange.size()),
                              DateText(m_obj.m_dwStartDate).c_str(), DateText(m_obj.m_dwEndDate).c_str(), m_obj.m_nDays);
    if (m_shown && m_shown->m_bCalculated)
        text += Format("找到%d个定位点", int(m_shown->m_arrPoints.size()));
    return text;
}

// Lists the located points after a completed run and the security range otherwise. A null security
// still gets a row with an empty name: leaving it out would shift the later rows against the
// arrays that SelectPoint and the double click index by row.
void CLocateAnaDLg::FillList()
{
    m_pList->clear();
    const bool points = m_shown && m_shown->m_bCalculated;
    QList<QTreeWidgetItem*> items;
    if (points) {
        for (const LocatePoint& p : m_shown->m_arrPoints)
            items.push_back(new QTreeWidgetItem(
                {ToQString(p.m_pSecurity ? p.m_pSecurity->GetName() : std::string()), ToQString(DateText(p.m_dwTime))}));
    } else {
        for (CSecurities* s : m_obj.m_arrRange)
            items.push_back(new QTreeWidgetItem({ToQString(s ? s->GetName() : std::string())}));
    }
    m_pList->addTopLevelItems(items);
}

// Drops the drawn results and clears the done flags in m_obj, which the context menu reads.
// Without a window the state is still reset and just the drawing is skipped.
void CLocateAnaDLg::ResetResults()
{
    m_shown.reset();
    m_obj.m_bCalculated = m_obj.m_bPriceDone = m_obj.m_bIndicatorDone = m_obj.m_bConditionDone = 0;
    if (!IsWindow() || !m_pCharts)
        return;
    ShowDefinition();
    FillList();
    SetDlgItemText(IDC_SUMMARY, SummaryText());
}

void CLocateAnaDLg::SetDirty()
{
    // The flag stays set only when the write failed; OnDestroy then tries once more.
    m_bDirty = !m_obj.SaveToFile(kDefaultFile);
}

// The view receives a separate copy, since it keeps its result between paints while m_obj goes on
// being edited.
void CLocateAnaDLg::ShowDefinition()
{
    // The titles and backgrounds of the conditions set, without results.
    auto definition = std::make_shared<CLocateAnaObj>();
    definition->CopyDefinition(m_obj);
    m_pCharts->SetResult(definition);
}

// Takes the state from m_run, so it must be called after m_run is set or released. During a run
// the definition cannot be changed from the buttons, while the calculate button stays enabled
// because it now stops the run.
void CLocateAnaDLg::UpdateButtons()
{
    const bool running = m_run != nullptr;
    for (UINT id : {IDC_CONDITION, IDC_ADD_INDICATOR, IDC_ADD_CONDITION})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(!running);
    for (UINT id : {IDC_OPEN, IDC_SAVE})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(!running);
    if (m_pProgress) {
        m_pProgress->setVisible(running);
        m_pProgress->setValue(0);
    }
    SetDlgItemText(IDC_CALCULATE, running ? "停止计算" : "计算");
}

// Works as a toggle. The second press just asks the run to stop; m_run stays set until the
// worker's message reaches EndRun, so a third press cannot start another run in between.
void CLocateAnaDLg::Calculate()
{
    if (m_run) {
        // The run stops at its next security; its end comes as usual.
        m_run->m_nRunning = 0;
        m_bRunning.store(0);
        return;
    }
    if (!m_obj.FormulaOf(m_obj.m_locateCondition)) {
        QVMessageBox("请设置合理的条件", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_obj.m_arrRange.empty()) {
        QVMessageBox("没有选择合适的证券范围", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The worker calculates on its own object with its own formula copies, so edits to m_obj do
    // not reach a run under way. The thread's function holds a shared pointer as well, which keeps
    // the object alive even if OnDestroy drops m_run first.
    auto run = std::make_shared<CLocateAnaObj>();
    run->CopyDefinition(m_obj);
    run->TakeFormulaCopies();
    // Set before the thread starts, because clearing it is the stop signal.
    run->m_nRunning = 1;
    m_run = run;
    const BOOL started = StartThread([this, run](const std::atomic<int>&) {
        run->m_bCalculated = run->Calculate();
        PostMessage(WM_LOCATE_DONE, 0, 0);
    });
    // Without a thread no end message will come, so m_run is released here; otherwise the window
    // would count as calculating for good.
    if (!started) {
        m_run.reset();
        return;
    }
    UpdateButtons();
    m_pProgressTimer->start();
}

// Runs on the window's thread when the end message arrives, for completed and stopped runs alike.
// A message that comes after m_run was released finds nothing to do.
void CLocateAnaDLg::EndRun()
{
    if (!m_run)
        return;
    // The message is posted from inside the thread's function, which may not have returned yet;
    // joining first makes sure the worker no longer touches the results read below.
    if (m_pWorkThread)
        m_pWorkThread->Join();
    m_pProgressTimer->stop();
    // The move leaves m_run null, which UpdateButtons further down needs to show the idle state.
    std::shared_ptr<CLocateAnaObj> run = std::move(m_run);
    run->m_nRunning = 0;
    m_bRunning.store(0);
    // The flags and points go back to m_obj, while the statistics stay in the run and are drawn
    // from there through m_shown.
    m_obj.m_bCalculated = run->m_bCalculated;
    m_obj.m_bPriceDone = run->m_bPriceDone;
    m_obj.m_bIndicatorDone = run->m_bIndicatorDone;
    m_obj.m_bConditionDone = run->m_bConditionDone;
    m_obj.m_arrPoints = run->m_arrPoints;
    m_shown = run;
    if (run->m_bCalculated)
        m_pCharts->SetResult(m_shown);
    else
        ShowDefinition();
    UpdateButtons();
    FillList();
    SetDlgItemText(IDC_SUMMARY, SummaryText());
}

// Builds the curves of one located point over the 2n+1 columns the charts use. Column c stands for
// bar i - n + c, where i is the bar of the point: with n = 10 and i = 100, column 0 is bar 90,
// column 10 the point itself and column 20 bar 110.
void CLocateAnaDLg::SelectPoint(int row)
{
    if (!m_shown || !m_shown->m_bCalculated || row < 0 || size_t(row) >= m_shown->m_arrPoints.size())
        return;
    const LocatePoint& point = m_shown->m_arrPoints[size_t(row)];
    const int n = m_shown->m_nDays, columns = 2 * n + 1;
    SHisDataList days;
    IFormulaBinding* binding = GetFormulaBinding();
    if (!point.m_pSecurity || !binding || !binding->LoadBars(*point.m_pSecurity, 8, false, days) || days.GetCount() == 0)
        return;
    days.SetCycle(8);
    const int i = days.FindTime(point.m_dwTime, false, 1);
    if (i < 0)
        return;
    // Columns before the first or after the last bar keep kLocateNoValue, and the view leaves a
    // gap there.
    std::vector<float> price(size_t(columns), kLocateNoValue), indicator(size_t(columns), kLocateNoValue);
    std::vector<int> flags(size_t(columns), 0);
    const double base = days.GetBar(i)->close;
    for (int c = 0; c < columns; ++c) {
        const int k = i - n + c;
        // Percent change against the close of the located bar: a base of 20 and a close of 21 give
        // 5. A base of 0 or less would make the division meaningless, so the curve then stays
        // blank.
        if (k >= 0 && k < days.GetCount() && base > 0)
            price[size_t(c)] = float((days.GetBar(k)->close - base) / base * 100);
    }
    // The caches are indexed by the security's place in the range of the finished run. The range
    // in m_obj may have been edited since, so it must not be used here.
    const auto it = std::find(m_shown->m_arrRange.begin(), m_shown->m_arrRange.end(), point.m_pSecurity);
    const size_t s = size_t(it - m_shown->m_arrRange.begin());
    if (it != m_shown->m_arrRange.end()) {
        if (m_shown->m_bIndicatorDone && s < m_shown->m_arrIndicatorCache.size() && m_shown->m_arrIndicatorCache[s]) {
            const CDataObjArr& line = *m_shown->m_arrIndicatorCache[s];
            for (int c = 0; c < columns; ++c) {
                const int k = i - n + c;
                // A negative first valid index means that the line holds no value, and the values
                // before the first valid one are not drawn.
                if (line.GetFirstValid() >= 0 && k >= line.GetFirstValid() && k < line.GetCount())
                    indicator[size_t(c)] = line[k];
            }
        }
        if (m_shown->m_bConditionDone && s < m_shown->m_arrConditionCache.size() && m_shown->m_arrConditionCache[s]) {
            const CDataObjArr& f = *m_shown->m_arrConditionCache[s];
            for (int c = 0; c < columns; ++c) {
                const int k = i - n + c;
                if (k >= 0 && k < f.GetCount())
                    flags[size_t(c)] = f[k] != 0;
            }
        }
    }
    m_pCharts->SetSelectedCurves(std::move(price), std::move(indicator), std::move(flags));
}

void CLocateAnaDLg::ShowContextMenu(const QPoint& at)
{
    const int chart = m_pCharts->ChartAt(at);
    if (chart < 0)
        return;
    QMenu menu(m_pCharts);
    QAction* properties = menu.addAction("设置属性");
    QAction* remove = nullptr;
    // Indexed by chart number, in the order ChartAt returns: price, indicator, condition.
    const bool done[3] = {m_obj.m_bPriceDone != 0, m_obj.m_bIndicatorDone != 0, m_obj.m_bConditionDone != 0};
    if (chart != 0 && done[chart]) {
        remove = menu.addAction("删除");
        remove->setEnabled(false); // nothing in the analysis answers it
    }
    QAction* lines[3] = {};
    if (chart == 0 && done[0]) {
        menu.addSeparator();
        const char* const names[] = {"平均值", "上下轨", "最多点"};
        const bool on[] = {m_pCharts->m_bMeanLine, m_pCharts->m_bBandLines, m_pCharts->m_bModeLine};
        for (int k = 0; k < 3; ++k) {
            lines[k] = menu.addAction(names[k]);
            lines[k]->setCheckable(true);
            lines[k]->setChecked(on[k]);
        }
    }
    // Null when the menu is dismissed. The entries of lines are null too for the other charts,
    // hence the check of chosen before the comparison below.
    QAction* chosen = menu.exec(m_pCharts->mapToGlobal(at));
    if (chosen == properties) {
        // Goes through OnCommand, so the menu and the button of that chart open the same editor.
        OnCommand(MAKEWPARAM(chart == 0 ? IDC_CONDITION : chart == 1 ? IDC_ADD_INDICATOR : IDC_ADD_CONDITION, BN_CLICKED), 0);
        return;
    }
    for (int k = 0; k < 3; ++k)
        if (chosen && chosen == lines[k])
            OnCommand(MAKEWPARAM(kCmdMeanLine + UINT(k), 0), 0);
}

// A cancelled dialog changes nothing here. After OK the old results no longer fit the definition,
// so they are dropped before the new one is written.
void CLocateAnaDLg::EditDefinition()
{
    CLocateCondDlg dialog(m_obj, this);
    if (dialog.DoModal() != IDOK)
        return;
    ResetResults();
    SetDirty();
}

// Chooses the formula of the indicator statistic or of the condition statistic. The choice is made
// on a copy, so a cancelled or refused pick leaves the current one in place.
void CLocateAnaDLg::PickStatistic(bool indicator)
{
    CCondition& target = indicator ? m_obj.m_indicatorCondition : m_obj.m_secondCondition;
    CCondition pick = target;
    if (!PickConditionInFormulaPicker(pick, this, indicator ? 12 : 14))
        return;
    CFormulaObject* formula = m_obj.FormulaOf(pick);
    if (!formula)
        return;
    if (indicator) {
        // A performer is borrowed just to examine the formula's code; an indicator that reads no
        // quotes is refused. The formula is detached again before the performer is given up.
        PooledPerformer run = TakePooledPerformerScoped();
        run->SetFormula(formula);
        const bool readsQuotes = run->HasCodeKind(0) != 0;
        run->SetFormula(nullptr);
        if (!readsQuotes) {
            QVMessageBox("该指标与历史行情数据无关", MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    target = pick;
    // The same cycle as the bars SelectPoint loads, whose indexes it applies to the cached lines.
    target.m_wPeriod = 8;
    (indicator ? m_obj.m_bIndicatorDone : m_obj.m_bConditionDone) = 0;
    SetDirty();
    // Completed results stay on screen until the next run; without them the new title is shown at
    // once.
    if (!m_shown || !m_shown->m_bCalculated)
        ShowDefinition();
}

void CLocateAnaDLg::Open()
{
    // The folder may be stored with or without its final slash, while the directory cut from the
    // path keeps it. For /data/locate/a.lct the directory is /data/locate/, which matches both
    // /data/locate/ and /data/locate.
    const std::string folder = m_obj.GetLocateFolder();
    std::string path;
    if (!PromptForFileName(this, {true, "打开", "lct", kFilter, folder}, &path) || path.empty())
        return;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // Analyses live in the locate folder: a file elsewhere is not taken.
    if (dir != folder && dir + "/" != folder && dir != folder + "/") {
        QVMessageBox("定位分析文件只能放在定位分析目录中", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Loading goes by bare name. A loaded analysis also becomes the new default.dat, so the next
    // session starts with it.
    if (m_obj.LoadFromFile(name)) {
        ResetResults();
        SetDirty();
    }
}

// Writes a named copy of the definition and needs a usable locate condition, whose name is the
// suggested file name. default.dat and the dirty flag are not touched.
void CLocateAnaDLg::Save()
{
    CFormulaObject* formula = m_obj.FormulaOf(m_obj.m_locateCondition);
    if (!formula) {
        QVMessageBox("请设置合理的条件", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string folder = m_obj.GetLocateFolder();
    std::string path;
    if (!PromptForFileName(this, {false, "保存", "lct", kFilter, folder + m_obj.m_locateCondition.m_strName + ".lct"},
                           &path) ||
        path.empty())
        return;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if ((dir != folder && dir + "/" != folder && dir != folder + "/") || !CLocateAnaObj::IsPlainFileName(name)) {
        QVMessageBox("定位分析文件只能放在定位分析目录中", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!m_obj.SaveToFile(name))
        QVMessageBox("定位分析文件保存失败", MB_OK | MB_ICONWARNING);
}

BOOL CLocateAnaDLg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_CONDITION: EditDefinition(); return TRUE;
    case IDC_ADD_INDICATOR: PickStatistic(true); return TRUE;
    case IDC_ADD_CONDITION: PickStatistic(false); return TRUE;
    case IDC_REVERSE: return TRUE;
    case IDC_OPEN: Open(); return TRUE;
    case IDC_SAVE: Save(); return TRUE;
    case IDC_CALCULATE: Calculate(); return TRUE;
    // The three line switches need just a repaint: paintEvent draws these lines over the cached
    // cell image, which stays valid.
    case kCmdMeanLine: m_pCharts->m_bMeanLine = !m_pCharts->m_bMeanLine; m_pCharts->update(); return TRUE;
    case kCmdBandLines: m_pCharts->m_bBandLines = !m_pCharts->m_bBandLines; m_pCharts->update(); return TRUE;
    case kCmdModeLine: m_pCharts->m_bModeLine = !m_pCharts->m_bModeLine; m_pCharts->update(); return TRUE;
    default: break;
    }
    return CQVThreadDlg::OnCommand(wParam, lParam);
}

LRESULT CLocateAnaDLg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LOCATE_DONE) {
        EndRun();
        return 0;
    }
    return CQVThreadDlg::WindowProc(msg, wParam, lParam);
}

void CLocateAnaDLg::OnCancel()
{
    // Closing waits until the run is stopped.
    if (m_run)
        return;
    CQVThreadDlg::OnCancel();
}

// The stop flag is lowered before the base class tears the window down. Releasing m_run afterwards
// makes a late end message harmless to EndRun, and a failed save of the definition gets its second
// try.
void CLocateAnaDLg::OnDestroy()
{
    if (m_run)
        m_run->m_nRunning = 0;
    CQVThreadDlg::OnDestroy();
    m_run.reset();
    if (m_bDirty && m_obj.SaveToFile(kDefaultFile))
        m_bDirty = false;
}

namespace {

class CLocateAnaToolWindow : public IToolWindow {
public:
    CLocateAnaToolWindow()
    {
        // The analysis is created on first use and belongs to the program, not to the dialog, so
        // the definition survives when the window is destroyed. It must exist before the dialog
        // takes its reference.
        if (!g_locateAnaObj)
            g_locateAnaObj.Create();
        m_dialog = std::make_unique<CLocateAnaDLg>(*g_locateAnaObj);
    }
    bool EnsureWindow() override { return m_dialog->EnsureCreated() != FALSE; }
    void Restore() override
    {
        if (m_dialog->IsWindow())
            m_dialog->ShowWindow(SW_RESTORE);
    }
    void DestroyWindow() override
    {
        if (m_dialog->IsWindow())
            m_dialog->DestroyWindow();
    }
    CLocateAnaDLg& Dialog() { return *m_dialog; }

private:
    std::unique_ptr<CLocateAnaDLg> m_dialog;
};

} // namespace

void InstallLocateAnaToolWindow(CToolWindowSingletons& tools)
{
    // Registers just the maker; the dialog is built when the maker is called.
    tools.RegisterMaker(ToolWindowKind::LocateAna, [] { return std::make_unique<CLocateAnaToolWindow>(); });
}

CLocateAnaDLg* FindLocateAnaDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CLocateAnaToolWindow>(ToolWindowKind::LocateAna) : nullptr;
}
