/*
 * Compares a template stretch of one security's bars with the securities of chosen blocks and
 * lists price and volume coefficients. A template comes from SetTemplate or the list, and
 * UpdateData moves its fields between members and controls. Search builds a job on the window's
 * thread and starts a worker, which leaves its results in a shared SSearch and posts
 * WM_CANDLE_CORR_DONE; EndSearch then joins it and fills the list. While m_bSearching is set, the
 * handlers that would change templates, ranges or result order return early. The flag m_bNew says
 * whether the dialog itself owns the template.
 */
#include "analysis/ui/CandleCorrDlg.h"

#include "analysis/ui/CandleSimilarityWiring.h"

#include "foundation/ini/TimeLimits.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/Clipboard.h"
#include "formula/core/BarPrice.h"
#include "marketdata/BarList.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "screening/ui/ScreeningDates.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/BlockPickers.h"
#include "shell/ui/MainFrameServices.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

#include <mutex>

namespace {

// The program's one template group, null until SetCorrTemplGroup is called.
std::unique_ptr<CCorrTemplGroup>& HeldCorrTemplGroup()
{
    static std::unique_ptr<CCorrTemplGroup> group;
    return group;
}

void RegisterCandleCorrDlgTemplate()
{
    // Registered once, on the first construction. Captions that need no access later have id 0,
    // which is why BuildControls finds them by their text.
    static const bool done = [] {
        using D = CCandleCorrDlg;
        RegisterDialogTemplate({D::IDD, "相似度分析", 360, 300,
                                {{DlgCtl::Static, 0, "证券名称"},
                                 {DlgCtl::Edit, D::IDC_SECNAME, ""},
                                 {DlgCtl::Static, 0, "证券代码"},
                                 {DlgCtl::Edit, D::IDC_SECCODE, ""},
                                 {DlgCtl::Static, 0, "开始日期"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Static, 0, "截至日期"},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::Static, 0, "模板名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, 0, "模板描述"},
                                 {DlgCtl::Edit, D::IDC_DESC, ""},
                                 {DlgCtl::Static, D::IDC_PERIOD, ""},
                                 {DlgCtl::Static, 0, "已有分析模板"},
                                 {DlgCtl::Custom, D::IDC_TEMPLATES, ""},
                                 {DlgCtl::Button, D::IDC_SAVE, "保存"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::Static, 0, "价格走势计算方法"},
                                 {DlgCtl::DropList, D::IDC_PRICE_KIND, ""},
                                 {DlgCtl::Edit, D::IDC_RANGE, ""},
                                 {DlgCtl::Button, D::IDC_CHANGE_RANGE, "改变范围"},
                                 {DlgCtl::Static, 0, "走势相似度"},
                                 {DlgCtl::Custom, D::IDC_RESULTS, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_TO_BLOCK, "输出到板块"},
                                 {DlgCtl::Button, D::IDC_COPY, "拷贝"},
                                 {DlgCtl::DefButton, D::IDC_CALC, "计算"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

// The list becomes the sole content of the placeholder area, which the dialog template declares as
// a custom control.
QTreeWidget* MakeList(QWidget* area)
{
    auto* list = new QTreeWidget(area);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(list);
    return list;
}

// The marker for a missing coefficient becomes an empty cell, while a real value gets four
// decimals, so 0.5 shows as 0.5000.
std::string Coefficient(float v)
{
    return v == kCandleCorrNoValue ? std::string() : Format("%.4f", double(v));
}

std::string ResultCell(const SCandleCorrResult& r, int column)
{
    switch (column) {
    case 0: return r.security ? r.security->GetName() : std::string();
    case 1: return Coefficient(r.price);
    case 2: return Coefficient(r.volume);
    // The combined figure is the plain mean of both coefficients: price 0.9 and volume 0.7 give
    // 0.8000. If either is missing the cell is empty.
    case 3:
        return r.price == kCandleCorrNoValue || r.volume == kCandleCorrNoValue
                   ? std::string()
                   : Format("%.4f", (double(r.price) + double(r.volume)) * 0.5);
    default: return std::string();
    }
}

// The order matches the column numbers in ResultCell, SortResults and Copy; a change in one place
// has to be made in the others.
const char* const kResultTitles[] = {"证券名称", "价格", "成交量", "价量综合"};

} // namespace

CCorrTemplGroup* GetCorrTemplGroup() { return HeldCorrTemplGroup().get(); }
// The group held before is destroyed by the assignment, so pointers to it must not be used
// afterwards.
void SetCorrTemplGroup(std::unique_ptr<CCorrTemplGroup> group) { HeldCorrTemplGroup() = std::move(group); }

// Blocks are remembered by name and looked up again at each use, so a block that no longer exists
// is skipped rather than left as a dangling pointer.
std::vector<std::string>& CandleCorrRangeNames()
{
    static std::vector<std::string> names;
    return names;
}

std::string CandleCorrPeriodCaption(uint16_t period)
{
    static const char* const captions[] = {"",       "实时",   "分笔", "1分钟", "5分钟", "15分钟",
                                           "30分钟", "60分钟", "日线", "周线",  "月线",  "年线",
                                           "季线",   "半年线", "多秒线", "多分钟线", "多日线"};
    // The period is the index into the table: 8 gives 日线 and 16, the last entry, gives 多日线. From
    // 17 on the text is empty.
    return period < std::size(captions) ? captions[period] : std::string();
}

// A search's work: the job, built on the window's thread, and the results
// the worker leaves; the worker holds its own reference, so the window may
// go first once it has stopped it.
struct CCandleCorrDlg::SSearch {
    // Holds pointers to the dialog's m_bRunning and to the counter below. The dialog must
    // therefore stop the worker before it goes away, even though the worker keeps this record
    // alive.
    SCandleCorrJob job;
    CSecurities* templateSecurity = nullptr;
    uint32_t start = 0, end = 0;
    // Counts for the progress bar: the worker's job has its address, and the window's timer reads
    // it without taking the mutex.
    std::atomic<int> done{0};
    // Guards the results and the finished flag, which the worker writes and EndSearch reads.
    std::mutex mutex;
    std::vector<SCandleCorrResult> results;
    bool finished = false;
};

CCandleCorrDlg::CCandleCorrDlg(CWnd* parent) : CQVThreadDlg((RegisterCandleCorrDlgTemplate(), IDD), 0, parent) {}

// Repeats the cleanup of OnDestroy for a dialog whose window was never created or destroyed. After
// OnDestroy there is no template left to free, because ReleaseTemplate clears its flag.
CCandleCorrDlg::~CCandleCorrDlg()
{
    StopSearch();
    ReleaseTemplate();
}

// Creates the window on first use and reports TRUE at once when it already exists.
BOOL CCandleCorrDlg::EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

void CCandleCorrDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVThreadDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // Finds a caption created from the template by its text, since those share id 0. If none
    // matches, a new label is made, so the layout is never given a null widget.
    auto label = [body](const char* text) -> QWidget* {
        for (QLabel* l : body->findChildren<QLabel*>())
            if (l->text() == text)
                return l;
        return new QLabel(text, body);
    };
    // The base's layout must be deleted before another can be set on the same widget; the controls
    // themselves remain.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    auto* grid = new QGridLayout;
    for (UINT id : {UINT(IDC_START), UINT(IDC_END)}) {
        QWidget* area = GetDlgItemWidget(id);
        auto* picker = new QDateEdit(area);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat("yyyy-MM-dd");
        auto* l = new QVBoxLayout(area);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(picker);
        (id == IDC_START ? m_pStart : m_pEnd) = picker;
    }
    grid->addWidget(label("证券名称"), 0, 0);
    grid->addWidget(GetDlgItemWidget(IDC_SECNAME), 0, 1);
    grid->addWidget(label("证券代码"), 0, 2);
    grid->addWidget(GetDlgItemWidget(IDC_SECCODE), 0, 3);
    grid->addWidget(label("开始日期"), 1, 0);
    grid->addWidget(GetDlgItemWidget(IDC_START), 1, 1);
    grid->addWidget(label("截至日期"), 1, 2);
    grid->addWidget(GetDlgItemWidget(IDC_END), 1, 3);
    grid->addWidget(label("模板名称"), 2, 0);
    grid->addWidget(GetDlgItemWidget(IDC_NAME), 2, 1);
    grid->addWidget(label("模板描述"), 2, 2);
    grid->addWidget(GetDlgItemWidget(IDC_DESC), 2, 3);
    grid->addWidget(GetDlgItemWidget(IDC_PERIOD), 3, 0);
    main->addLayout(grid);
    main->addWidget(label("已有分析模板"));
    m_pTemplates = MakeList(GetDlgItemWidget(IDC_TEMPLATES));
    // Of the spare height, the template list takes one part and the result list, with stretch 2,
    // two parts.
    main->addWidget(GetDlgItemWidget(IDC_TEMPLATES), 1);
    auto* templateButtons = new QHBoxLayout;
    templateButtons->addStretch(1);
    templateButtons->addWidget(GetDlgItemWidget(IDC_SAVE));
    templateButtons->addWidget(GetDlgItemWidget(IDC_DELETE));
    main->addLayout(templateButtons);
    auto* range = new QHBoxLayout;
    range->addWidget(label("价格走势计算方法"));
    range->addWidget(GetDlgItemWidget(IDC_PRICE_KIND));
    range->addWidget(GetDlgItemWidget(IDC_RANGE), 1);
    range->addWidget(GetDlgItemWidget(IDC_CHANGE_RANGE));
    main->addLayout(range);
    main->addWidget(label("走势相似度"));
    m_pResults = MakeList(GetDlgItemWidget(IDC_RESULTS));
    main->addWidget(GetDlgItemWidget(IDC_RESULTS), 2);
    auto* bottom = new QHBoxLayout;
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    bottom->addWidget(m_pProgress, 1);
    for (UINT id : {UINT(IDC_TO_BLOCK), UINT(IDC_COPY), UINT(IDC_CALC), UINT(IDCANCEL)})
        bottom->addWidget(GetDlgItemWidget(id));
    main->addLayout(bottom);
    m_pPriceKind = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PRICE_KIND));
    // The body is the context object of these connections, so they end when it is destroyed. A
    // click selects a template, whereas setting the current item from code does not send this
    // signal.
    QObject::connect(m_pTemplates, &QTreeWidget::itemClicked, body,
                     [this](QTreeWidgetItem* item, int) { SelectTemplate(m_pTemplates->indexOfTopLevelItem(item)); });
    m_pResults->header()->setSectionsClickable(true);
    QObject::connect(m_pResults->header(), &QHeaderView::sectionClicked, body,
                     [this](int column) { SortResults(column); });
    QObject::connect(m_pResults, &QTreeWidget::itemDoubleClicked, body, [this](QTreeWidgetItem* item, int) {
        // Rows stand in the order of m_results, so the row number is also the index. During a
        // search m_results has already been rebuilt while the list shows older rows, hence the
        // test of m_bSearching.
        const int row = m_pResults->indexOfTopLevelItem(item);
        if (row >= 0 && row < int(m_results.size()) && !m_bSearching)
            if (IMainFrameServices* frame = GetMainFrameServices())
                frame->ShowSecurityInChart(m_results[size_t(row)].security, 0, 0, "", -1);
    });
}

BOOL CCandleCorrDlg::OnInitDialog()
{
    CQVThreadDlg::OnInitDialog();
    // The range: the names kept program-wide, 上海A股 and 深圳A股 at first.
    std::vector<std::string>& names = CandleCorrRangeNames();
    // The defaults are entered just when no names are held, so a range chosen earlier in the same
    // run is kept.
    if (names.empty())
        names = {"上海A股", "深圳A股"};
    // The text lists the blocks that exist now, each followed by a semicolon, as in "上海A股;深圳A股;".
    // Names that are not found stay in the list but are not shown.
    m_strRange.clear();
    if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
        for (const std::string& name : names)
            if (blocks->FindBlock(name))
                m_strRange += name + ";";
    // The limits are set before UpdateData puts the template's dates into the pickers.
    const QDate first = QDateOfChinaTime(GetMinTime()), last = QDateOfChinaTime(GetMaxTime());
    for (QDateEdit* picker : {m_pStart, m_pEnd})
        picker->setDateRange(first, last);
    m_pTemplates->setHeaderLabels({"证券名称", "模板名称", "模板描述"});
    QStringList titles;
    for (const char* t : kResultTitles)
        titles << t;
    m_pResults->setHeaderLabels(titles);
    for (int c = 1; c < 4; ++c)
        m_pResults->headerItem()->setTextAlignment(c, Qt::AlignRight);
    // A third of the list for each template column, a quarter for each result column.
    const int width = 516; // the lists' width at the dialog's own size
    // With a width of 516 each template column gets 516 / 3 - 2 = 170, and each result column
    // below 516 / 4 - 7 = 122.
    for (int c = 0; c < 3; ++c)
        m_pTemplates->setColumnWidth(c, width / 3 - 2);
    for (int c = 0; c < 4; ++c)
        m_pResults->setColumnWidth(c, width / 4 - 7);
    for (int c = 1; c < 3; ++c)
        m_pTemplates->headerItem()->setTextAlignment(c, Qt::AlignRight);
    // Five consecutive strings become the choices. Their position is what m_nPriceKind stores and
    // the search receives, so they must be added in this order and before UpdateData selects one.
    for (unsigned id = 62424; id <= 62428; ++id)
        m_pPriceKind->addItem(ToQString(LoadResString(id)));
    if (QWidget* w = GetDlgItemWidget(IDC_TO_BLOCK))
        w->setEnabled(false); // nothing is bound to it
    m_pProgress->hide();
    m_pProgressTimer = new QTimer(GetWidget());
    m_pProgressTimer->setInterval(100);
    // The window polls the counter ten times a second, so the worker never touches a widget.
    // Relaxed order is enough for a number that is merely displayed.
    QObject::connect(m_pProgressTimer, &QTimer::timeout, GetWidget(), [this] {
        if (m_pSearch)
            m_pProgress->setValue(m_pSearch->done.load(std::memory_order_relaxed));
    });
    FillTemplates();
    FillResults();
    // Comes after the pickers and the choices are ready, since it writes the members into them.
    UpdateData(FALSE);
    // With neither a template handed in nor one stored there is nothing to compare with, so the
    // user is told and the dialog closes.
    if (!m_pTemplate && (!GetCorrTemplGroup() || GetCorrTemplGroup()->Templates().empty())) {
        QVMessageBox("请从图形分析【时段统计】创建分析模板", MB_OK | MB_ICONINFORMATION);
        // Destruction waits for the next turn of the event loop, because the window is still being
        // initialised here.
        QTimer::singleShot(0, GetWidget(), [this] { DestroyWindow(); });
    }
    return TRUE;
}

void CCandleCorrDlg::DoDataExchange(CDataExchange* dx)
{
    CQVThreadDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_SECNAME, m_strSecName);
    DDX_Text(dx, IDC_SECCODE, m_strCode);
    DDX_Text(dx, IDC_NAME, m_strName);
    DDX_Text(dx, IDC_DESC, m_strDesc);
    DDX_Text(dx, IDC_RANGE, m_strRange);
    // The direction flag is true when controls are read into members and false when members are
    // shown.
    if (dx->m_bSaveAndValidate) {
        m_tmStart = ChinaTimeOfDate(m_pStart->date());
        // Adding 86399 seconds, one less than a day, carries the end to the last second of the
        // picked day, so bars stamped during that day are included.
        m_tmEnd = ChinaTimeOfDate(m_pEnd->date()) + 86399;
        // A box without a selection gives -1, which is taken as the first choice.
        m_nPriceKind = std::max(0, m_pPriceKind->currentIndex());
    } else {
        m_pStart->setDate(QDateOfChinaTime(m_tmStart));
        m_pEnd->setDate(QDateOfChinaTime(m_tmEnd));
        m_pPriceKind->setCurrentIndex(m_nPriceKind);
        // The period is shown but not read back; it belongs to the template.
        SetDlgItemText(IDC_PERIOD, m_pTemplate ? CandleCorrPeriodCaption(m_pTemplate->m_wPeriod) : std::string());
    }
}

// With isNew the dialog takes ownership of the template, otherwise it stays with the group. An
// unsaved one held before is deleted, unless the same pointer is passed again. Null clears the
// template but leaves the text and date members as they are.
void CCandleCorrDlg::SetTemplate(CCorrTemplObj* templ, bool isNew)
{
    if (m_bNew && m_pTemplate != templ)
        delete m_pTemplate;
    m_pTemplate = templ;
    m_bNew = templ && isNew;
    if (templ) {
        m_strCode = templ->m_strCode;
        m_strSecName = templ->m_strSecName;
        m_strName = templ->m_strName;
        m_strDesc = templ->m_strDescription;
        m_tmStart = templ->m_tmStart;
        m_tmEnd = templ->m_tmEnd;
    }
    // Before the window exists the members are enough, as OnInitDialog shows them later.
    if (IsWindow())
        UpdateData(FALSE);
}

// Frees an unsaved template. One that belongs to the group is left alone, and the pointer to it is
// kept. Calling it twice does no harm, because the flag is cleared.
void CCandleCorrDlg::ReleaseTemplate()
{
    if (m_bNew)
        delete m_pTemplate;
    if (m_bNew)
        m_pTemplate = nullptr;
    m_bNew = false;
}

// Rebuilds the list in the group's order, so that a row number can serve as an index into
// Templates().
void CCandleCorrDlg::FillTemplates()
{
    if (!m_pTemplates)
        return;
    m_pTemplates->clear();
    if (CCorrTemplGroup* group = GetCorrTemplGroup())
        for (const CCorrTemplObj* t : group->Templates()) {
            auto* item = new QTreeWidgetItem(m_pTemplates);
            item->setText(0, ToQString(t->m_strSecName));
            item->setText(1, ToQString(t->m_strName));
            item->setText(2, ToQString(t->m_strDescription));
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
}

void CCandleCorrDlg::FillResults()
{
    if (!m_pResults)
        return;
    m_pResults->clear();
    // One row for each result in the same order, which the double-click handler relies on.
    for (const SCandleCorrResult& r : m_results) {
        auto* item = new QTreeWidgetItem(m_pResults);
        for (int c = 0; c < 4; ++c) {
            item->setText(c, ToQString(ResultCell(r, c)));
            if (c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

void CCandleCorrDlg::SelectTemplate(int index)
{
    CCorrTemplGroup* group = GetCorrTemplGroup();
    if (!group || index < 0 || index >= int(group->Templates().size()) || m_bSearching)
        return;
    // The group keeps ownership of a template picked from its list, hence false. An unsaved
    // template being edited is deleted by this call.
    SetTemplate(group->Templates()[size_t(index)], false);
}

BOOL CCandleCorrDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_CALC: Search(); return TRUE;
        case IDC_SAVE: Save(); return TRUE;
        case IDC_DELETE: DeleteSelected(); return TRUE;
        case IDC_COPY: Copy(); return TRUE;
        case IDC_CHANGE_RANGE: ChangeRange(); return TRUE;
        default: break;
        }
    }
    return CQVThreadDlg::OnCommand(wParam, lParam);
}

void CCandleCorrDlg::ChangeRange()
{
    if (m_bSearching)
        return;
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    std::vector<CSecBlock*> chosen;
    // The present range is offered as the starting choice, leaving out names whose block cannot be
    // found.
    if (blocks)
        for (const std::string& name : CandleCorrRangeNames())
            if (CSecBlock* b = blocks->FindBlock(name))
                chosen.push_back(b);
    CSelectBlksDlg picker(this);
    picker.m_pBlocks = &chosen;
    if (picker.DoModal() != IDOK)
        return;
    std::vector<std::string>& names = CandleCorrRangeNames();
    // The stored names are replaced just after OK, so Cancel keeps the old range. From here on the
    // names and the shown text are built from the same choice.
    names.clear();
    m_strRange.clear();
    for (const CSecBlock* b : chosen) {
        names.push_back(b->GetName());
        m_strRange += b->GetName() + ";";
    }
    SetDlgItemText(IDC_RANGE, m_strRange);
}

void CCandleCorrDlg::SortResults(int column)
{
    if (m_bSearching || column < 0 || column > 3)
        return;
    const bool ascending = m_bSortAscending;
    // The direction flips on each accepted click, whichever column it is: a click on price
    // followed by one on volume sorts the two in opposite directions.
    m_bSortAscending = !m_bSortAscending;
    // Used for the numeric columns; names are compared on their own path in the comparison below.
    auto key = [column](const SCandleCorrResult& r) {
        switch (column) {
        case 1: return double(r.price);
        case 2: return double(r.volume);
        default: return (double(r.price) + double(r.volume)) * 0.5;
        }
    };
    // A stable sort keeps rows with equal keys in the order of the previous sort.
    std::stable_sort(m_results.begin(), m_results.end(),
                     [&](const SCandleCorrResult& a, const SCandleCorrResult& b) {
                         if (column == 0) {
                             const std::string na = a.security ? a.security->GetName() : std::string();
                             const std::string nb = b.security ? b.security->GetName() : std::string();
                             return ascending ? na < nb : nb < na;
                         }
                         // No coefficient sorts last either way.
                         const bool ea = a.price == kCandleCorrNoValue || (column == 2 && a.volume == kCandleCorrNoValue);
                         const bool eb = b.price == kCandleCorrNoValue || (column == 2 && b.volume == kCandleCorrNoValue);
                         // When just one side lacks its coefficient, the other comes first: if b
                         // lacks it the result is true, if a does it is false. The direction does
                         // not enter, so such rows stay at the end.
                         if (ea != eb)
                             return eb;
                         return ascending ? key(a) < key(b) : key(b) < key(a);
                     });
    FillResults();
}

// Starts a search, or asks a running one to stop, since the same button serves both. What the
// worker needs is collected here on the window's thread, so block and dialog data are not read
// from the other thread.
void CCandleCorrDlg::Search()
{
    if (m_bSearching) {
        if (m_pSearch)
            m_bRunning.store(0); // the worker ends after the candidates in hand
        return;
    }
    // The edited dates and price choice are read first; they apply to this search even if the
    // template was not saved with them.
    UpdateData(TRUE);
    if (!m_pTemplate) {
        QVMessageBox("当前没有选中模板，请选择", MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto search = std::make_shared<SSearch>();
    std::vector<std::vector<CSecurities*>> members;
    if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
        for (const std::string& name : CandleCorrRangeNames())
            if (CSecBlock* block = blocks->FindBlock(name))
                members.push_back(block->Members());
    search->templateSecurity = m_pTemplate->m_pSecurity;
    // The dates come from the dialog, while the security and the period come from the template
    // itself.
    search->start = uint32_t(m_tmStart);
    search->end = uint32_t(m_tmEnd);
    search->job.candidates = CandleCorrCandidates(members, m_pTemplate->m_pSecurity);
    search->job.cycle = m_pTemplate->m_wPeriod;
    search->job.priceKind = m_nPriceKind;
    search->job.midPriceFormula = int(GetMirrorSetting(kSettingMidPriceFormula));
    search->job.load = StoreCandleBarLoader();
    // Lets the Stop click reach the worker: the job watches the dialog's flag, which Search clears
    // on the second click.
    search->job.running = &m_bRunning;
    search->job.done = &search->done;
    m_results.clear();
    // A row is made for each candidate beforehand. These rows remain if the search does not
    // finish, because EndSearch replaces them just on completion.
    for (CSecurities* s : search->job.candidates)
        m_results.push_back({s});
    // With nothing to compare no thread is started and the list is emptied.
    if (search->job.candidates.empty()) {
        FillResults();
        return;
    }
    // An earlier worker is dealt with before the shared record and the running flag are set up for
    // the new one.
    StopWorker();
    m_pSearch = search;
    m_pProgress->setRange(0, int(search->job.candidates.size()));
    m_pProgress->setValue(0);
    CQVThreadDlg::StartWork(); // set before the worker first reads it
    // The closure holds its own reference to the record, which keeps the job and results alive
    // until the worker function is gone.
    const BOOL started = StartThread([search, this](const std::atomic<int>&) {
        // The template's bars, in its own period, between its dates.
        std::vector<SHisData> bars;
        if (search->templateSecurity &&
            search->job.load(*search->templateSecurity, search->job.cycle, bars)) {
            SHisDataList list;
            list.Assign(bars);
            list.SetCycle(search->job.cycle);
            const int first = list.FindTime(search->start, false, 0);
            const int last = list.FindTime(search->end, false, 1);
            // The end position is included: with first 10 and last 14, the bars 10 to 14 are
            // copied, five in all. A missing or reversed stretch leaves templateBars empty.
            if (first >= 0 && last >= first)
                search->job.templateBars.assign(bars.begin() + first, bars.begin() + last + 1);
        }
        std::vector<SCandleCorrResult> results;
        // With no template bars the comparison is not run at all and the search counts as
        // unfinished.
        const bool finished = !search->job.templateBars.empty() && RunCandleCorrSearch(search->job, results);
        {
            std::lock_guard lock(search->mutex);
            search->results = std::move(results);
            search->finished = finished;
        }
        // Sent after the results are stored and the lock is released. Posting returns control to
        // the worker, so EndSearch can join it without either waiting for the other.
        PostMessage(WM_CANDLE_CORR_DONE, 0, 0);
    });
    // When no thread starts no message will come, so the state set above is undone here.
    if (!started) {
        CQVThreadDlg::EndWork();
        m_pSearch.reset();
        return;
    }
    // The worker may already be done, but its posted message is handled on this thread after
    // Search returns, so EndSearch finds the flag set.
    m_bSearching = true;
    SetSearchingControls(true);
}

LRESULT CCandleCorrDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CANDLE_CORR_DONE) {
        EndSearch();
        return 0;
    }
    return CQVThreadDlg::WindowProc(msg, wParam, lParam);
}

void CCandleCorrDlg::EndSearch()
{
    // A message that arrives after StopSearch has cleared the state is ignored.
    if (!m_bSearching || !m_pSearch)
        return;
    // Joining first makes sure that the worker has left its function before the record is taken
    // over.
    if (m_pWorkThread)
        m_pWorkThread->Join();
    // The local reference is declared before the lock, so the mutex is released before the record
    // can be destroyed.
    std::shared_ptr<SSearch> search = std::move(m_pSearch);
    m_bSearching = false;
    CQVThreadDlg::EndWork();
    SetSearchingControls(false);
    std::lock_guard lock(search->mutex);
    // An unfinished search keeps the rows that Search prepared from the candidates.
    if (search->finished)
        m_results = std::move(search->results);
    FillResults();
}

// Used when the window or the dialog goes away. It updates neither the controls nor the list,
// which may no longer exist.
void CCandleCorrDlg::StopSearch()
{
    StopWorker();
    m_pSearch.reset();
    m_bSearching = false;
}

// Swaps the progress bar with the range, copy and output buttons, and blocks changes to templates.
// The calculate button stays enabled because it now stops the search.
void CCandleCorrDlg::SetSearchingControls(bool searching)
{
    m_pProgress->setVisible(searching);
    for (UINT id : {UINT(IDC_CHANGE_RANGE), UINT(IDC_COPY)})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(!searching);
    if (QWidget* w = GetDlgItemWidget(IDC_TO_BLOCK))
        w->setVisible(!searching);
    for (UINT id : {UINT(IDC_SAVE), UINT(IDC_DELETE)})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(!searching);
    // Disabling the list also keeps the template in use from being replaced by a click.
    m_pTemplates->setEnabled(!searching);
    SetDlgItemText(IDC_CALC, searching ? "停止计算" : "计算");
    // The timer runs just while there is progress to show.
    if (searching)
        m_pProgressTimer->start();
    else
        m_pProgressTimer->stop();
}

void CCandleCorrDlg::Save()
{
    CCorrTemplGroup* group = GetCorrTemplGroup();
    if (!m_pTemplate) {
        QVMessageBox("请选择形态模板", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!group || m_bSearching)
        return;
    UpdateData(TRUE);
    CCorrTemplObj* target = m_pTemplate;
    bool isNew = m_bNew;
    // An unsaved template whose name is already in the group may overwrite that one after a
    // question. Answering anything but yes returns before a template is changed.
    if (isNew) {
        if (CCorrTemplObj* same = group->FindByName(m_strName)) {
            if (QVMessageBox("存在同名形态模板,是否覆盖", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            // The stored object takes over the contents and the unsaved one is deleted, so the
            // group's pointer stays valid and the dialog no longer owns anything.
            same->Copy(*m_pTemplate);
            delete m_pTemplate;
            m_pTemplate = target = same;
            m_bNew = isNew = false;
        }
    }
    // The fields edited in the dialog go on top of what was copied. The name is left to SaveAs,
    // which can refuse it.
    target->m_strCode = m_strCode;
    target->m_strSecName = m_strSecName;
    target->m_strDescription = m_strDesc;
    target->m_tmStart = uint32_t(m_tmStart);
    target->m_tmEnd = uint32_t(m_tmEnd);
    switch (group->SaveAs(target, m_strName, isNew)) {
    case CCorrTemplGroup::SAVED:
        // Once saved, the template belongs to the group, so the dialog must not delete it any
        // more.
        m_bNew = false;
        break;
    case CCorrTemplGroup::NAME_REFUSED:
        QVMessageBox("模板名称不能用作文件名,请换一个名称", MB_OK | MB_ICONWARNING);
        return;
    case CCorrTemplGroup::NAME_TAKEN:
        QVMessageBox("已有同名形态模板,请换一个名称", MB_OK | MB_ICONWARNING);
        return;
    case CCorrTemplGroup::WRITE_FAILED:
        return; // the file error was told
    }
    // Reached just after a successful save; the refusals above return before the list is rebuilt.
    TemplatesChanged();
    FillTemplates();
}

void CCandleCorrDlg::DeleteSelected()
{
    CCorrTemplGroup* group = GetCorrTemplGroup();
    // The list's current row decides what is deleted, which need not be the template shown in the
    // fields.
    QTreeWidgetItem* item = m_pTemplates ? m_pTemplates->currentItem() : nullptr;
    const int index = item ? m_pTemplates->indexOfTopLevelItem(item) : -1;
    if (!group || index < 0 || index >= int(group->Templates().size()) || m_bSearching)
        return;
    CCorrTemplObj* doomed = group->Templates()[size_t(index)];
    // The pointer is dropped before the group deletes the object, so that nothing later uses it.
    if (m_pTemplate == doomed)
        m_pTemplate = nullptr;
    group->DeleteTemplate(doomed->m_strName, true);
    TemplatesChanged();
    FillTemplates();
    if (group->Templates().empty()) {
        // With the last stored template gone the fields are emptied, except when an unsaved
        // template is being edited; that one stays.
        if (!m_bNew) {
            m_pTemplate = nullptr;
            m_strCode.clear(), m_strSecName.clear(), m_strName.clear(), m_strDesc.clear();
            m_tmStart = m_tmEnd = 0;
        }
        UpdateData(FALSE);
        return;
    }
    if (!m_pTemplate || !m_bNew) {
        // Selecting the row from code does not raise a click, so the first template is loaded
        // explicitly before it is highlighted.
        SelectTemplate(0);
        m_pTemplates->setCurrentItem(m_pTemplates->topLevelItem(0));
    }
}

// Puts a title line and one line for each result on the clipboard, with tabs between cells. The
// cells use the same texts as the list, so a missing coefficient leaves an empty field.
void CCandleCorrDlg::Copy()
{
    std::string text;
    for (int c = 0; c < 4; ++c)
        text += std::string(c ? "\t" : "") + kResultTitles[c];
    text += "\r\n";
    for (const SCandleCorrResult& r : m_results) {
        for (int c = 0; c < 4; ++c)
            text += (c ? "\t" : "") + ResultCell(r, c);
        text += "\r\n";
    }
    CopyTextToClipboard(text);
}

void CCandleCorrDlg::OnDestroy()
{
    // The worker is stopped before the base tears the window down, since it posts to this window
    // and reads the dialog's running flag.
    StopSearch();
    CQVThreadDlg::OnDestroy();
    ReleaseTemplate();
}
