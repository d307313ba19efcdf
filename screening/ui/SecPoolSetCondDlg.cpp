/*
 * Edits the transfer condition of a pool object behind two tabs: a formula typed in directly, and
 * a screening condition chosen on the formula page. The constructor copies the object's settings
 * into members, OnInitDialog passes them on to the pages and controls, and OnOK writes them back
 * once the current tab's page has passed its check, so a cancel leaves the object as it was. The
 * typed page edits a formula object of its own, while the other page works on m_compose, which the
 * dialog holds. Both constructors register the templates inside the base initialiser, so that they
 * exist before the base class receives the template id.
 */
#include "screening/ui/SecPoolSetCondDlg.h"

#include "formula/FormulaObject.h"
#include "formulatools/FormulaEditFields.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "screening/Condition.h"
#include "screening/SecuPoolObj.h"
#include "screening/ui/ScreenFmlDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kIdsSetACondition = 62335; // "请设置合理的条件"
constexpr UINT kIdsEnterFormula = 63193;  // "请输入公式内容"
constexpr UINT kScreenPage = CScreenFmlDlg::IDD;
// The layout's own ids: the two radio groups and the text after the count.
constexpr UINT kModeGroup = 2011, kEndGroup = 2012, kCountLabel = 2013;

void RegisterSecPoolSetCondDlgTemplates()
{
    // The static's initialiser runs once per process, so the second and later dialogs pass through
    // here without registering the templates again.
    static const bool done = [] {
        using P = CPoolSelfCondDlg;
        RegisterDialogTemplate({P::IDD, "", 300, 170,
                                {{DlgCtl::Static, 0, "分析周期"},
                                 {DlgCtl::DropList, P::IDC_PERIOD, ""},
                                 {DlgCtl::Custom, P::IDC_EDIT_AREA, ""},
                                 {DlgCtl::Button, P::IDC_INSERT, "插入函数"}}});
        using D = CSecPoolSetCondDlg;
        // The entries supply the controls and their captions; their final arrangement comes from
        // BuildControls, which replaces the layout made from this list.
        RegisterDialogTemplate({D::IDD, "指标条件", 340, 330,
                                {{DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::Custom, D::IDC_PAGE_HOLDER, ""},
                                 {DlgCtl::Check, D::IDC_KEEP, "不删源状态中证券"},
                                 {DlgCtl::Check, D::IDC_CLEAR, "转移前先情空目的状态"},
                                 {DlgCtl::Check, D::IDC_CONSTITUENTS, "输出成分股"},
                                 {DlgCtl::Group, kModeGroup, ""},
                                 {DlgCtl::Radio, D::IDC_SATISFYING, "选择满足以下条件的证券"},
                                 {DlgCtl::Radio, D::IDC_SORTED, "选择指标排序"},
                                 {DlgCtl::Group, kEndGroup, ""},
                                 {DlgCtl::Radio, D::IDC_FIRST, "前"},
                                 {DlgCtl::Radio, D::IDC_LAST, "后"},
                                 {DlgCtl::Edit, D::IDC_COUNT, ""},
                                 {DlgCtl::Static, kCountLabel, "名的证券"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// ---------------------------------------------------------------- CPoolSelfCondDlg

CPoolSelfCondDlg::CPoolSelfCondDlg(CWnd* parent)
    : CStackedPage((RegisterSecPoolSetCondDlgTemplates(), IDD), parent), m_pFormula(CFormulaObject::NewOfKind(COND_KIND_SCREENING))
{
}

// Defaulted here and not in the header, because the unique_ptr needs the complete CFormulaObject
// to delete it and the header only declares that class.
CPoolSelfCondDlg::~CPoolSelfCondDlg() = default;

BOOL CPoolSelfCondDlg::OnInitDialog()
{
    CStackedPage::OnInitDialog();
    if (QWidget* area = GetDlgItemWidget(IDC_EDIT_AREA)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pEditor = new CFormulaEditCtrl(area);
        layout->addWidget(m_pEditor);
        area->setMinimumHeight(120);
    }
    // ShowFormula fills this combo and selects in it through m_period, so the attachment comes
    // first.
    m_period.AttachCombo(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PERIOD)));
    return TRUE;
}

void CPoolSelfCondDlg::ShowFormula(const CFormulaObject* formula, uint16_t period)
{
    // Starting from a new object leaves nothing of a formula shown earlier when the argument is
    // null.
    m_pFormula.reset(CFormulaObject::NewOfKind(COND_KIND_SCREENING));
    if (formula)
        m_pFormula->CopyFrom(*formula);
    // The list depends on the periods the formula forbids, so it is filled after the copy; the
    // selection follows because it needs the filled list.
    m_period.FillForFormula(m_pFormula->m_wForbiddenPeriods, kConditionDefaultPeriod, TRUE);
    m_period.SelectCycle(period);
    m_strText = m_pFormula->m_strSource;
    if (m_pEditor)
        m_pEditor->SetText(m_strText);
}

int CPoolSelfCondDlg::Check()
{
    m_strText = m_pEditor ? m_pEditor->Text() : m_strText;
    std::string stored;
    // Puts a carriage return before each line feed that lacks one and leaves existing pairs alone:
    // "a\nb\r\nc" is stored as "a\r\nb\r\nc". The test for an empty string comes before back(),
    // which must not be called when the text opens with a line feed.
    for (char c : m_strText) {
        if (c == '\n' && (stored.empty() || stored.back() != '\r'))
            stored += '\r';
        stored += c;
    }
    // Text of blanks and line ends alone is refused before the formula is touched, so m_pFormula
    // keeps its former source.
    if (stored.find_first_not_of(" \t\r\n") == std::string::npos) {
        QVMessageBox(LoadResString(kIdsEnterFormula));
        return 0;
    }
    // The compiler works on the formula object, so the source goes in first. After a failed
    // compile the page's formula keeps the new text, but the pool's object is unaffected because
    // OnOK returns before copying.
    m_pFormula->m_strSource = stored;
    std::string message;
    int line = 0, column = 0;
    if (CompileEditedFormula(*m_pFormula, GetConditionFormulaTree(), &message, &line, &column) != 0) {
        if (m_pEditor)
            m_pEditor->MarkError(line, column);
        QVMessageBox(message);
        return 0;
    }
    // Removes the mark that an earlier failed attempt may have left in the editor.
    if (m_pEditor)
        m_pEditor->ClearErrorMark();
    return 1;
}

void CPoolSelfCondDlg::InsertFunction()
{
    CInsertFncDlg dlg(this);
    if (dlg.DoModal() == IDOK && !dlg.Result().empty() && m_pEditor)
        m_pEditor->InsertAtCaret(QString::fromStdString(dlg.Result()));
    // The focus goes back to the editor after a cancel as well, so typing can go on at once.
    if (m_pEditor)
        m_pEditor->setFocus();
}

BOOL CPoolSelfCondDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_INSERT) {
        InsertFunction();
        return TRUE;
    }
    return CStackedPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- CSecPoolSetCondDlg

CSecPoolSetCondDlg::CSecPoolSetCondDlg(CSecuPoolCondObj* object, CWnd* parent)
    : CStackedDialog(IDC_PAGE_HOLDER, (RegisterSecPoolSetCondDlgTemplates(), IDD), 0, parent), m_pObject(object)
{
    // Without an object the defaults from the class stay: tab 0, mode 0, end 0 and a count of 10.
    if (m_pObject) {
        m_flags[0] = m_pObject->m_bKeepInSource ? 1 : 0;
        m_flags[1] = m_pObject->m_bClearDestination ? 1 : 0;
        m_flags[2] = m_pObject->m_bOutputConstituents ? 1 : 0;
        // Mode and end are reduced to 0 or 1 because OnInitDialog compares them with exactly these
        // values; a stored 2 taken as it is would leave both radios of a pair unchecked.
        m_nMode = m_pObject->m_nTransferMode ? 1 : 0;
        m_nEnd = m_pObject->m_nSortEnd ? 1 : 0;
        // Capped while still unsigned, since a large value would turn negative as an int:
        // 4294967295 becomes 1000000 and not -1.
        m_nCount = int(std::min<uint32_t>(m_pObject->m_nCount, 1000000));
        m_nTab = m_pObject->m_wSource ? 1 : 0;
        m_compose.Copy(&m_pObject->m_compose);
    }
}

CSecPoolSetCondDlg::~CSecPoolSetCondDlg() = default;

void CSecPoolSetCondDlg::BuildControls(const DialogTemplate& tmpl)
{
    CStackedDialog::BuildControls(tmpl);
    m_pCount = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_COUNT));
    // The tabs over the page; the options under it, the transfer mode and
    // the sort's end and count each in one row.
    QWidget* body = GetWidget();
    // Qt does not install a second layout on a widget that already has one, so the old one goes
    // first. Deleting a layout does not delete the widgets it arranged, and these are added again
    // below.
    delete body->layout();
    const auto w = [this](UINT id) { return GetDlgItemWidget(id); };
    auto* main = new QVBoxLayout(body);
    main->addWidget(w(IDC_TABS));
    main->addWidget(w(IDC_PAGE_HOLDER), 1);
    auto* options = new QHBoxLayout;
    for (UINT id : {IDC_KEEP, IDC_CLEAR, IDC_CONSTITUENTS})
        options->addWidget(w(id));
    options->addStretch(1);
    main->addLayout(options);
    for (QWidget* group : {w(kModeGroup), w(kEndGroup)}) {
        delete group->layout();
        new QHBoxLayout(group);
    }
    // Adding a control to the group's layout makes the group its parent. Qt's radio buttons by
    // default exclude one another among siblings, so the mode pair and the end pair can each keep
    // a choice of their own.
    for (UINT id : {IDC_SATISFYING, IDC_SORTED})
        w(kModeGroup)->layout()->addWidget(w(id));
    for (QWidget* control : {w(IDC_FIRST), w(IDC_LAST), static_cast<QWidget*>(m_pCount), w(kCountLabel)})
        w(kEndGroup)->layout()->addWidget(control);
    static_cast<QHBoxLayout*>(w(kModeGroup)->layout())->addStretch(1);
    static_cast<QHBoxLayout*>(w(kEndGroup)->layout())->addStretch(1);
    m_pCount->setMaximumWidth(80);
    auto* choices = new QHBoxLayout;
    choices->addWidget(w(kModeGroup), 1);
    choices->addWidget(w(kEndGroup), 1);
    main->addLayout(choices);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(w(IDOK));
    bottom->addWidget(w(IDCANCEL));
    main->addLayout(bottom);
    if (QWidget* area = GetDlgItemWidget(IDC_TABS)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pTabs = new QTabBar(area);
        layout->addWidget(m_pTabs);
    }
}

BOOL CSecPoolSetCondDlg::OnInitDialog()
{
    CStackedDialog::OnInitDialog();
    // CreatePage stores the page pointers that are tested further down, so both pages are added
    // before any data is handed to them.
    AddPage(CPoolSelfCondDlg::IDD);
    AddPage(kScreenPage);
    SetActivePage(CPoolSelfCondDlg::IDD);
    if (m_pTabs) {
        m_pTabs->addTab(QStringLiteral("直接输入条件公式"));
        m_pTabs->addTab(QStringLiteral("选择公式"));
        m_pTabs->setMinimumHeight(m_pTabs->sizeHint().height());
        GetDlgItemWidget(IDC_TABS)->setMinimumSize(m_pTabs->sizeHint());
        // Connected only after the tabs exist: QTabBar makes the first tab added the current one
        // and signals it, and ShowTab(0) would then overwrite the stored m_nTab before it is used.
        QObject::connect(m_pTabs, &QTabBar::currentChanged, m_pTabs, [this](int tab) { ShowTab(tab); });
    }
    if (m_pSelfPage && m_pObject)
        m_pSelfPage->ShowFormula(m_pObject->m_pFormula.get(), m_pObject->m_wPeriod);
    if (m_pFormulaPage) {
        // The page gets its condition before the call with FALSE, which shows it; OnOK makes the
        // same call with TRUE to read the page back.
        m_pFormulaPage->SetHostCondition(&m_compose);
        m_pFormulaPage->ReadComposeCondition(FALSE);
    }
    // DoDataExchange covers the three check boxes and the count; the four radios are outside it
    // and are set by hand here and read by hand in OnOK.
    UpdateData(FALSE);
    CheckDlgButton(IDC_SATISFYING, m_nMode == 0);
    CheckDlgButton(IDC_SORTED, m_nMode == 1);
    CheckDlgButton(IDC_FIRST, m_nEnd == 0);
    CheckDlgButton(IDC_LAST, m_nEnd == 1);
    if (m_pTabs)
        m_pTabs->setCurrentIndex(m_nTab);
    // setCurrentIndex signals only a change, so with tab 0 stored the connected slot stays silent
    // and the page has to be shown explicitly.
    ShowTab(m_nTab);
    UpdateEnabling();
    return TRUE;
}

void CSecPoolSetCondDlg::DoDataExchange(CDataExchange* dx)
{
    CStackedDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_KEEP, m_flags[0]);
    DDX_Check(dx, IDC_CLEAR, m_flags[1]);
    DDX_Check(dx, IDC_CONSTITUENTS, m_flags[2]);
    // Read and written through its own pointer (see CountEdit).
    if (m_pCount) {
        // toInt gives 0 for text that is not a number or does not fit an int, so "abc" is read as
        // 0 and raises no message.
        if (dx->m_bSaveAndValidate)
            m_nCount = m_pCount->text().trimmed().toInt();
        else
            m_pCount->setText(QString::number(m_nCount));
    }
}

CStackedPage* CSecPoolSetCondDlg::CreatePage(UINT templateId)
{
    if (templateId == CPoolSelfCondDlg::IDD)
        return m_pSelfPage = new CPoolSelfCondDlg(this);
    if (templateId == kScreenPage)
        return m_pFormulaPage = new CScreenFmlDlg(this);
    return nullptr;
}

BOOL CSecPoolSetCondDlg::OnPageChanged(UINT, BOOL)
{
    return TRUE;
}

void CSecPoolSetCondDlg::ShowTab(int tab)
{
    // An index other than 1 counts as the first tab, including the -1 that QTabBar uses for no
    // current tab.
    m_nTab = tab == 1 ? 1 : 0;
    SetActivePage(m_nTab == 0 ? CPoolSelfCondDlg::IDD : kScreenPage);
}

void CSecPoolSetCondDlg::UpdateEnabling()
{
    // Reads the radio itself and not m_nMode, which is brought up to date only in OnOK.
    const BOOL sorted = IsDlgButtonChecked(IDC_SORTED) ? TRUE : FALSE;
    for (UINT id : {IDC_FIRST, IDC_LAST})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(sorted);
    if (m_pCount)
        m_pCount->setEnabled(sorted != FALSE);
}

BOOL CSecPoolSetCondDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_SATISFYING || id == IDC_SORTED) {
        UpdateEnabling();
        return TRUE;
    }
    return CStackedDialog::OnCommand(wParam, lParam);
}

void CSecPoolSetCondDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_nMode = IsDlgButtonChecked(IDC_SORTED) ? 1 : 0;
    m_nEnd = IsDlgButtonChecked(IDC_LAST) ? 1 : 0;
    // Only the current tab's page is checked, so unfinished input on the other one does not block
    // OK. Check reports its own errors, which is why a message is shown here for the second tab
    // alone.
    if (m_nTab == 0) {
        if (!m_pSelfPage || !m_pSelfPage->Check())
            return;
    } else if (!m_pFormulaPage || !m_pFormulaPage->ReadComposeCondition(TRUE)) {
        QVMessageBox(LoadResString(kIdsSetACondition));
        return;
    }
    if (m_pObject) {
        m_pObject->m_wSource = uint16_t(m_nTab);
        // The own formula and its period are stored whichever tab is current. With the second tab
        // this is the formula as ShowFormula or the last Check left it, because only Check takes
        // text out of the editor.
        if (m_pSelfPage && m_pSelfPage->Formula()) {
            // The object receives a copy, since the page goes on owning its formula until it is
            // destroyed.
            std::unique_ptr<CFormulaObject> own(CFormulaObject::NewOfKind(COND_KIND_SCREENING));
            own->CopyFrom(*m_pSelfPage->Formula());
            m_pObject->m_pFormula = std::move(own);
            m_pObject->m_wPeriod = m_pSelfPage->SelectedPeriod();
        }
        if (m_nTab == 1)
            m_pObject->m_compose.Copy(&m_compose);
        m_pObject->m_bKeepInSource = m_flags[0] ? 1 : 0;
        m_pObject->m_bClearDestination = m_flags[1] ? 1 : 0;
        m_pObject->m_bOutputConstituents = m_flags[2] ? 1 : 0;
        m_pObject->m_nTransferMode = uint32_t(m_nMode);
        m_pObject->m_nSortEnd = uint32_t(m_nEnd);
        // Raised to 0 before the cast, as -5 would otherwise be stored as 4294967291.
        m_pObject->m_nCount = uint32_t(std::max(m_nCount, 0));
    }
    EndDialog(IDOK);
}
