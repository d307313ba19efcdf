/*
 * Lets the user set up and run a correlation analysis in two modes: one base security against a
 * range by several formulas, or a range against itself by one formula. The CCorrAnaObj holds
 * settings, range, columns and results, and the list model draws its cells straight from it.
 * Compute copies a job out of the object for a worker thread, which leaves its cells in the shared
 * run and posts a message; EndCompute then moves them into the object on the window's thread.
 * While m_bComputing is set, the editing methods return at once, so the object stays as the list
 * shows it.
 */
#include "analysis/ui/CorrAnaDlg.h"

#include "analysis/CorrAnaObj.h"
#include "analysis/CorrAnaView.h"
#include "analysis/ui/CorrTabSaveDlgs.h"
#include "foundation/ini/TimeLimits.h"
#include "foundation/util/ui/Clipboard.h"
#include "formula/FormulaObject.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "screening/ui/ScreeningDates.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/ui/MainFrameServices.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include <mutex>

// The result list asks for its texts as it draws them: a cross analysis of
// 500 securities has a quarter of a million cells.
class CCorrAnaListModel : public QAbstractTableModel {
public:
    // Keeps a reference to the dialog's pointer member, not a copy of the pointer, so an object
    // set later is seen at once. The argument must therefore be a variable that outlives the
    // model, not a temporary.
    explicit CCorrAnaListModel(CCorrAnaObj* const& object) : m_object(object) {}

    // Rows follow the range, not the results, so the securities are listed before the first
    // computation. A valid parent gives 0 because table cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_object ? 0 : int(m_object->m_range.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_object || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(CorrAnaCellText(*m_object, index.row(), index.column()));
        if (role == Qt::TextAlignmentRole && index.column() > 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && size_t(section) < titles.size())
            return ToQString(titles[size_t(section)]);
        return {};
    }
    // For use after the object or the titles have changed. It is a full reset, so the view asks
    // for all counts and texts again and drops its selection.
    void Refresh()
    {
        beginResetModel();
        endResetModel();
    }

    // One title per list column, which also fixes the column count. In the single mode titles[0]
    // heads the securities and titles[c] belongs to m_columns[c - 1]; whoever adds or removes a
    // column must change both.
    std::vector<std::string> titles;

private:
    CCorrAnaObj* const& m_object;
};

namespace {

void RegisterCorrAnaDlgTemplate()
{
    // The static's initialiser runs once, so further dialogs don't register the template again.
    static const bool done = [] {
        using D = CCorrAnaDlg;
        RegisterDialogTemplate({D::IDD, "相关性分析", 380, 260,
                                {{DlgCtl::Custom, D::IDC_TAB, ""},
                                 {DlgCtl::Static, 0, "分析周期"},
                                 {DlgCtl::DropList, D::IDC_PERIOD, ""},
                                 {DlgCtl::Check, D::IDC_EXRIGHTS, "除权"},
                                 {DlgCtl::Check, D::IDC_USE_DATE, "指定时间"},
                                 {DlgCtl::Custom, D::IDC_DATE, ""},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_SORT, "排序"},
                                 {DlgCtl::Button, D::IDC_SAVE, "保存相关表"},
                                 {DlgCtl::Button, D::IDC_OPTIMISE, "参数优化"},
                                 {DlgCtl::Button, D::IDC_ADD_COLUMN, "新增栏目"},
                                 {DlgCtl::Button, D::IDC_BASE, "计算证券"},
                                 {DlgCtl::Button, D::IDC_RANGE, "证券范围"},
                                 {DlgCtl::DefButton, D::IDC_CALC, "计算"},
                                 {DlgCtl::Button, D::IDC_COPY, "拷贝"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

constexpr int kColumnWidth = 80;

// Picks a formula in the picker's correlation mode; true on OK with the pick in condition.
bool PickCorrFormula(CCondition& condition, const CCondition* shown, CWnd* parent)
{
    CSelectFormulaDlg picker(parent);
    picker.SetTreeMode(10);
    if (shown)
        picker.SelectCondition(shown);
    if (picker.DoModal() != IDOK)
        return false;
    // Copied only after OK, so a cancelled pick leaves the caller's condition as it was.
    condition.Copy(picker.Condition());
    return true;
}

} // namespace

// A run's work: the job with its own copies of the formulas, so the user
// may edit or delete the originals meanwhile; the worker holds its own
// reference, so the window may go first once it has stopped it.
struct CCorrAnaDlg::SRun {
    // The mode at the start of the run; the result is filed under it.
    int mode = 0;
    SCorrAnaJob job;
    // Keeps the copies alive that the job's columns point to.
    std::vector<std::shared_ptr<CFormulaObject>> formulas;
    // Counted up during the run and read by the progress timer. Relaxed order is enough, as no
    // other data depends on it.
    std::atomic<int> done{0};
    // Guards cells and finished, which the worker writes and the window's thread reads.
    std::mutex mutex;
    std::vector<float> cells;
    bool finished = false;

    // Points the column at a private copy of its formula; a column without one stays null. The
    // vector may grow afterwards, since that moves the shared pointers but not the formulas they
    // own.
    void OwnFormula(SCorrFormulaColumn& column)
    {
        if (!column.formula)
            return;
        formulas.push_back(CopyFormulaForRun(*column.formula));
        column.formula = formulas.back().get();
    }
};

// The comma expression registers the template before the base class receives its id.
CCorrAnaDlg::CCorrAnaDlg(CWnd* parent)
    : CQVThreadDlg((RegisterCorrAnaDlgTemplate(), IDD), 0, parent), m_model(std::make_unique<CCorrAnaListModel>(m_pObject))
{
}

// The worker uses this window's running flag and posts to it, so it must end before the members
// go.
CCorrAnaDlg::~CCorrAnaDlg() { StopCompute(); }

BOOL CCorrAnaDlg::EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

// The base class makes the controls from the template; here they are only arranged anew. The three
// Custom controls serve as holders for the tab bar, the date picker and the list.
void CCorrAnaDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVThreadDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget takes a new layout only when the old one is gone. Deleting the layout leaves the
    // controls themselves alive.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    QWidget* tabArea = GetDlgItemWidget(IDC_TAB);
    m_pTabs = new QTabBar(tabArea);
    m_pTabs->addTab("相关计算");
    m_pTabs->addTab("交叉分析");
    auto* tl = new QVBoxLayout(tabArea);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(m_pTabs);
    main->addWidget(tabArea);
    auto* options = new QHBoxLayout;
    // The label has control id 0 and so is found by its caption, which must stay the same as in
    // the template.
    for (QLabel* label : body->findChildren<QLabel*>())
        if (label->text() == "分析周期")
            options->addWidget(label);
    options->addWidget(GetDlgItemWidget(IDC_PERIOD));
    options->addWidget(GetDlgItemWidget(IDC_EXRIGHTS));
    options->addWidget(GetDlgItemWidget(IDC_USE_DATE));
    QWidget* dateArea = GetDlgItemWidget(IDC_DATE);
    m_pDate = new QDateEdit(dateArea);
    m_pDate->setCalendarPopup(true);
    m_pDate->setDisplayFormat("yyyy-MM-dd");
    auto* dl = new QVBoxLayout(dateArea);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(m_pDate);
    options->addWidget(dateArea);
    options->addStretch(1);
    main->addLayout(options);
    QWidget* listArea = GetDlgItemWidget(IDC_LIST);
    m_pList = new QTreeView(listArea);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view does not take ownership; the dialog's m_model keeps the model.
    m_pList->setModel(m_model.get());
    m_pList->header()->setSectionsClickable(true);
    m_pList->header()->setStretchLastSection(false);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* ll = new QVBoxLayout(listArea);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(m_pList);
    main->addWidget(listArea, 1);
    auto* buttons = new QHBoxLayout;
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    buttons->addWidget(m_pProgress, 1);
    for (UINT id : {UINT(IDC_SORT), UINT(IDC_SAVE), UINT(IDC_OPTIMISE), UINT(IDC_ADD_COLUMN), UINT(IDC_BASE),
                    UINT(IDC_RANGE), UINT(IDC_CALC), UINT(IDC_COPY), UINT(IDCANCEL)})
        buttons->addWidget(GetDlgItemWidget(id));
    main->addLayout(buttons);
    m_period.AttachCombo(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PERIOD)));
    // m_bFilling is set while the code itself moves the tab, so that the signal does not start a
    // second SelectMode.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, body, [this](int tab) {
        if (!m_bFilling)
            SelectMode(tab);
    });
    QObject::connect(m_pList->header(), &QHeaderView::sectionClicked, body, [this](int c) { SortByColumn(c); });
    QObject::connect(m_pList, &QTreeView::doubleClicked, body, [this](const QModelIndex& index) {
        if (!m_pObject || m_bComputing || index.row() < 0 || size_t(index.row()) >= m_pObject->m_range.size())
            return;
        // With a valid result the rows may have been sorted, so the security comes from m_rows;
        // without one the list stands in the order of the range.
        CSecurities* s = m_pObject->m_bValid && size_t(index.row()) < m_pObject->m_rows.size()
                             ? m_pObject->m_rows[size_t(index.row())].security
                             : m_pObject->m_range[size_t(index.row())];
        if (IMainFrameServices* frame = GetMainFrameServices(); frame && s)
            frame->ShowSecurityInChart(s, 0, 0, "", -1);
    });
    QObject::connect(m_pList, &QWidget::customContextMenuRequested, body, [this](const QPoint& at) {
        // Right of the last column logicalIndexAt gives -1, and the menu then offers only the
        // adding of a column.
        ShowColumnMenu(m_pList->header()->logicalIndexAt(at.x()), m_pList->viewport()->mapToGlobal(at));
    });
}

BOOL CCorrAnaDlg::OnInitDialog()
{
    CQVThreadDlg::OnInitDialog();
    if (m_pObject) {
        // The saved settings come first, so that the security the window was opened for replaces
        // the saved base.
        m_pObject->LoadSettings();
        if (m_pOpening)
            m_pObject->m_pBase = m_pOpening;
    }
    // Used up here: the next opening falls back to the saved base unless a new security is set.
    m_pOpening = nullptr;
    m_pDate->setDateRange(QDateOfChinaTime(GetMinTime()), QDateOfChinaTime(GetMaxTime()));
    // The limits must stand before FillRange builds the entries, and the entries before
    // SelectCycle picks one of them.
    m_period.m_nFirstCycle = 3;
    m_period.m_nLastCycle = 10;
    m_period.FillRange();
    if (GetDlgItemWidget(IDC_OPTIMISE))
        GetDlgItemWidget(IDC_OPTIMISE)->setEnabled(false); // nothing is bound to it
    m_pProgress->hide();
    m_pProgressTimer = new QTimer(GetWidget());
    m_pProgressTimer->setInterval(100);
    // The counter is polled ten times a second, so the worker need not signal each cell. Between
    // runs there is no m_pRun to read.
    QObject::connect(m_pProgressTimer, &QTimer::timeout, GetWidget(), [this] {
        if (m_pRun)
            m_pProgress->setValue(m_pRun->done.load(std::memory_order_relaxed));
    });
    if (m_pObject) {
        m_period.SelectCycle(m_pObject->m_wPeriod);
        // Keeps the tab change from calling SelectMode here; the list is filled once, at the end,
        // when all the controls are set.
        m_bFilling = true;
        m_pTabs->setCurrentIndex(m_pObject->m_wMode == 1 ? 1 : 0);
        m_bFilling = false;
        // A date of 0 means none was set, and the latest allowed day is shown instead.
        m_pDate->setDate(QDateOfChinaTime(m_pObject->m_tmDate ? int64_t(m_pObject->m_tmDate) : GetMaxTime()));
        CheckDlgButton(IDC_USE_DATE, m_pObject->m_bUseDate ? 1 : 0);
        CheckDlgButton(IDC_EXRIGHTS, m_pObject->m_dwExRights ? 1 : 0);
    }
    m_pDate->setEnabled(IsDlgButtonChecked(IDC_USE_DATE) != 0);
    FillList();
    return TRUE;
}

// The order matters: the worker stops first, then the controls are read while they still exist,
// and only then does the base class finish.
void CCorrAnaDlg::OnDestroy()
{
    StopCompute();
    if (m_pObject) {
        ReadControls();
        m_pObject->SaveSettings();
    }
    CQVThreadDlg::OnDestroy();
}

// Counts formulas from 0, so list column 1 is column 0 here. An index out of range or an empty
// slot gives an empty name.
std::string CCorrAnaDlg::FormulaNameOf(int column) const
{
    if (!m_pObject || column < 0 || size_t(column) >= m_pObject->m_columns.size() || !m_pObject->m_columns[size_t(column)])
        return {};
    return m_pObject->m_columns[size_t(column)]->m_strName;
}

std::vector<std::string> CCorrAnaDlg::ColumnTitles() const { return m_model->titles; }

// Moves the state of the controls into the object, before a run and before saving. Without a date
// picker the controls were never built, and nothing is read.
void CCorrAnaDlg::ReadControls()
{
    if (!m_pObject || !m_pDate)
        return;
    m_pObject->m_tmDate = uint32_t(ChinaTimeOfDate(m_pDate->date()));
    m_pObject->m_bUseDate = IsDlgButtonChecked(IDC_USE_DATE) ? 1 : 0;
    m_pObject->m_dwExRights = IsDlgButtonChecked(IDC_EXRIGHTS) ? 1 : 0;
    m_pObject->m_wPeriod = m_period.GetSelectedCycle();
    m_pObject->m_wMode = uint16_t(m_pTabs->currentIndex() == 1 ? 1 : 0);
}

// Reached from the tab signal, but also usable from code: the tab is moved along if it shows
// another mode. Any value but 1 means the single mode.
void CCorrAnaDlg::SelectMode(int mode)
{
    if (!m_pObject || m_bComputing)
        return;
    m_pObject->m_wMode = uint16_t(mode == 1 ? 1 : 0);
    if (m_pTabs && m_pTabs->currentIndex() != m_pObject->m_wMode) {
        m_bFilling = true;
        m_pTabs->setCurrentIndex(m_pObject->m_wMode);
        m_bFilling = false;
    }
    FillList();
}

// Rebuilds the columns for the present mode and drops the result, because its cells belong to the
// former columns or range. The single mode has a column for each formula, the cross mode one for
// each security of the range.
void CCorrAnaDlg::FillList()
{
    if (!m_pObject || !m_pList)
        return;
    const bool cross = m_pObject->m_wMode == 1;
    if (QWidget* w = GetDlgItemWidget(IDC_SORT))
        w->setVisible(cross);
    if (QWidget* w = GetDlgItemWidget(IDC_BASE))
        w->setVisible(!cross);
    SetDlgItemText(IDC_ADD_COLUMN, cross ? "选择指标" : "新增栏目");
    std::vector<std::string> titles;
    if (!cross) {
        titles.push_back("DATA2");
        for (size_t c = 0; c < m_pObject->m_columns.size(); ++c)
            titles.push_back(FormulaNameOf(int(c)));
    } else {
        // Asked before the titles are made, so they match the shortened range. Yes cuts the
        // object's own range to its first kCrossLimit securities, which the single mode then shows
        // too; any other answer keeps them all.
        if (m_pObject->m_range.size() > kCrossLimit &&
            QVMessageBox(Format("所选证券范围超过%d只,计算时间可能较长，\n是否设为%d只", int(kCrossLimit), int(kCrossLimit)),
                         MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_pObject->SetRange(std::vector<CSecurities*>(m_pObject->m_range.begin(),
                                                          m_pObject->m_range.begin() + kCrossLimit));
        titles.push_back("D2↓ D→");
        for (CSecurities* s : m_pObject->m_range)
            titles.push_back(s ? s->GetName() : std::string());
    }
    m_pObject->m_bValid = 0;
    m_pObject->m_dwComputed = 0;
    m_model->titles = std::move(titles);
    m_model->Refresh();
    // The columns may be new ones, so each is given the common width again.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_pList->setColumnWidth(c, kColumnWidth);
    UpdateTitle();
}

void CCorrAnaDlg::UpdateTitle()
{
    if (m_pObject)
        SetWindowText(CorrAnaTitle(*m_pObject));
}

BOOL CCorrAnaDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Only clicks are taken here. A newly chosen period or date needs no handling, as ReadControls
    // fetches it when a run starts.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_CALC: Compute(); return TRUE;
        case IDC_BASE: ChooseBase(); return TRUE;
        case IDC_RANGE: ChooseRange(); return TRUE;
        case IDC_ADD_COLUMN: AddColumn(); return TRUE;
        case IDC_SAVE: SaveTables(); return TRUE;
        case IDC_SORT: OpenSort(); return TRUE;
        case IDC_COPY: Copy(); return TRUE;
        case IDC_USE_DATE: m_pDate->setEnabled(IsDlgButtonChecked(IDC_USE_DATE) != 0); return TRUE;
        default: break;
        }
    }
    return CQVThreadDlg::OnCommand(wParam, lParam);
}

// Starts a run, or asks the present one to stop. After such a request the window stays in its
// computing state until the worker's message arrives and EndCompute tidies up.
void CCorrAnaDlg::Compute()
{
    if (m_bComputing) {
        m_bRunning.store(0); // the worker ends after the cells in hand
        return;
    }
    if (!m_pObject)
        return;
    ReadControls();
    const bool cross = m_pObject->m_wMode == 1;
    // The first condition that holds gives the message. An empty range is refused in both modes, a
    // missing base or column only in the single mode, a missing formula only in the cross mode.
    const char* refusal = m_pObject->m_range.empty()                   ? "请设置合适的证券范围"
                          : !cross && !m_pObject->m_pBase              ? "请设置需要计算的证券"
                          : !cross && m_pObject->m_columns.empty()     ? "请增加需要计算的栏目"
                          : cross && m_pObject->m_cross.m_strName.empty() ? "请设置需要计算的指标"
                                                                       : nullptr;
    if (refusal) {
        QVMessageBox(refusal, MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto run = std::make_shared<SRun>();
    run->mode = m_pObject->m_wMode;
    run->job = m_pObject->MakeJob();
    // All formula pointers in the job are exchanged for copies before the thread starts, so the
    // worker does not touch the user's originals.
    for (SCorrFormulaColumn& c : run->job.columns)
        run->OwnFormula(c);
    run->OwnFormula(run->job.cross);
    // The stop flag belongs to the window, the counter to the run. That is why the window must
    // stop the worker before it goes, while the counter lives as long as the worker's reference.
    run->job.running = &m_bRunning;
    run->job.done = &run->done;
    StopWorker();
    m_pRun = run;
    // The maximum is rows times cells per row: 300 securities with 2 cells each give 600. It is at
    // least 1, because a range of 0 to 0 makes Qt show a busy bar without end.
    m_pProgress->setRange(0, int(std::max<size_t>(1, run->job.range.size() * size_t(CorrCellsPerRow(run->job)))));
    m_pProgress->setValue(0);
    CQVThreadDlg::StartWork(); // set before the worker first reads it
    // The lambda holds run by value and so shares its ownership. The thread's own flag is ignored,
    // since the analysis watches job.running.
    const BOOL started = StartThread([run, this](const std::atomic<int>&) {
        std::vector<float> cells;
        const bool finished = RunCorrAnalysis(run->job, cells);
        {
            // The cells are in place and the lock is released before the message goes out.
            std::lock_guard lock(run->mutex);
            run->cells = std::move(cells);
            run->finished = finished;
        }
        PostMessage(WM_CORR_ANA_DONE, 0, 0);
    });
    // Without a thread no message would ever come, so the start is undone here and the controls
    // are left as they were.
    if (!started) {
        CQVThreadDlg::EndWork();
        m_pRun.reset();
        return;
    }
    // Setting this after the start is early enough: the posted message is handled on this same
    // thread, after Compute has returned.
    m_bComputing = true;
    SetComputingControls(true);
}

LRESULT CCorrAnaDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CORR_ANA_DONE) {
        EndCompute();
        return 0;
    }
    return CQVThreadDlg::WindowProc(msg, wParam, lParam);
}

// Takes over the result, also of a run that was stopped early. A message that arrives after
// StopCompute finds no run and does nothing.
void CCorrAnaDlg::EndCompute()
{
    if (!m_bComputing || !m_pRun)
        return;
    // The message is posted from inside the thread's function, so the thread may still be on its
    // way out.
    if (m_pWorkThread)
        m_pWorkThread->Join();
    // Moving the pointer out clears m_pRun, so the timer has nothing more to read.
    std::shared_ptr<SRun> run = std::move(m_pRun);
    m_bComputing = false;
    CQVThreadDlg::EndWork();
    SetComputingControls(false);
    std::lock_guard lock(run->mutex);
    // TakeResult is told whether the run reached its end and gets the mode of the start, not that
    // of the tab.
    if (m_pObject)
        m_pObject->TakeResult(run->mode, std::move(run->cells), run->finished);
    m_model->Refresh();
}

// For closing only: waits for the worker and throws its result away. The controls are not touched,
// since the window may already be gone when the destructor calls this.
void CCorrAnaDlg::StopCompute()
{
    StopWorker();
    m_pRun.reset();
    m_bComputing = false;
}

void CCorrAnaDlg::SetComputingControls(bool computing)
{
    m_pProgress->setVisible(computing);
    // Relies on the ids from IDC_SORT to IDC_COPY being consecutive. IDC_CALC stays enabled
    // because it now stops the run; IDC_OPTIMISE is left out, as the end of a run would otherwise
    // enable it.
    for (UINT id = IDC_SORT; id <= IDC_COPY; ++id)
        if (id != IDC_CALC && id != IDC_OPTIMISE)
            if (QWidget* w = GetDlgItemWidget(id))
                w->setEnabled(!computing);
    m_pTabs->setEnabled(!computing);
    SetDlgItemText(IDC_CALC, computing ? "停止计算" : "计算");
    if (computing)
        m_pProgressTimer->start();
    else
        m_pProgressTimer->stop();
}

void CCorrAnaDlg::ChooseBase()
{
    if (!m_pObject || m_bComputing)
        return;
    CSelectSecuritiesDlg picker(TRUE, this);
    // OK with nothing chosen counts as a cancel, so the base is not replaced by null.
    if (picker.DoModal() != IDOK || !picker.m_pLastChosen)
        return;
    m_pObject->m_pBase = picker.m_pLastChosen;
    m_pObject->m_dwComputed = 0;
    UpdateTitle();
    m_model->Refresh();
}

void CCorrAnaDlg::ChooseRange()
{
    if (!m_pObject || m_bComputing)
        return;
    CListBlkSecuDlg picker(m_pObject->m_range, this);
    if (picker.DoModal() != IDOK)
        return;
    m_pObject->SetRange(picker.m_arrSecurities);
    // A new range changes the rows and, in the cross mode, the columns too, so the whole list is
    // rebuilt and may ask about its size again.
    FillList();
}

void CCorrAnaDlg::AddColumn()
{
    if (!m_pObject || m_bComputing)
        return;
    // The cross mode has just one formula, so the pick replaces it. The titles stay, as they name
    // securities there.
    if (m_pObject->m_wMode == 1) {
        if (!PickCorrFormula(m_pObject->m_cross, nullptr, this))
            return;
        m_pObject->m_dwComputed = 0;
        m_model->Refresh();
        UpdateTitle();
        return;
    }
    // Picked into a column of its own first, so that a cancel leaves no empty column behind.
    auto column = std::make_unique<CCondition>();
    if (!PickCorrFormula(*column, nullptr, this))
        return;
    m_pObject->m_columns.push_back(std::move(column));
    // The new column is the last one: with two columns before, its index is 2 and it becomes list
    // column 3.
    m_pObject->ClearColumn(int(m_pObject->m_columns.size()) - 1, false);
    m_model->titles.push_back(FormulaNameOf(int(m_pObject->m_columns.size()) - 1));
    m_model->Refresh();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_pList->setColumnWidth(c, kColumnWidth);
}

// Takes a list column, where 0 is the securities and c stands for m_columns[c - 1]. With two
// formulas, 1 and 2 are accepted.
void CCorrAnaDlg::EditColumn(int listColumn)
{
    if (!m_pObject || m_bComputing || listColumn < 1 || size_t(listColumn) > m_pObject->m_columns.size())
        return;
    CCondition& condition = *m_pObject->m_columns[size_t(listColumn - 1)];
    // The picker opens on the present formula but writes into a separate condition, so a cancel
    // changes nothing.
    CCondition picked;
    if (!PickCorrFormula(picked, &condition, this))
        return;
    condition.Copy(picked);
    m_pObject->m_dwComputed = 0;
    m_pObject->ClearColumn(listColumn - 1, true);
    m_model->titles[size_t(listColumn)] = FormulaNameOf(listColumn - 1);
    m_model->Refresh();
}

void CCorrAnaDlg::DeleteColumn(int listColumn)
{
    if (!m_pObject || m_bComputing || listColumn < 1 || size_t(listColumn) > m_pObject->m_columns.size())
        return;
    if (QVMessageBox("是否删除本栏目", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The cells were made for the columns as they stood: none show until the next computation.
    m_pObject->ClearColumn(listColumn - 1, false);
    m_pObject->m_columns.erase(m_pObject->m_columns.begin() + (listColumn - 1));
    m_pObject->m_bValid = 0;
    // The titles are one ahead of the formulas: deleting list column 2 removes m_columns[1] and
    // titles[2].
    m_model->titles.erase(m_model->titles.begin() + listColumn);
    m_model->Refresh();
}

void CCorrAnaDlg::ShowColumnMenu(int listColumn, const QPoint& global)
{
    if (!m_pObject || m_pObject->m_wMode != 0 || m_bComputing)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_ADD_COLUMN, "新增栏目");
    // Changing and deleting need a formula column, so the securities column and the empty space
    // beside the list offer neither.
    if (listColumn >= 1) {
        menu.AppendMenu(MF_STRING, ID_EDIT_COLUMN, "修改栏目");
        menu.AppendMenu(MF_STRING, ID_DELETE_COLUMN, "删除栏目");
    }
    // With TPM_RETURNCMD the chosen id is returned instead of being sent as a command; closing the
    // menu gives 0 and falls to the default.
    switch (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, global.x(), global.y(), this)) {
    case ID_ADD_COLUMN: AddColumn(); break;
    case ID_EDIT_COLUMN: EditColumn(listColumn); break;
    case ID_DELETE_COLUMN: DeleteColumn(listColumn); break;
    default: break;
    }
}

// Sorts the result rows themselves, so it needs a valid result. The direction is one flag for all
// columns and turns with every click, also when the click is on another column.
void CCorrAnaDlg::SortByColumn(int listColumn)
{
    if (!m_pObject || m_bComputing || !m_pObject->m_bValid || m_pObject->m_rows.empty())
        return;
    m_bSortAscending = !m_bSortAscending;
    SortCorrAnaRows(*m_pObject, listColumn, m_bSortAscending);
    m_model->Refresh();
}

// Writes tables from a valid result. The cross mode applies one condition to all securities of the
// range, the single mode saves one column for the base. Cancelling a dialog leaves before anything
// is written.
void CCorrAnaDlg::SaveTables()
{
    if (!m_pObject || m_bComputing)
        return;
    if (!m_pObject->m_bValid) {
        QVMessageBox("请先执行计算", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_pObject->m_wMode == 1) {
        CCorrTabCondDlg condition(this);
        if (condition.DoModal() != IDOK)
            return;
        int saved = 0;
        const std::vector<CSecurities*> range = m_pObject->m_range;
        // In the cross mode the security at position i is also column i of the result, so i
        // chooses the cells its table is made from.
        for (size_t i = 0; i < range.size(); ++i)
            saved += m_pObject->SaveTable(range[i], int(i), condition.m_nTest, condition.m_fLow, condition.m_fHigh) ? 1 : 0;
        QVMessageBox(saved ? Format("共保存%d只证券的相关表", saved) : std::string("没有满足条件的证券"),
                     MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!m_pObject->m_pBase)
        return;
    // With a single formula there is nothing to choose and column 0 is taken; only from two on is
    // the user asked.
    int column = 0;
    if (m_pObject->m_columns.size() > 1) {
        std::vector<std::string> names;
        for (size_t c = 0; c < m_pObject->m_columns.size(); ++c)
            names.push_back(FormulaNameOf(int(c)));
        CCorrTabSaveDlg choose(names, this);
        if (choose.DoModal() != IDOK)
            return;
        column = choose.m_nColumn;
    }
    CCorrTabCondDlg condition(this);
    if (condition.DoModal() != IDOK)
        return;
    // m_dwSaved is read after SaveTable, when it holds the count for the message.
    if (m_pObject->SaveTable(m_pObject->m_pBase, column, condition.m_nTest, condition.m_fLow, condition.m_fHigh))
        QVMessageBox(Format("已将%d只证券保存在%s的相关表", int(m_pObject->m_dwSaved),
                            m_pObject->m_pBase->GetName().c_str()),
                     MB_OK | MB_ICONINFORMATION);
    else
        QVMessageBox("没有满足条件的证券", MB_OK | MB_ICONINFORMATION);
}

// FillList shows this button in the cross mode only. Without a frame host no window opens.
void CCorrAnaDlg::OpenSort()
{
    if (!m_pObject || m_bComputing)
        return;
    if (!m_pObject->m_bValid) {
        QVMessageBox("请先执行计算", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (CFrameCommandHost* host = GetFrameCommandHost())
        host->ToolWindows().Show(ToolWindowKind::CorrAnaSort);
}

// Copies the list as text, tabs between the cells and a line end after each row, with the titles
// first. The cells come from the same function the model uses, so a sorted list is copied in its
// sorted order.
void CCorrAnaDlg::Copy()
{
    if (!m_pObject)
        return;
    std::string text;
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c)
        text += (c ? "\t" : "") + m_model->titles[size_t(c)];
    text += "\r\n";
    for (int r = 0; r < int(m_pObject->m_range.size()); ++r) {
        for (int c = 0; c < columns; ++c)
            text += (c ? "\t" : "") + CorrAnaCellText(*m_pObject, r, c);
        text += "\r\n";
    }
    CopyTextToClipboard(text);
}
