/*
 * Shows how one indicator's values are spread over the securities of a block on a chosen date, as
 * a sorted list and a histogram. Calculate copies the definition into an SRun and has a worker
 * compute the series there; the worker then posts WM_DISTRI_STAT_DONE, and EndRun takes the series
 * into m_data on the window's thread. UpdateStatistics derives the figures and rows for a date
 * from those series, so changing the date or the handling of missing values needs no new run. A
 * set m_run means a run is under way. ShowDistriStat is the entry point for the rest of the
 * program.
 */
#include "analysis/ui/DistriStatDlg.h"

#include "analysis/ui/ChinaDates.h"
#include "analysis/ui/DistriChartView.h"
#include "chartwindows/ui/ChartOptionDlg.h"
#include "foundation/ini/TimeLimits.h"
#include "foundation/util/ListTable.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/BlockManagerDlg.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/ui/MainFrameServices.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <unordered_set>

// The rows of the list, their texts made when shown.
class CDistriListModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the dialog and no rows of its own, so the dialog must outlive
    // it.
    CDistriListModel(const CDistriStatDlg& owner, QObject* parent) : QAbstractTableModel(parent), m_owner(owner) {}
    // Rows have no children: a valid parent answers 0, which keeps the tree view a flat list.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_owner.Rows().size()); }
    int columnCount(const QModelIndex&) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return ToQString(m_owner.CellText(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return ToQString(section == 0 ? std::string("序") : LoadResString(section == 1 ? 62552u : 62656u));
    }
    // Makes the view ask for everything again; UpdateStatistics calls it once the dialog's rows
    // are rebuilt.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const CDistriStatDlg& m_owner;
};

namespace {

// Borrowed, not owned. While it is null Calculate starts no run.
IExtDataCalculator* g_pCalculator = nullptr;

void RegisterDistriStatDlgTemplate()
{
    static const bool done = [] {
        using D = CDistriStatDlg;
        RegisterDialogTemplate({D::IDD, "指标横向分布", 460, 300,
                                {{DlgCtl::Custom, D::IDC_DATE, "DateTimePicker1"},
                                 {DlgCtl::Button, D::IDC_BACK, "<"},
                                 {DlgCtl::Button, D::IDC_FORWARD, ">"},
                                 {DlgCtl::Check, D::IDC_PLAY, "->"},
                                 {DlgCtl::Radio, D::IDC_SKIP, "跳过"},
                                 {DlgCtl::Radio, D::IDC_PREVIOUS, "取前一组数值"},
                                 {DlgCtl::DropList, D::IDC_RANGE, ""},
                                 {DlgCtl::Button, D::IDC_PICK, "指标选取"},
                                 {DlgCtl::Button, D::IDC_REFRESH, "刷新计算"},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Custom, D::IDC_CHART, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_TO_BLOCK, "加入到板块"},
                                 {DlgCtl::Button, D::IDC_COPY, "拷贝列表"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// A run's own definition and what the worker leaves for the window.
struct CDistriStatDlg::SRun {
    CDistriStatData data;
    // Written by the worker and polled by the progress timer while the run goes on, hence atomic.
    std::atomic<int> done{0};
    // A plain bool is enough because EndRun reads it only after joining the thread.
    bool finished = false;
};

void SetDistriStatCalculator(IExtDataCalculator* calculator) { g_pCalculator = calculator; }
IExtDataCalculator* GetDistriStatCalculator() { return g_pCalculator; }

// The comma expression registers the template before the base class receives its IDD. The bucket
// count comes from the shared chart options, so it carries over from one window to the next.
CDistriStatDlg::CDistriStatDlg(CWnd* parent) : CQVThreadDlg((RegisterDistriStatDlgTemplate(), IDD), 0, parent)
{
    m_data.SetBucketCount(DistributionChartOptions().segmentCount);
    DistributionChartOptions().mode = 1;
    m_date = uint32_t(GetDateOnly(CurrentTimeSeconds()));
}

// The worker's lambda uses this to post its message, so it has to end before the members are
// destroyed.
CDistriStatDlg::~CDistriStatDlg() { StopWorker(); }

void CDistriStatDlg::SetDate(uint32_t date)
{
    // A date of 0 keeps the one already set.
    m_date = date ? uint32_t(GetDateOnly(date)) : m_date;
}

void CDistriStatDlg::SetMissingMode(int mode)
{
    // Modes other than 1 count as 0, skip. The member is set even when no radio button is found,
    // and OnInitDialog applies it to the buttons later.
    m_nMissingMode = mode == 1 ? 1 : 0;
    if (auto* radio = dynamic_cast<QRadioButton*>(GetDlgItemWidget(m_nMissingMode ? IDC_PREVIOUS : IDC_SKIP)))
        radio->setChecked(true);
}

void CDistriStatDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVThreadDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget can have only one layout, so the one the base class may have made goes first;
    // deleting a layout leaves its widgets in place.
    delete body->layout();
    auto* grid = new QGridLayout(body);
    QWidget* dateArea = GetCustomArea(IDC_DATE);
    m_pDate = new QDateEdit(dateArea);
    m_pDate->setCalendarPopup(true);
    m_pDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_pDate->setDateRange(QDate(1970, 1, 1), QDate(2038, 1, 1));
    auto* dateLayout = new QVBoxLayout(dateArea);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(m_pDate);
    QObject::connect(m_pDate, &QDateEdit::dateChanged, body, [this](const QDate& d) {
        const uint32_t date = FromDate(d);
        // Dates that equal m_date need no new statistics.
        if (date == m_date)
            return;
        m_date = date;
        UpdateStatistics();
    });
    m_pRange = static_cast<QComboBox*>(GetDlgItemWidget(IDC_RANGE));
    QWidget* listArea = GetCustomArea(IDC_LIST);
    m_pList = new QTreeView(listArea);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pModel = new CDistriListModel(*this, m_pList);
    m_pList->setModel(m_pModel);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_pList);
    QObject::connect(m_pList, &QTreeView::doubleClicked, m_pList,
                     [this](const QModelIndex& index) { ShowRowInChart(index.row()); });
    QWidget* chartArea = GetCustomArea(IDC_CHART);
    m_pChart = new CDistriChartView(chartArea);
    // The view keeps these pointers, so later changes to m_data or the options need only an
    // update() call.
    m_pChart->SetSource(&m_data, &DistributionChartOptions());
    m_pChart->m_onDoubleClick = [this] { EditChartOptions(); };
    auto* chartLayout = new QVBoxLayout(chartArea);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(m_pChart);
    m_pProgress = static_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    m_pProgressTimer = new QTimer(body);
    m_pProgressTimer->setInterval(100);
    // The worker never touches the progress bar; this timer reads its counter ten times a second
    // on the window's thread.
    QObject::connect(m_pProgressTimer, &QTimer::timeout, body, [this] {
        if (m_run && m_pProgress)
            m_pProgress->setValue(m_run->done.load());
    });

    // Column ends at 9: six controls take 0 to 5, then range, pick and refresh take 6 to 8. The
    // list spans columns 0 to 3, the chart the five from 4 to 8, and the two lower buttons stand
    // in 7 and 8.
    int column = 0;
    for (UINT id : {UINT(IDC_DATE), UINT(IDC_BACK), UINT(IDC_FORWARD), UINT(IDC_PLAY), UINT(IDC_SKIP),
                    UINT(IDC_PREVIOUS)})
        grid->addWidget(GetDlgItemWidget(id), 0, column++);
    grid->addWidget(m_pRange, 0, column++);
    grid->addWidget(GetDlgItemWidget(IDC_PICK), 0, column++);
    grid->addWidget(GetDlgItemWidget(IDC_REFRESH), 0, column++);
    grid->addWidget(listArea, 1, 0, 1, 4);
    grid->addWidget(chartArea, 1, 4, 1, column - 4);
    grid->addWidget(m_pProgress, 2, 0, 1, 4);
    grid->addWidget(GetDlgItemWidget(IDC_TO_BLOCK), 2, column - 2);
    grid->addWidget(GetDlgItemWidget(IDC_COPY), 2, column - 1);
    for (UINT id : {UINT(IDC_BACK), UINT(IDC_FORWARD)})
        GetDlgItemWidget(id)->setMaximumWidth(40);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(4, 1);
    listArea->setMinimumWidth(300);
    body->resize(980, 560);
}

BOOL CDistriStatDlg::OnInitDialog()
{
    CQVThreadDlg::OnInitDialog();
    m_pList->header()->resizeSection(0, 50);
    m_pList->header()->resizeSection(1, 120);
    m_pProgress->hide();
    // Calculate reads the controls back into the members, so mode, date and range must all be
    // shown before it runs, or the values set beforehand would be lost.
    SetMissingMode(m_nMissingMode);
    ShowDateInPicker();
    FillRanges();
    Calculate();
    return TRUE;
}

void CDistriStatDlg::FillRanges()
{
    m_pRange->clear();
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    if (!blocks)
        return;
    int chosen = -1;
    for (CSecBlock* block : blocks->GetBlocksByName()) {
        // Only blocks without children are offered.
        if (!block || !block->Children().empty())
            continue;
        if (block->GetName() == m_strBlock)
            chosen = m_pRange->count();
        m_pRange->addItem(ToQString(block->GetName()));
    }
    // If m_strBlock isn't in the list the first block is selected, and ReadControls then makes it
    // the current one.
    if (m_pRange->count() > 0)
        m_pRange->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

void CDistriStatDlg::ShowDateInPicker()
{
    if (!m_pDate)
        return;
    // Without the blocker, showing a date would emit dateChanged and could start the statistics
    // from inside the caller.
    const QSignalBlocker quiet(m_pDate);
    m_pDate->setDate(ChinaDate(m_date));
}

// The controls win over the members. Code that sets a member directly has to show it in its
// control before calling anything that reads them here.
void CDistriStatDlg::ReadControls()
{
    if (m_pDate)
        m_date = FromDate(m_pDate->date());
    if (auto* radio = dynamic_cast<QRadioButton*>(GetDlgItemWidget(IDC_PREVIOUS)))
        m_nMissingMode = radio->isChecked() ? 1 : 0;
    if (m_pRange && m_pRange->currentIndex() >= 0)
        m_strBlock = FromQString(m_pRange->currentText());
}

// Starts a run, or, when one is under way, only asks it to stop and returns. That is how the one
// button serves as both refresh and stop.
void CDistriStatDlg::Calculate()
{
    if (m_run) {
        m_bRunning.store(0); // the run stops at its next step; its end comes as usual
        return;
    }
    ReadControls();
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    CSecBlock* block = blocks ? blocks->FindBlock(m_strBlock) : nullptr;
    if (!block)
        return;
    // The block's members once each, and the indicator's definition.
    std::vector<CSecurities*> members;
    std::unordered_set<CSecurities*> seen;
    for (CSecurities* s : block->Members())
        if (s && seen.insert(s).second)
            members.push_back(s);
    m_data.SetRangeBlockNames({m_strBlock});
    m_data.m_arrRunSecurities = members;
    m_data.SetBucketCount(DistributionChartOptions().segmentCount);
    m_data.m_strFormulaName = m_indicator.m_strName;
    m_data.m_dwFormulaClass = uint32_t(std::max(0, m_indicator.m_nKind));
    m_data.m_wOutputLine = m_indicator.m_test.m_wLineIndex;
    m_data.m_wPeriod = m_indicator.m_wPeriod;
    m_data.SetParams(m_indicator.m_nParamCount, m_indicator.m_fParams);
    m_data.m_dwParamCount = uint32_t(std::max(0, m_indicator.m_nParamCount));
    m_data.m_strName = m_indicator.m_strName;
    // The old series belong to the previous definition. Emptying them here also means that a run
    // that is stopped leaves none behind.
    m_data.SetSeries({});
    SetWindowText(Format("指标横向分布-%s", m_data.GetTitle(g_pCalculator).c_str()));
    IExtDataCalculator* calculator = g_pCalculator;
    // With nothing to run, the statistics are still made from the empty series so that list and
    // chart follow the new definition.
    if (!calculator || members.empty() || !m_data.HasFormula()) {
        UpdateStatistics();
        return;
    }
    auto run = std::make_shared<SRun>();
    // The worker computes on its own copy, so the window can go on using m_data without a lock.
    run->data.CopyDefinition(m_data);
    m_run = run;
    const BOOL started = StartThread([this, run, calculator](const std::atomic<int>& running) {
        run->finished = run->data.CalculateSeries(*calculator, &running, &run->done);
        // Posted rather than called, so that EndRun runs on the window's thread.
        PostMessage(WM_DISTRI_STAT_DONE, 0, 0);
    });
    if (!started) {
        // A leftover m_run would make the next Calculate believe a run is under way and only stop
        // it.
        m_run.reset();
        return;
    }
    m_pProgress->setRange(0, int(members.size()));
    m_pProgress->setValue(0);
    m_pProgress->show();
    m_pProgressTimer->start();
    UpdateButtons();
}

// Applies members set from outside to an open window. A running calculation is ended and dropped
// first, as Calculate would otherwise only stop it; then date and block go into the controls,
// because Calculate reads them back from there. A block name missing from the list leaves the
// current choice in force.
void CDistriStatDlg::Restart()
{
    if (m_run) {
        StopWorker();
        m_run.reset();
        m_pProgressTimer->stop();
        m_pProgress->hide();
        UpdateButtons();
    }
    ShowDateInPicker();
    if (m_pRange) {
        const int index = m_pRange->findText(ToQString(m_strBlock));
        if (index >= 0)
            m_pRange->setCurrentIndex(index);
    }
    Calculate();
}

void CDistriStatDlg::EndRun()
{
    // The message can arrive after Restart or OnDestroy has dropped its run, and then there is
    // nothing to take over.
    if (!m_run)
        return;
    // The message is posted from inside the thread's function, which may not have returned yet.
    // After the join the run's data belongs to this thread alone.
    if (m_pWorkThread)
        m_pWorkThread->Join();
    // Moving m_run out marks the run as over, which UpdateButtons relies on to show the refresh
    // text again.
    std::shared_ptr<SRun> run = std::move(m_run);
    m_pProgressTimer->stop();
    m_pProgress->hide();
    // A stopped run keeps what it finished of nothing: the window shows no series.
    if (run->finished)
        m_data.SetSeries(run->data.Series());
    UpdateButtons();
    UpdateStatistics();
}

void CDistriStatDlg::UpdateButtons()
{
    if (auto* refresh = dynamic_cast<QPushButton*>(GetDlgItemWidget(IDC_REFRESH)))
        refresh->setText(m_run ? QStringLiteral("停止") : QStringLiteral("刷新计算"));
}

// Rebuilds figures, rows and chart for m_date from the series in m_data, without any formula
// calculation. Mode 0 asks for values of exactly that date; mode 1 lifts this condition.
void CDistriStatDlg::UpdateStatistics()
{
    ReadControls();
    m_data.m_bExactDate = m_nMissingMode == 0 ? TRUE : FALSE;
    m_data.CalculateStatistics(m_date);
    m_rows.clear();
    for (size_t i = 0; i < m_data.m_arrValues.size(); ++i)
        m_rows.push_back({m_data.m_arrValueSecurities[i], m_data.m_arrValues[i], 0});
    // Largest value first; equal values keep their order, so 3, 5, 5 becomes 5, 5, 3 with the two
    // fives as they came.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const DistriListEntry& a, const DistriListEntry& b) { return a.value > b.value; });
    if (m_pModel)
        m_pModel->Reset();
    if (m_pChart)
        m_pChart->update();
}

std::string CDistriStatDlg::CellText(int row, int column) const
{
    // Rows outside the list give an empty text. The number in column 0 counts from 0.
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    const DistriListEntry& e = m_rows[size_t(row)];
    switch (column) {
    case 0: return Format("%d", row);
    case 1: return e.security ? e.security->GetName() : std::string();
    default: return DistriValueText(e.value);
    }
}

void CDistriStatDlg::StepDate(int direction)
{
    ReadControls();
    const uint32_t next = StepDistriDate(m_date, direction, GetTodayEnd());
    // An unchanged date means there is no further step in this direction, so the work is skipped.
    if (next == m_date)
        return;
    m_date = next;
    ShowDateInPicker();
    UpdateStatistics();
}

void CDistriStatDlg::TogglePlay()
{
    m_bPlaying = !m_bPlaying;
    if (m_bPlaying)
        SetTimer(kPlayTimer, 1000);
    else
        KillTimer(kPlayTimer);
    // The button is set to match m_bPlaying with its signals blocked, so that syncing it can't be
    // taken for another click.
    if (auto* play = dynamic_cast<QAbstractButton*>(GetDlgItemWidget(IDC_PLAY))) {
        const QSignalBlocker quiet(play);
        play->setChecked(m_bPlaying);
    }
}

void CDistriStatDlg::OnTimer(UINT_PTR id)
{
    if (id != kPlayTimer) {
        CQVThreadDlg::OnTimer(id);
        return;
    }
    // The timer is stopped during the step and set again afterwards, so a slow step delays the
    // next one instead of letting ticks pile up. Play goes on even when StepDate has nowhere to
    // go, until it is toggled off or the window is destroyed.
    KillTimer(kPlayTimer);
    StepDate(+1);
    if (m_bPlaying)
        SetTimer(kPlayTimer, 1000);
}

void CDistriStatDlg::PickIndicator()
{
    CSelectFormulaDlg picker(this);
    picker.SetTreeMode(8);
    picker.SelectCondition(&m_indicator);
    // A cancelled picker leaves the indicator and its results as they are.
    if (picker.DoModal() != IDOK)
        return;
    m_indicator.Copy(picker.Condition());
    Calculate();
}

void CDistriStatDlg::EditChartOptions()
{
    CChartOptionObj& options = DistributionChartOptions();
    options.mode = 1;
    // The dialog starts from the count the data really uses, which also makes the comparison below
    // tell a true change.
    options.segmentCount = uint32_t(m_data.BucketCount());
    CChartOptionDlg dialog(this);
    dialog.Exchange(options, false);
    if (dialog.DoModal() != IDOK)
        return;
    // The edits go into a copy because the old segment count is needed for the comparison before
    // options is overwritten.
    CChartOptionObj edited = options;
    dialog.Exchange(edited, true);
    const bool bucketsChanged = edited.segmentCount != options.segmentCount;
    options = edited;
    if (bucketsChanged) {
        // The series stay as they are: only the histogram is made again.
        m_data.SetBucketCount(options.segmentCount);
        // Read back so that the shared options hold the count the data has taken.
        options.segmentCount = uint32_t(m_data.BucketCount());
        UpdateStatistics();
    } else if (m_pChart) {
        m_pChart->update();
    }
}

void CDistriStatDlg::CopyList()
{
    if (m_rows.empty())
        return;
    SListTable table;
    table.titles = {"序", LoadResString(62552), LoadResString(62656)};
    table.rows.reserve(m_rows.size());
    for (int r = 0; r < int(m_rows.size()); ++r)
        table.rows.push_back({CellText(r, 0), CellText(r, 1), CellText(r, 2)});
    // The whole list, however long its texts.
    CopyTextToClipboard(GbkToUtf8(ListTableToText(table)));
}

void CDistriStatDlg::AddToBlock()
{
    std::vector<int> selected;
    if (m_pList)
        for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
            selected.push_back(index.row());
    // Qt returns selected rows in no promised order; sorting adds the securities in the order of
    // the list.
    std::sort(selected.begin(), selected.end());
    if (selected.empty()) {
        QVMessageBox(LoadResString(62662), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CBlockManagerDlg picker(this, TRUE);
    picker.m_strTitle = "加入到板块";
    if (picker.DoModal() != IDOK || !picker.m_state.chosen)
        return;
    CSecBlock* target = picker.m_state.chosen;
    // Yes empties the block before adding; with No the selection is added to what it already
    // holds. The question comes after the block is chosen, so cancelling the picker changes
    // nothing.
    if (QVMessageBox(LoadResString(62661), MB_YESNO | MB_ICONQUESTION) == IDYES)
        target->Clear();
    for (int row : selected)
        if (size_t(row) < m_rows.size() && m_rows[size_t(row)].security)
            target->AddSecurity(m_rows[size_t(row)].security, true);
    if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
        blocks->SaveBlock(target);
    QVMessageBox(LoadResString(62663), MB_OK | MB_ICONINFORMATION);
}

void CDistriStatDlg::ShowRowInChart(int row)
{
    IMainFrameServices* frame = GetMainFrameServices();
    if (frame && row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].security)
        frame->ShowSecurityInChart(m_rows[size_t(row)].security, 0, 0, {}, -1);
}

BOOL CDistriStatDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_PICK: PickIndicator(); return TRUE;
    case IDC_REFRESH: Calculate(); return TRUE;
    case IDC_TO_BLOCK: AddToBlock(); return TRUE;
    case IDC_COPY: CopyList(); return TRUE;
    case IDC_SKIP:
    case IDC_PREVIOUS: UpdateStatistics(); return TRUE;
    case IDC_BACK: StepDate(-1); return TRUE;
    case IDC_FORWARD: StepDate(+1); return TRUE;
    case IDC_PLAY: TogglePlay(); return TRUE;
    case IDC_RANGE:
        // Other notifications of the combo box are swallowed here without a calculation.
        if (HIWORD(wParam) == CBN_SELCHANGE)
            Calculate();
        return TRUE;
    default: break;
    }
    return CQVThreadDlg::OnCommand(wParam, lParam);
}

LRESULT CDistriStatDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DISTRI_STAT_DONE) {
        EndRun();
        return 0;
    }
    return CQVThreadDlg::WindowProc(msg, wParam, lParam);
}

// Play is ended before the base class tears the window down. Dropping m_run makes EndRun ignore a
// message that still comes in.
void CDistriStatDlg::OnDestroy()
{
    KillTimer(kPlayTimer);
    m_bPlaying = false;
    CQVThreadDlg::OnDestroy();
    m_run.reset();
    if (m_pProgressTimer)
        m_pProgressTimer->stop();
}

// ---- the frame's window

namespace {
using CDistriStatToolWindow = CDialogToolWindow<CDistriStatDlg>;
}

void RegisterDistriStatToolWindow(CToolWindowSingletons& tools)
{
    tools.RegisterMaker(ToolWindowKind::DistriStat, [] { return std::make_unique<CDistriStatToolWindow>(); });
}

CDistriStatDlg* FindDistriStatDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CDistriStatToolWindow>(ToolWindowKind::DistriStat) : nullptr;
}

// Sets indicator, date and block before touching the window. An open window is restarted with
// them; otherwise they wait in the members until the new window's OnInitDialog shows them and
// calculates. An empty block name keeps the present block, and false means no window could be had.
bool ShowDistriStat(const CCondition& indicator, uint32_t date, const std::string& blockName)
{
    CFrameCommandHost* host = GetFrameCommandHost();
    auto* window = host ? dynamic_cast<CDistriStatToolWindow*>(host->ToolWindows().Get(ToolWindowKind::DistriStat))
                        : nullptr;
    if (!window)
        return false;
    CDistriStatDlg& dialog = window->Dialog();
    dialog.SetIndicator(indicator);
    dialog.SetDate(date);
    if (!blockName.empty())
        dialog.SetBlockName(blockName);
    if (dialog.IsWindow()) {
        dialog.Restart();
    } else if (!window->EnsureWindow()) {
        return false;
    }
    window->Restore();
    return true;
}
