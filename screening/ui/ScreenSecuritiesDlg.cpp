/*
 * Runs a condition screening over a set of candidate securities and puts the hits into a block.
 * The condition comes from the formula page or from the collected list and ends in m_runCondition
 * through BuildCondition; ApplyRange makes the candidates from blocks or the main quote list.
 * StartWork hands both to a worker, whose CReport only posts messages, and EndWork takes the
 * results on the window's thread. A non-null m_pScreen means a run is going, and m_nActiveRun
 * tells its messages from those of earlier runs. The worker must be stopped or joined before the
 * screen and report objects are released.
 */
#include "screening/ui/ScreenSecuritiesDlg.h"

#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"
#include "foundation/ini/TimeLimits.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ScreenRun.h"
#include "screening/ui/ScreenFmlDlg.h"
#include "screening/ui/ScreeningDates.h"
#include "screening/ui/ScreeningToolWindows.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/BlockPickers.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {

constexpr UINT WM_SCREEN_STATUS = 0x0400 + 110;
constexpr UINT kFormulaPage = CScreenFmlDlg::IDD;
constexpr const char* kResultBlock = "条件选股";
constexpr const char* kOtherBlock = "其它证券板块";
// Receives the previous members of the result block before a new run overwrites them.
constexpr const char* kLastScreening = "上次选股";

void RegisterScreenSecuritiesDlgTemplate()
{
    static const bool done = [] {
        using D = CScreenSecuritiesDlg;
        RegisterDialogTemplate({D::IDD, "条件选股", 340, 330,
                                {{DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::Static, D::IDC_STATUS, ""},
                                 {DlgCtl::Custom, D::IDC_PAGE_HOLDER, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, D::IDC_TO_BLOCK, "选股至板块"},
                                 {DlgCtl::Button, D::IDC_SUCCESS_RATE, "成功率"},
                                 {DlgCtl::Button, D::IDC_FORECAST, "预测图"},
                                 {DlgCtl::DefButton, D::IDC_RUN, "执行选股"},
                                 {DlgCtl::Button, D::IDC_EXIT, "退出"},
                                 {DlgCtl::Button, D::IDC_ADVANCED, "高级 >>"},
                                 {DlgCtl::List, D::IDC_CONDITIONS, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "加入"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, D::IDC_SAVE, "保存"},
                                 {DlgCtl::Radio, D::IDC_AND, "与"},
                                 {DlgCtl::Radio, D::IDC_OR, "或"},
                                 {DlgCtl::Check, D::IDC_QUOTE_LIST_RANGE, "动态显示牌"},
                                 {DlgCtl::Check, D::IDC_PERIOD_MODE, "历史阶段选股"},
                                 {DlgCtl::Check, D::IDC_SUSPENDED, "停牌证券"},
                                 {DlgCtl::Check, D::IDC_REFRESH, "动态刷新"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::Static, D::IDC_RANGE_TEXT, ""},
                                 {DlgCtl::Button, D::IDC_CHANGE_RANGE, " 改变范围"}}});
        return true;
    }();
    (void)done;
}

// Blocks are kept as names and looked up at each use, so one deleted in the meantime gives null
// here and not a dangling pointer. An empty name or a missing manager also gives null.
CSecBlock* FindNamedBlock(const std::string& name)
{
    CSecBlockManager* manager = CSecBlockManager::GetGlobal();
    return manager && !name.empty() ? manager->FindBlock(name) : nullptr;
}

// The block the hits go to when the user picks none.
std::string ResultBlockName()
{
    if (FindNamedBlock(kResultBlock))
        return kResultBlock;
    if (FindNamedBlock(kOtherBlock))
        return kOtherBlock;
    return std::string();
}

void EnableItem(CWnd& dialog, UINT id, bool enable)
{
    if (QWidget* w = dialog.GetDlgItemWidget(id))
        w->setEnabled(enable);
}

void SaveBlock(CSecBlock* block)
{
    if (CSecBlockManager* manager = CSecBlockManager::GetGlobal(); manager && block)
        manager->SaveBlock(block);
}

} // namespace

// One list for the whole process. UpdateRangeText writes the current range into it and the
// constructor reads it, so a new dialog starts with the last block range used.
std::vector<std::string>& ScreeningRangeNames()
{
    static std::vector<std::string> names;
    return names;
}

// What the worker tells, carried to the window's thread by posted messages.
class CScreenSecuritiesDlg::CReport : public IScreenReport {
public:
    explicit CReport(CScreenSecuritiesDlg& owner) : m_owner(owner) {}
    // Called on the worker's thread, so it touches no control: the text is stored under the lock
    // and the message only says that there is one. Several quick calls may leave one text for
    // several messages, and the window then shows the newest.
    void SetStatusText(const std::string& text) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_text = text;
        }
        m_owner.PostMessage(WM_SCREEN_STATUS, 0, 0);
    }
    // The run id goes along so that EndWork can drop the message of a run that has already ended.
    void ScreenDone(const SScreenDone& done) override
    {
        m_owner.PostMessage(WM_SCREEN_DONE, done.runId, LPARAM(done.status));
    }
    std::string Text()
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    CScreenSecuritiesDlg& m_owner;
    std::mutex m_mutex;
    std::string m_text;
};

CScreenSecuritiesDlg::CScreenSecuritiesDlg(CWnd* parent)
    : CStackedDialog(IDC_PAGE_HOLDER, (RegisterScreenSecuritiesDlgTemplate(), IDD), 0, parent)
{
    // An empty shared list gets two default names; names without a block are then left out of this
    // dialog's range.
    std::vector<std::string>& names = ScreeningRangeNames();
    if (names.empty())
        names = {LoadResString(62342), LoadResString(62343)};
    for (const std::string& name : names)
        if (FindNamedBlock(name))
            m_arrRangeNames.push_back(name);
    m_tempCondition.m_strName = LoadResString(62341);
}

CScreenSecuritiesDlg::~CScreenSecuritiesDlg()
{
    // The worker holds pointers to m_param, the screen and the report, so it must be finished
    // before the members are destroyed.
    m_worker.Stop();
}

void CScreenSecuritiesDlg::OnShowWindow(BOOL show, UINT status)
{
    CStackedDialog::OnShowWindow(show, status);
    if (!show || !m_pFormulaPage || IsRunning())
        return;
    m_pFormulaPage->Tree().RefillIfChanged();
}

BOOL CScreenSecuritiesDlg::EnsureCreated()
{
    return IsWindow() ? TRUE : Create(FALSE);
}

void CScreenSecuritiesDlg::BuildControls(const DialogTemplate& tmpl)
{
    CStackedDialog::BuildControls(tmpl);
    // The upper part: the tabs over the page, the status on the right, the
    // run buttons under it with the progress bar over the test buttons. The
    // lower part (shown by "高级"): the collected conditions with their
    // buttons, the choices and the candidates.
    QWidget* body = GetWidget();
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    auto* top = new QHBoxLayout;
    auto* tabArea = GetDlgItemWidget(IDC_TABS);
    auto* tabLayout = new QVBoxLayout(tabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabBar(tabArea);
    tabLayout->addWidget(m_pTabs);
    top->addWidget(tabArea);
    top->addStretch(1);
    top->addWidget(GetDlgItemWidget(IDC_STATUS));
    main->addLayout(top);
    main->addWidget(GetDlgItemWidget(IDC_PAGE_HOLDER), 1);
    auto* runRow = new QHBoxLayout;
    for (UINT id : {IDC_TO_BLOCK, IDC_SUCCESS_RATE, IDC_FORECAST})
        runRow->addWidget(GetDlgItemWidget(id));
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    runRow->addWidget(m_pProgress, 1);
    runRow->addStretch(1);
    for (UINT id : {IDC_RUN, IDC_EXIT, IDC_ADVANCED})
        runRow->addWidget(GetDlgItemWidget(id));
    main->addLayout(runRow);

    auto* lower = new QWidget(body);
    // ToggleAdvanced finds the lower part by this object name.
    lower->setObjectName("lower");
    auto* grid = new QGridLayout(lower);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pConditions = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_CONDITIONS));
    if (m_pConditions) {
        // The controls are moved under the lower widget so that hiding it hides them with it.
        m_pConditions->setParent(lower);
        m_pConditions->setMinimumHeight(70);
        m_pConditions->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->addWidget(m_pConditions, 0, 0, 3, 4);
    }
    int row = 0;
    for (UINT id : {IDC_ADD, IDC_DELETE, IDC_SAVE}) {
        QWidget* w = GetDlgItemWidget(id);
        w->setParent(lower);
        grid->addWidget(w, row++, 4);
    }
    auto* choices = new QHBoxLayout;
    for (UINT id : {IDC_AND, IDC_OR, IDC_QUOTE_LIST_RANGE, IDC_PERIOD_MODE, IDC_SUSPENDED, IDC_REFRESH}) {
        QWidget* w = GetDlgItemWidget(id);
        w->setParent(lower);
        choices->addWidget(w);
    }
    choices->addStretch(1);
    grid->addLayout(choices, 3, 0, 1, 5);
    auto* dates = new QHBoxLayout;
    for (UINT id : {IDC_START, IDC_END}) {
        QWidget* area = GetDlgItemWidget(id);
        area->setParent(lower);
        auto* picker = new QDateEdit(area);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat("yyyy-MM-dd");
        picker->setDate(QDateOfChinaTime(GetTodayStart()));
        auto* l = new QVBoxLayout(area);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(picker);
        (id == IDC_START ? m_pStart : m_pEnd) = picker;
        dates->addWidget(area);
        if (id == IDC_START)
            dates->addWidget(new QLabel("至", lower));
    }
    dates->addStretch(1);
    grid->addLayout(dates, 4, 0, 1, 5);
    QWidget* rangeText = GetDlgItemWidget(IDC_RANGE_TEXT);
    rangeText->setParent(lower);
    grid->addWidget(rangeText, 5, 0, 1, 4);
    QWidget* change = GetDlgItemWidget(IDC_CHANGE_RANGE);
    change->setParent(lower);
    grid->addWidget(change, 5, 4);
    main->addWidget(lower);
}

BOOL CScreenSecuritiesDlg::OnInitDialog()
{
    CStackedDialog::OnInitDialog();
    m_strTargetName = ResultBlockName();
    m_pTabs->addTab(ToQString(LoadResString(62338)));
    m_pTabs->setMinimumHeight(m_pTabs->sizeHint().height());
    GetDlgItemWidget(IDC_TABS)->setMinimumSize(m_pTabs->sizeHint());
    AddPage(kFormulaPage);
    SetActivePage(kFormulaPage);
    // CreatePage sets m_pFormulaPage, so the page has to be added first. From here on the page
    // writes the user's choice straight into m_runCondition.
    if (m_pFormulaPage)
        m_pFormulaPage->SetHostCondition(&m_runCondition);
    CheckDlgButton(IDC_AND, 1);
    if (QWidget* w = GetDlgItemWidget(IDC_REFRESH))
        w->hide();
    m_pProgress->hide();
    m_pStart->setEnabled(false);
    m_pEnd->setEnabled(false);
    m_pProgressTimer = new QTimer(GetWidget());
    m_pProgressTimer->setInterval(100);
    QObject::connect(m_pProgressTimer, &QTimer::timeout, GetWidget(), [this] {
        // The worker advances the counter while the timer reads it. Relaxed order is enough
        // because the number is only shown and no other data depends on it.
        if (m_pScreen)
            m_pProgress->setValue(m_param.progress.load(std::memory_order_relaxed));
    });
    ApplyRange();
    // Starting from false makes the toggle take its hiding branch: the lower part closes and
    // m_bCompact becomes true.
    m_bCompact = false;
    ToggleAdvanced();
    return TRUE;
}

CStackedPage* CScreenSecuritiesDlg::CreatePage(UINT templateId)
{
    if (templateId != kFormulaPage)
        return nullptr;
    m_pFormulaPage = new CScreenFmlDlg(this);
    return m_pFormulaPage;
}

BOOL CScreenSecuritiesDlg::OnPageChanged(UINT, BOOL) { return TRUE; }

void CScreenSecuritiesDlg::ReadChecks()
{
    m_bQuoteListRange = IsDlgButtonChecked(IDC_QUOTE_LIST_RANGE) ? 1 : 0;
    m_bPeriodMode = IsDlgButtonChecked(IDC_PERIOD_MODE) ? 1 : 0;
    m_bIncludeSuspended = IsDlgButtonChecked(IDC_SUSPENDED) ? 1 : 0;
    m_bDynamicRefresh = IsDlgButtonChecked(IDC_REFRESH) ? 1 : 0;
    m_nAndOr = IsDlgButtonChecked(IDC_OR) ? 1 : 0;
}

BOOL CScreenSecuritiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return CStackedDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_QUOTE_LIST_RANGE: ApplyRange(); return TRUE;
    case IDC_PERIOD_MODE:
        ReadChecks();
        m_pStart->setEnabled(m_bPeriodMode != 0);
        m_pEnd->setEnabled(m_bPeriodMode != 0);
        return TRUE;
    case IDC_SUSPENDED: case IDC_AND: case IDC_OR: case IDC_REFRESH: ReadChecks(); return TRUE;
    case IDC_CHANGE_RANGE: {
        CSelectBlksDlg picker(this);
        std::vector<CSecBlock*> blocks = RangeBlocks();
        picker.m_pBlocks = &blocks;
        if (picker.DoModal() == IDOK) {
            SetRangeBlocks(blocks);
            ApplyRange();
        }
        return TRUE;
    }
    case IDC_ADVANCED: ToggleAdvanced(); return TRUE;
    case IDC_ADD: AddCondition(); return TRUE;
    case IDC_DELETE: DeleteCondition(); return TRUE;
    case IDC_SAVE: SaveCondition(); return TRUE;
    case IDC_RUN: RunScreening(); return TRUE;
    case IDC_TO_BLOCK: ScreenToBlock(); return TRUE;
    case IDC_SUCCESS_RATE: OpenSuccessRateTest(); return TRUE;
    case IDC_FORECAST: ShowNotProvided("预测图"); return TRUE;
    case IDC_EXIT: OnCancel(); return TRUE;
    default: return CStackedDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CScreenSecuritiesDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SCREEN_DONE) {
        EndWork(uint32_t(wParam));
        return 0;
    }
    if (msg == WM_SCREEN_STATUS) {
        // A status message can still be queued after its run ended; by then the report is gone and
        // the message is ignored.
        if (m_pReport && m_pScreen)
            SetDlgItemText(IDC_STATUS, m_pReport->Text());
        return 0;
    }
    return CStackedDialog::WindowProc(msg, wParam, lParam);
}

// m_bCompact tells the state before the click: true means the lower part is hidden and is shown
// now. The dialog then shrinks or grows to the new content.
void CScreenSecuritiesDlg::ToggleAdvanced()
{
    QWidget* lower = GetWidget()->findChild<QWidget*>("lower");
    if (m_bCompact) {
        SetDlgItemText(IDC_ADVANCED, "高级 <<");
        if (lower)
            lower->show();
    } else {
        SetDlgItemText(IDC_ADVANCED, "高级 >>");
        if (lower)
            lower->hide();
    }
    m_bCompact = !m_bCompact;
    GetWidget()->adjustSize();
}

std::vector<CSecBlock*> CScreenSecuritiesDlg::RangeBlocks() const
{
    std::vector<CSecBlock*> blocks;
    for (const std::string& name : m_arrRangeNames)
        if (CSecBlock* block = FindNamedBlock(name))
            blocks.push_back(block);
    return blocks;
}

// Changes only the names; the candidates stay as they were until ApplyRange runs.
void CScreenSecuritiesDlg::SetRangeBlocks(const std::vector<CSecBlock*>& blocks)
{
    m_arrRangeNames.clear();
    for (CSecBlock* block : blocks)
        if (block)
            m_arrRangeNames.push_back(block->GetName());
}

void CScreenSecuritiesDlg::SetCandidates(SecurityVector candidates)
{
    m_arrCandidates = std::move(candidates);
    UpdateRangeText();
}

// Rebuilds the candidates from the range. With the quote list chosen but no block behind it, the
// previous candidates stay.
void CScreenSecuritiesDlg::ApplyRange()
{
    ReadChecks();
    if (m_bQuoteListRange) {
        if (CSecBlock* block = MainQuoteListBlock())
            CopySecurityList(m_arrCandidates, block->Members(), true);
    } else {
        GetBlocksSecurities(m_arrCandidates, RangeBlocks(), false);
    }
    EnableItem(*this, IDC_CHANGE_RANGE, !m_bQuoteListRange && !m_pScreen);
    UpdateRangeText();
}

void CScreenSecuritiesDlg::UpdateRangeText()
{
    if (m_bQuoteListRange) {
        m_strRangeText = m_arrCandidates.empty()
                             ? LoadResString(62334)
                             : Format("%s等%d只证券", m_arrCandidates.front()->GetName().c_str(), int(m_arrCandidates.size()));
    } else {
        m_strRangeText.clear();
        std::vector<std::string>& names = ScreeningRangeNames();
        // The loop below reads m_arrRangeNames through RangeBlocks, not this shared list, so it
        // can be emptied first. Two blocks A and B give the text "A;B;". In quote list mode the
        // shared names stay as they are.
        names.clear();
        for (CSecBlock* block : RangeBlocks()) {
            m_strRangeText += block->GetName() + ";";
            names.push_back(block->GetName());
        }
    }
    if (IsWindow())
        SetDlgItemText(IDC_RANGE_TEXT, m_strRangeText);
}

void CScreenSecuritiesDlg::UpdateListExtent()
{
    // The list scrolls sideways to its widest text by itself.
    if (m_pConditions)
        m_pConditions->updateGeometry();
}

// Adds the page's choice to the collected conditions. Reading the page overwrites m_runCondition
// as a side effect, so BuildCondition sets it anew before each run.
void CScreenSecuritiesDlg::AddCondition()
{
    if (!m_pFormulaPage || m_pTabs->currentIndex() != 0)
        return;
    if (!m_pFormulaPage->ReadComposeCondition(TRUE)) {
        QVMessageBox(LoadResString(62335), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The collected list holds single conditions in one group, so a choice built of groups cannot
    // go into it.
    if (m_runCondition.m_dwConditionKind == CComposeCondition::kBuiltOfGroups) {
        QVMessageBox(LoadResString(62336), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CCondition* first = m_runCondition.GetFirstCondition();
    if (!first)
        return;
    // A copy is needed because the next reading of the page replaces the content of
    // m_runCondition. DeleteCondition later deletes the copy through its group.
    auto* copy = new CCondition(*first);
    m_tempCondition.AddCondition(copy, 0);
    std::string text;
    copy->GetDescription(text, true, true, m_pFormulaPage->Tree().FormulaTree());
    // Row numbers must follow the order in group 0, because DeleteCondition uses the row as the
    // index there.
    m_pConditions->addItem(ToQString(text));
    UpdateListExtent();
}

void CScreenSecuritiesDlg::DeleteCondition()
{
    const int row = m_pConditions ? m_pConditions->currentRow() : -1;
    CConditionGroup* group = m_tempCondition.GetCount() > 0 ? m_tempCondition.GetGroup(0) : nullptr;
    if (row < 0 || !group || row >= group->GetCount())
        return;
    group->RemoveAndDelete(group->GetCondition(row));
    delete m_pConditions->takeItem(row);
    UpdateListExtent();
    // An empty group must not stay: BuildCondition takes a group count above 0 as a sign of
    // collected conditions and would run an empty condition instead of the page's choice.
    if (group->GetCount() == 0)
        m_tempCondition.DeleteAll();
}

void CScreenSecuritiesDlg::SaveCondition()
{
    CConditionGroup* group = m_tempCondition.GetCount() > 0 ? m_tempCondition.GetGroup(0) : nullptr;
    if (!group || group->GetCount() == 0) {
        QVMessageBox(LoadResString(63573), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A single financial or real-time condition in the group refuses the whole saving, before a
    // name is asked for.
    for (int i = 0; i < group->GetCount(); ++i) {
        const int kind = group->GetCondition(i)->m_nKind;
        if (kind == COND_KIND_FINANCE || kind == COND_KIND_REALTIME) {
            QVMessageBox(LoadResString(63575), MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    CTextInputDlg input(this);
    input.m_strCaption = LoadResString(62330);
    input.m_strLabel = LoadResString(63572);
    input.m_strValue = LoadResString(62315);
    if (input.DoModal() != IDOK)
        return;
    CConditionTreeCtl* store = FormulaPageConditionStore();
    if (!store)
        return;
    // Names in the store must be unique; a taken one ends the saving, and the user has to start it
    // again.
    if (store->FindByName(input.m_strValue)) {
        QVMessageBox(LoadResString(62515), MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto* saved = new CComposeCondition();
    saved->Copy(&m_tempCondition);
    saved->m_strName = input.m_strValue;
    store->Add(saved);
    store->SetModified(true);
    if (m_pFormulaPage)
        m_pFormulaPage->Tree().Refill();
}

// Leaves the condition to run in m_runCondition. Collected conditions win over the page: with two
// in the list, the formula now selected in the tree is not used. With none, ReadComposeCondition
// writes the page's choice there through the host pointer.
bool CScreenSecuritiesDlg::BuildCondition()
{
    if (m_pTabs->currentIndex() != 0 || !m_pFormulaPage) {
        QVMessageBox(LoadResString(62335), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (m_tempCondition.GetCount() > 0) {
        m_runCondition.Copy(&m_tempCondition);
        return true;
    }
    if (!m_pFormulaPage->ReadComposeCondition(TRUE)) {
        QVMessageBox(LoadResString(62335), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void CScreenSecuritiesDlg::RunScreening()
{
    ReadChecks();
    if (m_pScreen) {
        StartWork(); // asks whether to stop the run that is going
        return;
    }
    if (m_bPeriodMode && ChinaTimeOfDate(m_pEnd->date()) < ChinaTimeOfDate(m_pStart->date()))
        QVMessageBox(LoadResString(62337), MB_OK | MB_ICONINFORMATION);
    if (BuildCondition())
        StartWork();
}

// The chosen block stays the target of later runs too, until another is picked or it disappears.
// During a run the button only asks whether to stop.
void CScreenSecuritiesDlg::ScreenToBlock()
{
    if (m_pScreen) {
        StartWork();
        return;
    }
    CBlockManagerDlg picker(this, TRUE);
    picker.m_strTitle = "加入到板块";
    picker.m_pPreset = TargetBlock();
    if (picker.DoModal() != IDOK)
        return;
    if (!picker.m_state.chosen) {
        QVMessageBox(LoadResString(62348), MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_strTargetName = picker.m_state.chosen->GetName();
    ReadChecks();
    if (BuildCondition())
        StartWork();
}

CSecBlock* CScreenSecuritiesDlg::TargetBlock() const { return FindNamedBlock(m_strTargetName); }

// Serves both to start and to stop: when a run is going it only asks about ending it. The checks
// come before anything is created, so a refusal leaves the dialog idle.
void CScreenSecuritiesDlg::StartWork()
{
    if (m_pScreen) {
        if (QVMessageBox(LoadResString(62345), MB_YESNO | MB_ICONQUESTION) == IDYES)
            StopRun();
        return;
    }
    if (!TargetBlock()) {
        // The block chosen is gone: the result block again, when there is one.
        m_strTargetName = ResultBlockName();
        if (!TargetBlock()) {
            QVMessageBox(LoadResString(62348), MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    if (m_arrCandidates.empty()) {
        QVMessageBox(LoadResString(62333), MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto screen = std::make_unique<CPerformScreenFml>();
    // With the period box off both limits are those of the current day; with it on the end is
    // moved to the end of the chosen day, so that day counts in full.
    if (m_bPeriodMode) {
        screen->m_dwStartTime = uint32_t(ChinaTimeOfDate(m_pStart->date()));
        screen->m_dwEndTime = uint32_t(GetDayEnd(ChinaTimeOfDate(m_pEnd->date())));
    } else {
        screen->m_dwStartTime = uint32_t(GetTodayStart());
        screen->m_dwEndTime = uint32_t(GetTodayEnd());
    }
    screen->m_bIncludeSuspended = uint32_t(m_bIncludeSuspended);
    screen->m_bPeriodMode = uint32_t(m_bPeriodMode);
    screen->SetCondition(&m_runCondition);
    screen->SetCandidates(m_arrCandidates);
    screen->m_arrResults.clear();
    m_pScreen = std::move(screen);
    m_pReport = std::make_unique<CReport>(*this);
    // A new number per run lets messages of the last run, still in the queue, be told from this
    // one's.
    m_nActiveRun = m_nNextRun++;
    m_running.store(true);
    // The worker reads m_param from its start on, so all of it must be set before Start.
    m_param.screen = m_pScreen.get();
    m_param.running = &m_running;
    m_param.report = m_pReport.get();
    m_param.runId = m_nActiveRun;
    m_param.progress.store(0);
    m_pProgress->setRange(0, int(m_arrCandidates.size()));
    m_pProgress->setValue(0);
    SetRunningControls(true);
    m_worker.Start(&m_param);
}

// Ends the run early but still goes through EndWork, so the hits in the screen's results go into
// the target block. A done message the worker has posted by then carries an old id and is ignored.
void CScreenSecuritiesDlg::StopRun()
{
    // The run may have finished by itself while the question was on the screen.
    if (!m_pScreen)
        return;
    m_worker.Stop(); // clears the running flag and waits for the worker
    EndWork(m_nActiveRun);
}

// The run button stays enabled and changes its text, because it is also the way to stop. The
// progress bar takes the place of the two test buttons.
void CScreenSecuritiesDlg::SetRunningControls(bool running)
{
    m_pTabs->setEnabled(!running);
    for (UINT id : {IDC_ADD, IDC_DELETE, IDC_QUOTE_LIST_RANGE, IDC_PERIOD_MODE, IDC_SUSPENDED})
        EnableItem(*this, id, !running);
    EnableItem(*this, IDC_CHANGE_RANGE, !running && !m_bQuoteListRange);
    SetDlgItemText(IDC_RUN, LoadResString(running ? 62347 : 62346));
    m_pProgress->setVisible(running);
    for (UINT id : {IDC_SUCCESS_RATE, IDC_FORECAST})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(!running);
    if (running)
        m_pProgressTimer->start();
    else
        m_pProgressTimer->stop();
}

void CScreenSecuritiesDlg::EndWork(uint32_t runId)
{
    // Only the run that is going ends here; a late message of a run already
    // finished (stopped by the user) changes nothing.
    if (!m_pScreen || runId != m_nActiveRun)
        return;
    // The worker posts its message before it has returned, so its results are read only after the
    // join.
    m_worker.Join();
    // From here on the dialog counts as idle and a second call returns at the check above; the
    // results live on in the local pointer.
    std::unique_ptr<CPerformScreenFml> screen = std::move(m_pScreen);
    // Queued status messages are ignored once the screen pointer is gone, so the last text is set
    // here.
    if (m_pReport)
        SetDlgItemText(IDC_STATUS, m_pReport->Text());
    m_pReport.reset();
    m_nActiveRun = 0;
    m_running.store(false);
    SetRunningControls(false);

    CSecBlock* target = TargetBlock();
    if (target) {
        CSecBlock* last = FindNamedBlock(kLastScreening);
        // Only the default result block is backed up, and before it is cleared below; a block the
        // user picked is not. If both were the same block, clearing it would destroy the members
        // to be copied.
        if (last && last != target && m_strTargetName == ResultBlockName()) {
            last->Clear();
            for (CSecurities* s : target->Members())
                last->AddSecurity(s, false);
            last->SetModified(1);
            SaveBlock(last);
        }
        target->Clear();
        for (const SScreenResultItem& hit : screen->m_arrResults)
            target->AddSecurity(hit.security, false);
        target->SetModified(1);
        SaveBlock(target);
        NotifyAllSecuritiesViews();
    }
    const CCondition* first = screen->GetCondition().GetFirstCondition();
    // A pattern screening outside period mode shows its hits in the result window and closes this
    // dialog. Nothing may touch the window after DestroyWindow, hence the return.
    if (screen->m_wScreenKind == 2 && first && first->m_nKind == COND_KIND_PATTERN && !screen->m_bPeriodMode) {
        ShowScreenResults(screen->m_arrResults);
        DestroyWindow();
        return;
    }
    if (target)
        ShowBlockInMainQuoteList(target);
    ShowWindow(SW_RESTORE);
}

void CScreenSecuritiesDlg::OnCancel()
{
    // Closing waits for the run that is going; its hits are not applied.
    const bool wasRunning = m_pScreen != nullptr;
    // The order matters: the worker uses the screen and the report until Stop returns.
    m_worker.Stop();
    m_pScreen.reset();
    m_pReport.reset();
    m_nActiveRun = 0;
    if (wasRunning)
        SetRunningControls(false);
    CStackedDialog::OnCancel();
}

// Also reached without OnCancel, as when EndWork destroys the window after a pattern screening;
// the resets then find nothing left to release.
void CScreenSecuritiesDlg::OnDestroy()
{
    m_worker.Stop();
    m_pScreen.reset();
    m_pReport.reset();
    m_nActiveRun = 0;
    CStackedDialog::OnDestroy();
}

void CScreenSecuritiesDlg::OpenSuccessRateTest()
{
    if (m_pTabs->currentIndex() == 1)
        return;
    ReadChecks();
    if (!BuildCondition())
        return;
    ShowScreenTestWindow(m_runCondition, m_arrCandidates);
}

// Works before the window is built as well: the page and the tabs are skipped then, and the
// condition stays in m_runCondition.
void CScreenSecuritiesDlg::SetComposeCondition(const CComposeCondition* composite)
{
    if (!composite)
        return;
    m_runCondition.Copy(composite);
    if (m_pFormulaPage)
        m_pFormulaPage->ShowComposeCondition(composite);
    if (m_pTabs)
        m_pTabs->setCurrentIndex(0);
}

void CScreenSecuritiesDlg::LoadComposeCondition(const CComposeCondition* composite)
{
    if (!composite)
        return;
    if (composite->m_wScreenKind == SCREEN_CONDITION_COMPOSITE) {
        m_runCondition.Copy(composite);
        if (m_pFormulaPage) {
            // A condition built of groups is shown as a whole; otherwise its first condition is
            // selected in the page.
            if (composite->m_dwConditionKind == CComposeCondition::kBuiltOfGroups)
                m_pFormulaPage->ShowComposeCondition(composite);
            else
                m_pFormulaPage->SelectCondition(composite->GetFirstCondition());
        }
        if (m_pTabs)
            m_pTabs->setCurrentIndex(0);
    }
    SetActivePage(kFormulaPage);
    if (!composite->m_arrBlockNames.empty()) {
        m_arrRangeNames.clear();
        for (const std::string& name : composite->m_arrBlockNames)
            if (FindNamedBlock(name))
                m_arrRangeNames.push_back(name);
        CheckDlgButton(IDC_PERIOD_MODE, 0);
        // ApplyRange reads the boxes again, so this one has to be cleared first or the quote list
        // would be used instead of the blocks just set.
        CheckDlgButton(IDC_QUOTE_LIST_RANGE, 0);
        ApplyRange();
    }
    // True means the lower part is hidden; opening it brings the range text into view.
    if (m_bCompact)
        ToggleAdvanced();
}

// The formula is wrapped in a local condition and takes the same way as a stored one. The local
// object ends with this call, so LoadComposeCondition has to copy what it keeps.
void CScreenSecuritiesDlg::SetFormula(const CFormulaObject* formula)
{
    CComposeCondition made;
    made.SetFromFormula(formula, kConditionDefaultPeriod);
    LoadComposeCondition(&made);
}
