/*
 * Runs the dialog in which a pattern is designed or, in screening mode, matched against the
 * securities of the global list. Edits go to a working copy, which the editor widget and the
 * method grid show; SavePattern and SaveMethod copy it into the shared groups. TransferPattern
 * moves name, texts and kind between that copy and the dialog's members. StartScreening builds a
 * run and gives it to the worker, whose end comes back as a posted message and leads to EndWork. A
 * non-null m_pScreen means a run is active, and the worker must have stopped or been joined before
 * it is freed.
 */
#include "screening/ui/PatternDesignDlg.h"

#include "controls/grid/GridCellCheck.h"
#include "controls/ui/TextInputDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/ParamEditDlg.h"
#include "foundation/ini/TimeLimits.h"
#include "foundation/util/TextHelpers.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"
#include "screening/Condition.h"
#include "screening/ConditionGroup.h"
#include "screening/PatternFolder.h"
#include "screening/PatternMatch.h"
#include "screening/ScreenRun.h"
#include "screening/SecurityVectors.h"
#include "screening/ui/PatternEditorWidget.h"
#include "screening/ui/ScreenSecuritiesDlg.h"
#include "screening/ui/ScreeningDates.h"
#include "screening/ui/ScreeningToolWindows.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

constexpr UINT IDC_NAME_LABEL = 1322, IDC_METHOD_LABEL = 1323;
constexpr UINT WM_PATTERN_SCREEN_STATUS = 0x0400 + 111;

// Set when a dialog initialises and cleared only by the dialog it points to, so an older dialog
// closing late does not wipe out a newer one's entry.
CPatternDesignDlg* g_current = nullptr;

// The constructor calls this inside its base initialiser, through a comma expression, because the
// template must be registered before the base class is given its id.
void RegisterPatternDesignDlgTemplate()
{
    // The initialiser of a function-local static runs once, so later dialogs do not register the
    // template again.
    static const bool done = [] {
        using D = CPatternDesignDlg;
        // No positions are given here: BuildControls places the controls by id, so a control added
        // to this list has to be added there too.
        RegisterDialogTemplate({D::IDD, "模式匹配设计", 346, 301,
                                {{DlgCtl::Static, IDC_NAME_LABEL, "模式名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, D::IDC_DESC_LABEL, "模式描述"},
                                 {DlgCtl::MultiEdit, D::IDC_DESCRIPTION, ""},
                                 {DlgCtl::Radio, D::IDC_KIND_BARS, "匹配实际K线"},
                                 {DlgCtl::Radio, D::IDC_KIND_TREND, "匹配自绘制趋势"},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::Custom, D::IDC_EDITOR, ""},
                                 {DlgCtl::Custom, D::IDC_PARAM_HOLDER, ""},
                                 {DlgCtl::Button, D::IDC_ADVANCED, "高级 >>"},
                                 {DlgCtl::Button, D::IDC_SAVE_PATTERN, "保存模式"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"},
                                 {DlgCtl::Group, D::IDC_METHOD_BOX, "设计匹配方法"},
                                 {DlgCtl::Static, IDC_METHOD_LABEL, "匹配方法名称"},
                                 {DlgCtl::DropList, D::IDC_METHODS, ""},
                                 {DlgCtl::Custom, D::IDC_GRID, ""},
                                 {DlgCtl::MultiEdit, D::IDC_METHOD_TEXT, ""},
                                 {DlgCtl::Static, D::IDC_ITEM_TEXT, ""},
                                 {DlgCtl::Button, D::IDC_ADD_ITEM, "新增指标匹配"},
                                 {DlgCtl::Button, D::IDC_DELETE_ITEM, "删除指标匹配"},
                                 {DlgCtl::Button, D::IDC_SET_DEFAULT, "设为默认"},
                                 {DlgCtl::Button, D::IDC_DELETE_METHOD, "删除匹配方法"},
                                 {DlgCtl::Button, D::IDC_SAVE_METHOD, "保存匹配方法"}}});
        return true;
    }();
    (void)done;
}

void Enable(CWnd& dialog, UINT id, bool enable)
{
    // An id without a widget is passed over silently.
    if (QWidget* w = dialog.GetDlgItemWidget(id))
        w->setEnabled(enable);
}

void Show(CWnd& dialog, UINT id, bool show)
{
    if (QWidget* w = dialog.GetDlgItemWidget(id))
        w->setVisible(show);
}

bool PickIndicatorInFormulaPicker(CCondition& condition, CWnd* parent)
{
    CSelectFormulaDlg picker(parent);
    picker.SetTreeMode(12);
    picker.SetTargetCondition(&condition);
    // OK alone is not enough: the picker can also be left with a condition of another kind, and
    // just an indicator can become an item of a matching method.
    return picker.DoModal() == IDOK && condition.m_nKind == COND_KIND_INDICATOR;
}

CSecurities* PickOneSecurity(CWnd* parent)
{
    CSelectSecuritiesDlg picker(TRUE, parent);
    if (picker.DoModal() != IDOK)
        return nullptr;
    // The security chosen last wins; without one the first of the chosen list is taken, and an
    // empty list gives null, as Cancel does.
    return picker.m_pLastChosen ? picker.m_pLastChosen
                                : (picker.m_arrChosen.empty() ? nullptr : picker.m_arrChosen.front());
}

} // namespace

// What the worker tells, carried to the dialog's thread by posted messages.
class CPatternDesignDlg::CReport : public IScreenReport {
public:
    explicit CReport(CPatternDesignDlg& owner) : m_owner(owner) {}
    // Status texts are dropped; the dialog's timer reads the progress from m_param instead.
    void SetStatusText(const std::string&) override {}
    void ScreenDone(const SScreenDone& done) override
    {
        // The run id travels along so that EndWork can recognise the message of a run that was
        // stopped meanwhile. Posting does not make the worker wait for the dialog's thread, which
        // may itself be waiting for the worker to end.
        m_owner.PostMessage(WM_SCREEN_DONE, done.runId, LPARAM(done.status));
    }

private:
    CPatternDesignDlg& m_owner;
};

CPatternDesignDlg::CPatternDesignDlg(CWnd* parent)
    : CQVBaseDialog((RegisterPatternDesignDlgTemplate(), IDD), parent), m_pWorking(std::make_unique<CPatternMatch>())
{
    // The method points back to the pattern that holds it. The working pattern is created here
    // once and later only copied into, so the pointer the editor widget gets stays good for the
    // dialog's life.
    m_pWorking->m_pMethod->m_pOwner = m_pWorking.get();
}

CPatternDesignDlg::~CPatternDesignDlg()
{
    // The worker uses m_param and m_running, which are members of this object, so it must have
    // ended before they are destroyed, even when OnDestroy never ran.
    m_worker.Stop();
    if (g_current == this)
        g_current = nullptr;
}

CPatternDesignDlg* CPatternDesignDlg::Current()
{
    return g_current;
}

void CPatternDesignDlg::SetCollections(CPMConditionGroup* methods, CPatternMatchGroup* patterns)
{
    m_pMethodsGroup = methods;
    m_pPatternsGroup = patterns;
}

CPMConditionGroup* CPatternDesignDlg::MethodsGroup() const
{
    // A group given through SetCollections goes before the program's own. Callers still test the
    // result for null.
    return m_pMethodsGroup ? m_pMethodsGroup : GetPatternMethods();
}

CPatternMatchGroup* CPatternDesignDlg::PatternsGroup() const
{
    return m_pPatternsGroup ? m_pPatternsGroup : GetPatternMatches();
}

void CPatternDesignDlg::SetPattern(const CPatternMatch* pattern)
{
    m_pSource = pattern;
    if (pattern)
        m_pWorking->CopyFrom(*pattern);
    // This fills the members only; the controls get them from UpdateData in OnInitDialog, so a
    // pattern has to be set before the window opens. A null pattern leaves the working copy as it
    // was.
    TransferPattern(false, false);
}

// With save false the working pattern goes into the members, which cannot fail. With save true the
// controls go into the members and from there into the pattern; false comes back only when a name
// is required and does not pass as a file title.
bool CPatternDesignDlg::TransferPattern(bool save, bool requireName)
{
    CPatternMatch& p = *m_pWorking;
    if (!save) {
        m_strName = p.m_strName;
        m_strDescription = p.m_strDescription;
        m_strMethodText = p.m_strMethodText;
        // Kinds map to the radio buttons: bars are 0, and whatever else the pattern holds counts
        // as a trend, 1.
        m_nKind = p.m_wKind == PATTERN_KIND_BARS ? 0 : 1;
        return true;
    }
    // Without a window the members are taken as they stand.
    if (IsWindow())
        UpdateData(TRUE);
    m_strName = Trim(m_strName);
    // Tested before anything is written to the working pattern, so a refused name leaves it
    // unchanged. The name must pass as a file title because SavePattern saves the pattern under
    // it.
    if (requireName && !IsPatternFileTitle(m_strName)) {
        QVMessageBox(LoadResString(62583), MB_OK | MB_ICONINFORMATION);
        if (QWidget* edit = GetDlgItemWidget(IDC_NAME))
            edit->setFocus();
        return false;
    }
    if (m_bScreening) {
        // The stored degree is the fallback: it stays when there is no parameter editor or when
        // the editor's input does not validate.
        float degree = p.m_fMinDegree;
        if (m_pParamEdit && m_pParamEdit->UpdateData(TRUE))
            degree = m_pParamEdit->m_fValues[0];
        p.m_fMinDegree = degree;
        // One group of one pattern condition, held by the pattern's name.
        m_condition.DeleteAll();
        auto* condition = new CCondition;
        condition->m_nKind = COND_KIND_PATTERN;
        // The name may be empty here, as screening does not ask for one; StartScreening therefore
        // hands the working pattern itself to the run.
        condition->m_strName = m_strName;
        condition->m_nParamCount = 1;
        condition->m_fParams[0] = degree;
        // The same period number with which SwitchKind asks the bar source for bars.
        condition->m_wPeriod = 8;
        m_condition.AddCondition(condition, 0);
        m_condition.m_dwConditionKind = COND_KIND_PATTERN;
        m_condition.m_bScript = 0;
    }
    p.m_strName = m_strName;
    p.m_strMethodText = m_strMethodText;
    p.m_wKind = m_nKind == 0 ? PATTERN_KIND_BARS : PATTERN_KIND_TREND;
    p.m_strDescription = m_strDescription;
    return true;
}

void CPatternDesignDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // Every control is placed here: the layouts the template made go first.
    QList<QWidget*> children = body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    m_pMethodBox = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_METHOD_BOX));
    // Controls that were direct children of the body from the start are in the children list too;
    // this list keeps them from being hidden with the leftover containers.
    std::vector<QWidget*> moved;
    for (UINT id : std::initializer_list<UINT>{IDC_NAME_LABEL, IDC_NAME, IDC_DESC_LABEL, IDC_DESCRIPTION, IDC_KIND_BARS, IDC_KIND_TREND,
                    IDC_PROGRESS, IDC_EDITOR, IDC_PARAM_HOLDER, IDC_ADVANCED, IDC_SAVE_PATTERN, IDOK, IDCANCEL,
                    IDC_METHOD_LABEL, IDC_METHODS, IDC_GRID, IDC_METHOD_TEXT, IDC_ITEM_TEXT, IDC_ADD_ITEM,
                    IDC_DELETE_ITEM, IDC_SET_DEFAULT, IDC_DELETE_METHOD, IDC_SAVE_METHOD})
        if (QWidget* w = GetDlgItemWidget(id)) {
            // Taken out of the row or box that held it, so that hiding those containers does not
            // hide the control as well.
            w->setParent(body);
            moved.push_back(w);
        }
    if (m_pMethodBox) {
        // A Qt widget takes a new layout only when it has none, so the template's layout must go
        // before the grid layout is installed below. Deleting a layout leaves the widgets it
        // managed alive.
        delete m_pMethodBox->layout();
        m_pMethodBox->setParent(body);
    }
    // What the template's own layout held (rows, button bar) is left empty.
    for (QWidget* child : children)
        if (child != m_pMethodBox && std::find(moved.begin(), moved.end(), child) == moved.end())
            child->hide();
    // Needed for the same reason before the body gets its new vertical layout, and done only now
    // that the controls have been moved.
    delete body->layout();

    auto* main = new QVBoxLayout(body);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(GetDlgItemWidget(IDC_NAME_LABEL));
    nameRow->addWidget(GetDlgItemWidget(IDC_NAME), 1);
    left->addLayout(nameRow);
    left->addWidget(GetDlgItemWidget(IDC_DESC_LABEL));
    left->addWidget(GetDlgItemWidget(IDC_DESCRIPTION), 1);
    left->addWidget(GetDlgItemWidget(IDC_PARAM_HOLDER), 1);
    left->addWidget(GetDlgItemWidget(IDC_KIND_BARS));
    left->addWidget(GetDlgItemWidget(IDC_KIND_TREND));
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    left->addWidget(m_pProgress);
    auto* leftBox = new QWidget(body);
    leftBox->setLayout(left);
    // The parameter editor of the screening mode needs room for its spin and "%".
    leftBox->setFixedWidth(DialogUnitsToPixelsX(m_bScreening ? 128 : 108));
    left->setContentsMargins(0, 0, 0, 0);
    top->addWidget(leftBox);
    QWidget* editorArea = GetCustomArea(IDC_EDITOR);
    m_pEditor = new CPatternEditorWidget(editorArea);
    auto* editorLayout = new QVBoxLayout(editorArea);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(m_pEditor);
    editorArea->setMinimumSize(DialogUnitsToPixelsX(226), DialogUnitsToPixelsY(128));
    top->addWidget(editorArea, 1);
    main->addLayout(top, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (UINT id : std::initializer_list<UINT>{IDC_ADVANCED, IDC_SAVE_PATTERN, IDOK, IDCANCEL})
        buttons->addWidget(GetDlgItemWidget(id));
    main->addLayout(buttons);

    if (m_pMethodBox) {
        // Two columns. On the left the method list stands in row 0 and the grid spans rows 1 and
        // 2; on the right the method text spans rows 0 and 1 with the item text below it in row 2.
        // The buttons cross both columns in row 3.
        auto* grid = new QGridLayout(m_pMethodBox);
        auto* methodRow = new QHBoxLayout;
        methodRow->addWidget(GetDlgItemWidget(IDC_METHOD_LABEL));
        m_pMethods = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_METHODS));
        methodRow->addWidget(m_pMethods, 1);
        grid->addLayout(methodRow, 0, 0);
        QWidget* gridArea = GetCustomArea(IDC_GRID);
        gridArea->setParent(m_pMethodBox);
        // OnNotify recognises the grid by this id. Its widget is moved into the custom area
        // afterwards.
        m_grid.Create(CRect(0, 0, DialogUnitsToPixelsX(167), DialogUnitsToPixelsY(90)), this, IDC_GRID);
        auto* gridLayout = new QVBoxLayout(gridArea);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        m_grid.GetWidget()->setParent(gridArea);
        m_grid.GetWidget()->setMinimumSize(DialogUnitsToPixelsX(167), DialogUnitsToPixelsY(90));
        gridLayout->addWidget(m_grid.GetWidget());
        grid->addWidget(gridArea, 1, 0, 2, 1);
        QWidget* text = GetDlgItemWidget(IDC_METHOD_TEXT);
        text->setParent(m_pMethodBox);
        // The multi-line control may be either of two Qt classes, so both are tried. It is
        // read-only because RefillGrid writes its text from the method.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(text))
            plain->setReadOnly(true);
        if (auto* rich = qobject_cast<QTextEdit*>(text))
            rich->setReadOnly(true);
        text->setMinimumWidth(DialogUnitsToPixelsX(150));
        grid->addWidget(text, 0, 1, 2, 1);
        QWidget* item = GetDlgItemWidget(IDC_ITEM_TEXT);
        item->setParent(m_pMethodBox);
        if (auto* label = qobject_cast<QLabel*>(item)) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        item->setMinimumHeight(DialogUnitsToPixelsY(27));
        grid->addWidget(item, 2, 1);
        auto* methodButtons = new QHBoxLayout;
        for (UINT id : {IDC_ADD_ITEM, IDC_DELETE_ITEM})
            methodButtons->addWidget(GetDlgItemWidget(id));
        methodButtons->addStretch(1);
        for (UINT id : {IDC_SET_DEFAULT, IDC_DELETE_METHOD, IDC_SAVE_METHOD})
            methodButtons->addWidget(GetDlgItemWidget(id));
        grid->addLayout(methodButtons, 3, 0, 1, 2);
        main->addWidget(m_pMethodBox);
    }
}

void CPatternDesignDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NAME, m_strName);
    DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(dx, IDC_METHOD_TEXT, m_strMethodText);
    DDX_Text(dx, IDC_ITEM_TEXT, m_strItemText);
    if (dx->m_bSaveAndValidate) {
        // With neither radio checked the kind keeps its value. In screening mode the radios are
        // hidden but still carry the kind through each exchange.
        if (IsDlgButtonChecked(IDC_KIND_BARS))
            m_nKind = 0;
        else if (IsDlgButtonChecked(IDC_KIND_TREND))
            m_nKind = 1;
    } else {
        CheckDlgButton(IDC_KIND_BARS, m_nKind == 0);
        CheckDlgButton(IDC_KIND_TREND, m_nKind == 1);
    }
}

BOOL CPatternDesignDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    g_current = this;
    // The method grid: check boxes, item, ratio and weight.
    m_grid.SetEditable(TRUE);
    m_grid.SetListMode(TRUE);
    m_grid.SetColumnCount(4);
    m_grid.SetRowCount(1);
    // Row 0 is the heading, so item i of the method stands in row i + 1 throughout the grid code.
    m_grid.SetFixedRowCount(1);
    // The width is shared out in sixths after 20 pixels are set aside; the lower bound covers a
    // grid that has not been laid out yet. At 620 pixels w is 100 and the columns become 66, 300,
    // 120 and 100.
    const int w = (std::max(m_grid.GetWidget()->width(), DialogUnitsToPixelsX(167)) - 20) / 6;
    m_grid.SetColumnWidth(0, 2 * w / 3);
    m_grid.SetColumnWidth(1, 3 * w);
    m_grid.SetColumnWidth(2, int(1.2 * w));
    m_grid.SetColumnWidth(3, w);
    m_grid.SetItemText(0, 1, LoadResString(62540));
    m_grid.SetItemText(0, 2, LoadResString(62541));
    m_grid.SetItemText(0, 3, LoadResString(62542));
    // This may copy a stored method into the working pattern, so it comes before the controls and
    // the parameter editor are filled from that pattern.
    FillMethods();

    m_nKind = m_pWorking->m_wKind == PATTERN_KIND_BARS ? 0 : 1;
    m_pEditor->SetPattern(m_pWorking.get());
    m_pEditor->onChanged = [this] { m_pEditor->update(); };
    EnableMethodControls();
    Show(*this, IDC_PARAM_HOLDER, false);
    m_pProgress->hide();
    if (m_bScreening) {
        for (UINT id : {IDC_DESC_LABEL, IDC_DESCRIPTION, IDC_KIND_BARS, IDC_KIND_TREND})
            Show(*this, id, false);
        m_pProgress->show();
        m_pProgress->setValue(0);
        QWidget* holder = GetCustomArea(IDC_PARAM_HOLDER);
        holder->show();
        m_pParamEdit = std::make_unique<CParamEditDlg>();
        if (m_pParamEdit->Create(this, CRect(0, 0, DialogUnitsToPixelsX(108), DialogUnitsToPixelsY(100)))) {
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            m_pParamEdit->GetWidget()->setParent(holder);
            layout->addWidget(m_pParamEdit->GetWidget());
            // Qt hides a widget when its parent changes, so it has to be shown again.
            m_pParamEdit->GetWidget()->show();
        }
        RefreshParamEditor();
        SetWindowText(LoadResString(63229));
        SetDlgItemText(IDOK, LoadResString(63011));
        auto* timer = new QTimer(GetWidget());
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, GetWidget(), [this] {
            // Polled ten times a second while a run is active; once it has ended, the full bar set
            // by EndWork stays. Relaxed order is enough, as the number only moves the bar and
            // guards no other data.
            if (m_pScreen)
                m_pProgress->setValue(m_param.progress.load(std::memory_order_relaxed));
        });
        timer->start();
    }
    UpdateData(FALSE);
    // A drawn trend opens with the method section folded away.
    m_bCollapsed = m_nKind != 0;
    if (m_pMethodBox)
        m_pMethodBox->setVisible(!m_bCollapsed);
    SetDlgItemText(IDC_ADVANCED, m_bCollapsed ? "高级设定 >>" : "高级设定 <<");
    GetWidget()->adjustSize();
    return TRUE;
}

void CPatternDesignDlg::RefreshParamEditor()
{
    if (!m_pParamEdit)
        return;
    const CPatternMatch& p = *m_pWorking;
    // A bar pattern is as long as the bars it holds, while a trend carries its length as a number
    // of its own.
    const int length = p.m_wKind == PATTERN_KIND_BARS ? p.BarCount() : int(p.m_dwLength);
    m_pParamEdit->SetPatternMatch(true, length, p.m_fMinDegree, p.m_wKind != PATTERN_KIND_BARS,
                                  p.m_pMethod->GetDescription());
}

void CPatternDesignDlg::EnableMethodControls()
{
    // Matching methods can be edited for bar patterns only; a trend leaves the whole section
    // disabled.
    const bool bars = m_pWorking->m_wKind == PATTERN_KIND_BARS;
    for (UINT id : {IDC_METHODS, IDC_GRID, IDC_ADD_ITEM, IDC_DELETE_ITEM, IDC_SET_DEFAULT, IDC_DELETE_METHOD,
                    IDC_SAVE_METHOD})
        Enable(*this, id, bars);
    if (m_grid.GetWidget())
        m_grid.GetWidget()->setEnabled(bars);
}

void CPatternDesignDlg::FillMethods()
{
    CPMConditionGroup* group = MethodsGroup();
    if (!m_pMethods || !group)
        return;
    if (group->GetCount() < 2)
        group->CreateDefaults();
    m_pMethods->clear();
    int own = -1, lastDefault = -1;
    for (int i = 0; i < group->GetCount(); ++i) {
        const CPMCondition* method = group->GetMethod(i);
        m_pMethods->addItem(ToQString(method->m_strName));
        if (method->m_strName == m_pWorking->m_pMethod->m_strName)
            own = i;
        if (method->m_bDefault)
            lastDefault = i;
    }
    // An empty group leaves the working method and the grid as they were.
    if (group->GetCount() == 0)
        return;
    // The pattern's own method is found by name and wins; next comes the last one marked default,
    // then the first. With A, B (default) and C (default) in the group and a pattern using D, C is
    // chosen.
    const int chosen = own >= 0 ? own : (lastDefault >= 0 ? lastDefault : 0);
    // A method found by name is not reloaded, so the pattern keeps its own items and weights even
    // where the stored method of that name differs.
    if (own < 0)
        m_pWorking->m_pMethod->CopyFrom(*group->GetMethod(chosen));
    // Set before the list's index, so that a selection notice for this entry makes SelectMethod
    // return at once instead of copying the stored method over the pattern's.
    m_nLastMethod = chosen;
    m_pMethods->setCurrentIndex(chosen);
    RefillGrid();
}

void CPatternDesignDlg::RefillGrid()
{
    CPMCondition& method = *m_pWorking->m_pMethod;
    // Adding, deleting, switching or reweighting an item ends in this method, so the ratios are
    // worked out anew here before they are shown.
    method.NormaliseRatios();
    m_grid.SetRowCount(method.GetCount() + 1);
    for (int i = 0; i < method.GetCount(); ++i) {
        const CPMConditionObj* item = method.GetItem(i);
        const int r = i + 1;
        m_grid.SetCellType(r, 0, RUNTIME_CLASS(CGridCellCheck));
        if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid.GetCell(r, 0)))
            check->SetCheck(item->m_bEnabled ? TRUE : FALSE);
        std::string name;
        if (item->m_bBuiltIn)
            name = LoadResString(62530 + unsigned(std::clamp(item->m_nMeasure, 0, 4)));
        else if (item->m_pCondition)
            item->m_pCondition->GetDescription(name, false, true);
        m_grid.SetItemText(r, 1, name);
        // The ratio is a fraction, so 0.25 shows as 25.0%. A disabled item shows neither ratio nor
        // weight.
        m_grid.SetItemText(r, 2, item->m_bEnabled ? Format("%.1f%%", double(item->m_fRatio) * 100.0) : "");
        m_grid.SetItemText(r, 3, item->m_bEnabled ? Format("%d", item->m_nWeight) : "");
        for (int c = 1; c <= 2; ++c)
            m_grid.SetItemState(r, c, m_grid.GetItemState(r, c) | CELLSTATE_READONLY);
        const UINT weightState = m_grid.GetItemState(r, 3);
        // The flag is cleared as well as set, because a row is used again on the next refill and
        // may then hold an item in the other state.
        m_grid.SetItemState(r, 3, item->m_bEnabled ? (weightState & ~UINT(CELLSTATE_READONLY))
                                                   : (weightState | CELLSTATE_READONLY));
    }
    m_grid.Invalidate();
    m_strMethodText = method.GetDescription();
    // Only this control is written. UpdateData(FALSE) would put the old members back over a name
    // or description still being typed.
    if (IsWindow())
        SetDlgItemText(IDC_METHOD_TEXT, m_strMethodText);
}

void CPatternDesignDlg::OnGridClick(int row, int col)
{
    CPMCondition& method = *m_pWorking->m_pMethod;
    // Clicks on the heading or below the last item do nothing.
    if (row < 1 || row > method.GetCount())
        return;
    CPMConditionObj* item = method.GetItem(row - 1);
    if (col == 0) {
        // The box has already changed when this runs, since OnNotify queues the call, so its state
        // is copied and not inverted.
        if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid.GetCell(row, 0)))
            item->m_bEnabled = check->GetCheck() ? 1 : 0;
        RefillGrid();
    }
    if (item->m_bBuiltIn)
        m_strItemText = LoadResString(62535 + unsigned(std::clamp(item->m_nMeasure, 0, 4)));
    else if (item->m_pCondition)
        item->m_pCondition->GetDescription(m_strItemText, true, true);
    else
        m_strItemText.clear();
    SetDlgItemText(IDC_ITEM_TEXT, m_strItemText);
    if (m_bScreening) {
        // The parameter editor is read first: RefreshParamEditor hands it the pattern's stored
        // degree, which would replace one just typed.
        TransferPattern(true, false);
        RefreshParamEditor();
    }
}

void CPatternDesignDlg::OnGridEndEdit(int row, int col)
{
    CPMCondition& method = *m_pWorking->m_pMethod;
    if (row >= 1 && row <= method.GetCount() && col == 3) {
        CPMConditionObj* item = method.GetItem(row - 1);
        const std::string text = Trim(m_grid.GetItemText(row, col));
        // Text that is not a number is dropped, as is a weight for a disabled item; the refill
        // then puts the stored state back into the cell.
        if (item->m_bEnabled && IsNumberString(text, false))
            item->m_nWeight = std::atoi(text.c_str());
    }
    RefillGrid();
}

BOOL CPatternDesignDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* notify = reinterpret_cast<const GridNotify*>(lParam);
    if (wParam == IDC_GRID && notify) {
        // Copied out because the queued calls run after this handler has returned, when the
        // notification structure may be gone.
        const int row = notify->iRow, col = notify->iColumn;
        if (notify->hdr.code == NM_CLICK) {
            // After the cell has taken the click (a check box toggles itself).
            QMetaObject::invokeMethod(GetWidget(), [this, row, col] { OnGridClick(row, col); }, Qt::QueuedConnection);
        } else if (notify->hdr.code == LVN_ENDLABELEDITA) {
            // Queued as well, so that the refill does not rewrite the cells while the grid is
            // still ending the edit. With the widget as context Qt drops the call if the widget is
            // destroyed first.
            QMetaObject::invokeMethod(GetWidget(), [this, row, col] { OnGridEndEdit(row, col); }, Qt::QueuedConnection);
        }
    }
    return CQVBaseDialog::OnNotify(wParam, lParam, result);
}

BOOL CPatternDesignDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_ADD_ITEM: AddIndicatorItem(); return TRUE;
    case IDC_DELETE_ITEM: DeleteIndicatorItem(); return TRUE;
    case IDC_ADVANCED: ToggleAdvanced(); return TRUE;
    case IDC_KIND_BARS: SwitchKind(0); return TRUE;
    case IDC_KIND_TREND: SwitchKind(1); return TRUE;
    case IDC_SAVE_PATTERN: SavePattern(); return TRUE;
    case IDC_SAVE_METHOD: SaveMethod(); return TRUE;
    case IDC_DELETE_METHOD: DeleteMethod(); return TRUE;
    case IDC_SET_DEFAULT: SetDefaultMethod(); return TRUE;
    case IDC_METHODS:
        if (code == CBN_SELCHANGE && m_pMethods)
            SelectMethod(m_pMethods->currentIndex());
        return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

void CPatternDesignDlg::OnOK()
{
    // The dialog stays open: OK checks the pattern (design) or runs it (screening).
    if (m_bScreening) {
        if (TransferPattern(true, false))
            StartScreening();
        return;
    }
    TransferPattern(true, true);
}

void CPatternDesignDlg::OnCancel()
{
    // Ends a run before the dialog closes, while the controls that StopRun enables again still
    // exist.
    StopRun();
    CQVBaseDialog::OnCancel();
}

void CPatternDesignDlg::OnDestroy()
{
    // Closing mid-run stops the worker and waits for it: it reads this dialog's run.
    m_worker.Stop();
    // Freed only after the worker has stopped, because m_param holds plain pointers to both
    // objects.
    m_pScreen.reset();
    m_pReport.reset();
    m_nActiveRun = 0;
    if (g_current == this)
        g_current = nullptr;
    CQVBaseDialog::OnDestroy();
}

void CPatternDesignDlg::AddIndicatorItem()
{
    CCondition condition;
    // A picker set from outside replaces the formula picker dialog. A condition without a name is
    // refused either way.
    const bool picked = m_pickIndicator ? m_pickIndicator(condition) : PickIndicatorInFormulaPicker(condition, this);
    if (!picked || condition.m_strName.empty())
        return;
    auto* item = new CPMConditionObj;
    // The item gets a copy of its own, as the picked condition is local to this method.
    item->m_pCondition = std::make_unique<CCondition>(condition);
    item->m_bEnabled = 1;
    item->m_nWeight = 100;
    item->m_fRatio = 100.0f;
    // No built-in measure applies; with m_bBuiltIn at 0 the grid takes the item's text from its
    // condition.
    item->m_nMeasure = -1;
    item->m_bBuiltIn = 0;
    m_pWorking->m_pMethod->Add(item);
    RefillGrid();
}

void CPatternDesignDlg::DeleteIndicatorItem()
{
    const int row = m_grid.GetFocusCell().row;
    CPMCondition& method = *m_pWorking->m_pMethod;
    if (row < 1 || row > method.GetCount()) {
        QVMessageBox(LoadResString(62544), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // This relies on the built-in measures coming first in the method: they fill rows 1 to
    // kBuiltInMeasureCount and cannot be deleted, so the first row that can be is the one after
    // them.
    if (row <= kBuiltInMeasureCount) {
        QVMessageBox(LoadResString(62543), MB_OK | MB_ICONINFORMATION);
        return;
    }
    method.DeleteAt(row - 1);
    RefillGrid();
}

void CPatternDesignDlg::ToggleAdvanced()
{
    m_bCollapsed = !m_bCollapsed;
    SetDlgItemText(IDC_ADVANCED, m_bCollapsed ? "高级设定 >>" : "高级设定 <<");
    if (m_pMethodBox)
        m_pMethodBox->setVisible(!m_bCollapsed);
    QWidget* w = GetWidget();
    w->adjustSize();
    // The height is taken from the size hint again so that the window closes up when the section
    // is folded.
    w->resize(w->width(), w->sizeHint().height());
}

void CPatternDesignDlg::SwitchKind(int kind)
{
    // Whatever was typed is read first, because the UpdateData(FALSE) calls below write all
    // members back to the controls. The kind asked for then overrides the one read from the
    // radios.
    UpdateData(TRUE);
    m_nKind = kind;
    const int current = m_pWorking->m_wKind == PATTERN_KIND_BARS ? 0 : 1;
    if (kind == current)
        return;
    CPatternMatch& p = *m_pWorking;
    // Bars are asked for only when the pattern has none; switching from bars to a trend and back
    // keeps the earlier ones.
    if (kind == 0 && p.BarCount() == 0) {
        CSecurities* security = m_pickSecurity ? m_pickSecurity() : PickOneSecurity(this);
        SHisDataList all;
        const bool loaded = security && (m_loadDayBars ? m_loadDayBars(*security, all)
                                                       : GetProgramBarSource().LoadBars(*security, 8, all));
        if (!loaded || all.GetCount() == 0) {
            // Without a security's bars the pattern stays a drawn trend.
            m_nKind = 1;
            // Puts the radio back on trend. The pattern has not been touched so far, so its kind
            // and content stay as they were.
            UpdateData(FALSE);
            return;
        }
        const int take = std::min(m_nDefaultBars, all.GetCount());
        p.m_pBars = std::make_unique<SHisDataList>();
        // Takes the latest bars. With m_nDefaultBars at 30 and 200 bars loaded the positions
        // passed are 170 and 199; with only 12 loaded they are 0 and 11.
        all.CopyTo(*p.m_pBars, all.GetCount() - take, all.GetCount() - 1);
        p.m_pSecurity = security;
        p.m_dwFirstBarTime = p.m_pBars->GetTimeAt(0);
        p.m_dwLastBarTime = p.m_pBars->GetTimeAt(p.m_pBars->GetCount() - 1);
    }
    // Changed only after the bars are in place, so a cancelled choice or failed load never leaves
    // a bar pattern without bars.
    p.m_wKind = kind == 0 ? PATTERN_KIND_BARS : PATTERN_KIND_TREND;
    EnableMethodControls();
    if (kind == 0)
        RefillGrid();
    UpdateData(FALSE);
    m_pEditor->Relayout();
    RefreshParamEditor();
}

void CPatternDesignDlg::SavePattern()
{
    if (!TransferPattern(true, true))
        return;
    CPatternMatchGroup* group = PatternsGroup();
    if (!group)
        return;
    CPatternMatch* stored = group->FindByName(m_pWorking->m_strName);
    const bool isNew = stored == nullptr;
    if (isNew) {
        stored = new CPatternMatch;
        group->Add(stored);
    }
    // The group keeps an object of its own, so later edits in the dialog do not reach it until the
    // next save.
    stored->CopyFrom(*m_pWorking);
    if (!stored->Save(stored->m_strName))
        return; // the file error was told
    // Only a new pattern calls for refilling the tree; one saved over an existing name does not.
    if (isNew && FormulaToolServices().mainTree)
        FormulaToolServices().mainTree->Refill();
    QVMessageBox(LoadResString(62592), MB_OK | MB_ICONINFORMATION);
}

void CPatternDesignDlg::SelectMethod(int index)
{
    CPMConditionGroup* group = MethodsGroup();
    // Choosing the current method again does nothing, which keeps changes made to it in the grid.
    if (!group || index < 0 || index >= group->GetCount() || index == m_nLastMethod)
        return;
    m_nLastMethod = index;
    // The working pattern gets a copy, so edits in the grid do not alter the stored method until
    // SaveMethod.
    m_pWorking->m_pMethod->CopyFrom(*group->GetMethod(index));
    RefillGrid();
}

void CPatternDesignDlg::SaveMethod()
{
    CPMConditionGroup* group = MethodsGroup();
    if (!group || !m_pMethods)
        return;
    std::string name = FromQString(m_pMethods->currentText());
    if (m_askMethodName) {
        // The function set from outside gets the current name to start from and may change it;
        // false cancels the save.
        if (!m_askMethodName(name))
            return;
    } else {
        CTextInputDlg input(this);
        input.m_strCaption = LoadResString(62587);
        input.m_strLabel = LoadResString(62588);
        input.m_strValue = name;
        if (input.DoModal() != IDOK)
            return;
        name = input.m_strValue;
    }
    name = Trim(name);
    if (CPMConditionGroup::IsBuiltInName(name)) {
        QVMessageBox(LoadResString(62590), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!IsPatternFileTitle(name)) {
        QVMessageBox(LoadResString(62588), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CPMCondition& working = *m_pWorking->m_pMethod;
    // The working pattern takes the new name too, so FillMethods can later find its method in the
    // group by name.
    working.m_strName = name;
    if (CPMCondition* existing = group->FindByName(name)) {
        // The file is written first, and the group's entry changes only when that succeeded.
        if (!working.Save(name))
            return;
        existing->CopyFrom(working);
        existing->m_strFileTitle = name;
        return;
    }
    auto method = std::make_unique<CPMCondition>();
    method->CopyFrom(working);
    method->m_strName = name;
    // On failure the unique pointer frees the new method, and neither the group nor the list has
    // seen it. On success the group takes it over through release().
    if (!method->Save(name))
        return;
    group->Add(method.release());
    m_pMethods->addItem(ToQString(name));
    // List and group must keep the same order, as the list's index is used directly in the group.
    // The index is noted before it is selected, so SelectMethod sees no change.
    m_nLastMethod = group->GetCount() - 1;
    m_pMethods->setCurrentIndex(m_nLastMethod);
}

void CPatternDesignDlg::DeleteMethod()
{
    CPMConditionGroup* group = MethodsGroup();
    if (!group || !m_pMethods)
        return;
    const int index = m_pMethods->currentIndex();
    if (index < 0 || index >= group->GetCount())
        return;
    // A copy, because the method it comes from is deleted before the name would otherwise be done
    // with.
    const std::string name = group->GetMethod(index)->m_strName;
    if (CPMConditionGroup::IsBuiltInName(name)) {
        QVMessageBox(LoadResString(62591), MB_OK | MB_ICONINFORMATION);
        return;
    }
    group->DeleteMethod(name);
    m_pMethods->removeItem(index);
    // No entry counts as loaded now, so SelectMethod(0) copies the first method even if index 0
    // was the last one loaded.
    m_nLastMethod = -1;
    m_pMethods->setCurrentIndex(0);
    // Called directly because Qt reports no change when the index is already 0.
    SelectMethod(0);
}

void CPatternDesignDlg::SetDefaultMethod()
{
    CPMConditionGroup* group = MethodsGroup();
    const int index = m_pMethods ? m_pMethods->currentIndex() : -1;
    if (!group || index < 0 || index >= group->GetCount()) {
        QVMessageBox(LoadResString(63221), MB_OK | MB_ICONINFORMATION);
        return;
    }
    for (int i = 0; i < group->GetCount(); ++i) {
        CPMCondition* method = group->GetMethod(i);
        // Clears each other default and saves it, so that the mark does not remain in that
        // method's file and return on a later load.
        if (method->m_bDefault && i != index) {
            method->m_bDefault = 0;
            // The file title is used when there is one, since a method's file may be named
            // differently from the method.
            method->Save(method->m_strFileTitle.empty() ? method->m_strName : method->m_strFileTitle);
        }
    }
    CPMCondition* chosen = group->GetMethod(index);
    chosen->m_bDefault = 1;
    chosen->Save(chosen->m_strFileTitle.empty() ? chosen->m_strName : chosen->m_strFileTitle);
    QVMessageBox(Format(LoadResString(63220).c_str(), chosen->m_strName.c_str()), MB_OK | MB_ICONINFORMATION);
}

void CPatternDesignDlg::StartScreening()
{
    if (m_pScreen) {
        // Asked while the worker goes on; Yes stops it and waits for it, so a
        // new run never meets an old one.
        if (QVMessageBox(LoadResString(62345), MB_YESNO | MB_ICONQUESTION) == IDYES)
            StopRun();
        // Either answer ends here: after Yes the user has to press the button again to start a new
        // run.
        return;
    }
    SecurityVector candidates;
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal())
        GetAllSecurities(candidates, list->GetSecurities());
    if (candidates.empty()) {
        QVMessageBox(LoadResString(62333), MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto screen = std::make_unique<CPerformScreenFml>();
    screen->m_dwStartTime = uint32_t(GetTodayStart());
    screen->m_dwEndTime = uint32_t(GetTodayEnd());
    screen->m_bIncludeSuspended = 0;
    screen->m_bPeriodMode = 0;
    // The working pattern as it is now goes into the run's template.
    screen->SetPatternForRun(m_pWorking.get());
    // This must stand between the two SetPatternForRun calls: the condition holds just the
    // pattern's name, and the pattern itself has to be known while the condition is taken over.
    screen->SetCondition(&m_condition);
    // Withdraws the pointer to the working pattern, which can still be edited while the worker
    // runs.
    screen->SetPatternForRun(nullptr);
    screen->SetCandidates(candidates);
    screen->m_arrResults.clear();
    m_pScreen = std::move(screen);
    m_pReport = std::make_unique<CReport>(*this);
    m_nActiveRun = m_nNextRun++;
    m_running.store(true);
    // These are plain pointers to objects the dialog owns. They are complete before Start, as the
    // worker may read them at once.
    m_param.screen = m_pScreen.get();
    m_param.running = &m_running;
    m_param.report = m_pReport.get();
    m_param.runId = m_nActiveRun;
    m_param.progress.store(0);
    // One step per candidate security.
    m_pProgress->setRange(0, int(candidates.size()));
    m_pProgress->setValue(0);
    SetRunningControls(true);
    m_worker.Start(&m_param);
}

void CPatternDesignDlg::SetRunningControls(bool running)
{
    // The start button stays enabled, because pressing it during a run is how the user is asked
    // whether to stop.
    for (UINT id : {IDC_SAVE_PATTERN, IDC_ADVANCED})
        Enable(*this, id, !running);
}

void CPatternDesignDlg::StopRun()
{
    // The run may have ended by itself while the question in StartScreening was open; then nothing
    // is left to stop.
    if (!m_pScreen)
        return;
    m_worker.Stop();
    m_pScreen.reset();
    m_pReport.reset();
    m_nActiveRun = 0;
    m_running.store(false);
    SetRunningControls(false);
}

void CPatternDesignDlg::EndWork(uint32_t runId)
{
    // A late message of a run already stopped changes nothing.
    if (!m_pScreen || runId != m_nActiveRun)
        return;
    // The message is posted from the worker, which may not have finished yet, so it is waited for
    // before its data is taken.
    m_worker.Join();
    // Moved into a local, so the dialog already counts as idle while the results are shown, and
    // they live until this method returns.
    std::unique_ptr<CPerformScreenFml> screen = std::move(m_pScreen);
    m_pReport.reset();
    m_nActiveRun = 0;
    m_running.store(false);
    SetRunningControls(false);
    // The last polled value may fall short of the end.
    m_pProgress->setValue(m_pProgress->maximum());
    ShowScreenResults(screen->m_arrResults);
    if (m_bCloseWhenDone)
        PostMessage(WM_CLOSE, 0, 0);
}

LRESULT CPatternDesignDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SCREEN_DONE) {
        EndWork(uint32_t(wParam));
        return 0;
    }
    return CQVBaseDialog::WindowProc(msg, wParam, lParam);
}

void RunPatternDesignDialog(const CPatternMatch* pattern, bool screening, bool closeWhenDone, CWnd* parent)
{
    // Stands in when no pattern is given. It is declared before the dialog and so outlives it, as
    // the dialog keeps a pointer to its source.
    CPatternMatch fresh;
    CPatternDesignDlg dialog(parent);
    dialog.SetPattern(pattern ? pattern : &fresh);
    // Must come before DoModal, because the mode is read while the controls are built and
    // initialised.
    dialog.SetScreeningMode(screening, closeWhenDone);
    dialog.DoModal();
}
