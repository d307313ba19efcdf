/*
 * Lets the user pick a function from grouped lists, read its help and insert its call text.
 * ShowGroup fills the function list and m_shown together, and the row number links the two for
 * SelectedFunction, ShowHelp and Search. With an editor set, OK inserts at its caret and the panel
 * stays open; without one, the dialog ends and the text is left in m_strResult. BuildControls
 * makes the lists and connections that OnInitDialog then fills.
 */
#include "formulatools/ui/InsertFncDlg.h"

#include "controls/ui/DialogControls.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/core/FunctionTable.h"
#include "formulatools/FunctionCatalogueView.h"
#include "formulatools/ui/FmlEditDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "shell/scheme/ui/SchemeDialogColours.h"

#include <QKeySequence>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

UINT InsertFncTemplate()
{
    // Runs for each dialog constructed, but registers the template only when it is not there yet.
    // It is called in the constructor's initializer, so the template exists before the base class
    // receives its id.
    if (!FindDialogTemplate(IDD_INSERT_FNC))
        RegisterDialogTemplate({IDD_INSERT_FNC, "插入函数", 260, 300,
                                {{DlgCtl::Static, 0, "函数类型"},
                                 {DlgCtl::Custom, IDC_FNC_GROUPS, ""},
                                 {DlgCtl::Static, 0, "函数名称"},
                                 {DlgCtl::Custom, IDC_FNC_LIST, ""},
                                 {DlgCtl::Static, IDC_FNC_COUNT, ""},
                                 {DlgCtl::MultiEdit, IDC_FNC_HELP, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"},
                                 {DlgCtl::Button, IDC_FNC_FIND, "查找(Ctrl+F)"},
                                 {DlgCtl::Button, IDC_FNC_FIND_NEXT, "继续查找(F3)"}}});
    return IDD_INSERT_FNC;
}

QListWidget* FillArea(QWidget* area)
{
    // Layout and list are children of the area, so Qt deletes them with it.
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(area);
    layout->addWidget(list);
    return list;
}

} // namespace

CInsertFncDlg::CInsertFncDlg(CWnd* parent) : CQVModelessDlg(InsertFncTemplate(), parent) {}

CInsertFncDlg::~CInsertFncDlg() = default;

void CInsertFncDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base class goes first, as it makes the areas and the help box looked up below.
    CQVModelessDlg::BuildControls(tmpl);
    m_pGroups = FillArea(GetCustomArea(IDC_FNC_GROUPS));
    m_pFunctions = FillArea(GetCustomArea(IDC_FNC_LIST));
    m_pGroups->setMinimumHeight(110);
    m_pFunctions->setMinimumHeight(150);
    if (auto* help = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_FNC_HELP))) {
        help->setReadOnly(true);
        help->setMinimumHeight(90);
    }
    QObject::connect(m_pGroups, &QListWidget::currentRowChanged, m_pGroups, [this](int row) {
        // Row -1 means the list has no current row. A row equal to m_nGroup comes from ShowGroup's
        // own setCurrentRow and must not start another fill.
        if (row >= 0 && row != m_nGroup)
            ShowGroup(row);
    });
    QObject::connect(m_pFunctions, &QListWidget::currentRowChanged, m_pFunctions, [this] { ShowHelp(); });
    QObject::connect(m_pFunctions, &QListWidget::itemDoubleClicked, m_pFunctions, [this] { OnOK(); });
    QWidget* body = GetWidget();
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), body);
    // Limited to focus inside this dialog, so a docked panel does not take the keys from the rest
    // of the window.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(find, &QShortcut::activated, body, [this] { FindWithQuestion(); });
    auto* again = new QShortcut(QKeySequence(Qt::Key_F3), body);
    again->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(again, &QShortcut::activated, body, [this] {
        if (!m_strLastSearch.empty())
            Search(m_strLastSearch, true);
    });
}

BOOL CInsertFncDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    ApplySchemeToDialog(GetWidget());
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    BindDialogButton(*this, m_btnFind, IDC_FNC_FIND);
    BindDialogButton(*this, m_btnFindNext, IDC_FNC_FIND_NEXT);
    m_pGroups->clear();
    for (const char* caption : FunctionGroupCaptions)
        m_pGroups->addItem(QString::fromUtf8(caption));
    m_nGroup = -1;
    ShowGroup(0);
    // The caption follows what OnOK will do: insert into the editor, or close with the result.
    SetDlgItemText(IDOK, m_pEditor ? "插入" : "确定");
    // The last search word survives from an earlier opening, so continuing may be possible at
    // once.
    m_btnFindNext.EnableWindow(!m_strLastSearch.empty());
    return TRUE;
}

void CInsertFncDlg::ShowGroup(int group)
{
    if (group < 0 || group >= kFunctionGroupCount)
        return;
    // Set before setCurrentRow, whose signal would otherwise find a different group and enter
    // ShowGroup a second time.
    m_nGroup = group;
    if (m_pGroups->currentRow() != group)
        m_pGroups->setCurrentRow(group);
    m_pFunctions->setUpdatesEnabled(false);
    m_pFunctions->clear();
    // Entry i of m_shown belongs to row i of the list; both must be refilled together and in the
    // same order.
    m_shown = ListFunctionsByGroup(group);
    for (const FunctionTableEntry* f : m_shown)
        m_pFunctions->addItem(QString::fromStdString(FunctionItemText(*f)));
    m_pFunctions->setUpdatesEnabled(true);
    // Selecting the first row also brings up its help through the currentRowChanged connection. An
    // empty group has no row to select.
    if (!m_shown.empty())
        m_pFunctions->setCurrentRow(0);
    SetDlgItemText(IDC_FNC_COUNT,
                   Format("[%s]含%d个函数", FunctionGroupCaptions[group], static_cast<int>(m_shown.size())));
}

const FunctionTableEntry* CInsertFncDlg::SelectedFunction() const
{
    const int row = m_pFunctions ? m_pFunctions->currentRow() : -1;
    // The range check covers no current row as well as a row beyond the entries; both give null.
    return row >= 0 && row < static_cast<int>(m_shown.size()) ? m_shown[static_cast<size_t>(row)] : nullptr;
}

void CInsertFncDlg::ShowHelp()
{
    const FunctionTableEntry* f = SelectedFunction();
    SetDlgItemText(IDC_FNC_HELP, f ? FunctionHelpText(*f) : std::string());
}

void CInsertFncDlg::OnOK()
{
    const FunctionTableEntry* f = SelectedFunction();
    m_strResult = f ? FunctionCallText(*f, m_bChineseNames) : std::string();
    // Without an editor the dialog ends with IDOK even when nothing is selected, so the caller
    // must expect an empty m_strResult. With an editor, an empty text is not inserted.
    if (!m_pEditor) {
        EndDialog(IDOK);
        return;
    }
    if (!m_strResult.empty())
        m_pEditor->InsertAtCaret(m_strResult);
}

void CInsertFncDlg::OnCancel()
{
    // Docked: the close box hides the panel through the editor, which resets its button.
    if (m_pEditor && !IsModal()) {
        m_pEditor->ToggleInsertPanel();
        return;
    }
    CQVModelessDlg::OnCancel();
}

LRESULT CInsertFncDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Sends the close box the same way as the Cancel button.
    if (msg == WM_CLOSE) {
        OnCancel();
        return 0;
    }
    return CQVModelessDlg::WindowProc(msg, wParam, lParam);
}

void CInsertFncDlg::FindWithQuestion()
{
    CTextInputDlg dlg(this);
    dlg.m_strCaption = "关键字查找";
    dlg.m_strLabel = "请输入要查找的关键字";
    dlg.m_strValue = m_strLastSearch;
    // A cancelled question keeps the previous word.
    if (dlg.DoModal() != IDOK)
        return;
    m_strLastSearch = dlg.m_strValue;
    // The button stays usable only after a hit. The word is kept either way, and F3 checks only
    // that it is not empty.
    m_btnFindNext.EnableWindow(Search(m_strLastSearch, false));
}

bool CInsertFncDlg::Search(const std::string& text, bool again)
{
    // Continuing starts below the current row: from row 4 the search begins at 5. With no current
    // row, -1 + 1 gives 0.
    const int start = again ? m_pFunctions->currentRow() + 1 : 0;
    int found = FindFunctionInList(m_shown, text, start);
    // When the shown group has no further match, the search moves to group 0 and starts at its
    // top. ShowGroup replaces m_shown, so the second call searches the new list. The dialog stays
    // on group 0 even if that fails too. In group 0 itself there is no wrap: past the last match
    // the message appears.
    if (found < 0 && m_nGroup != 0) {
        ShowGroup(0);
        found = FindFunctionInList(m_shown, text, 0);
    }
    if (found < 0) {
        QVMessageBox("查找完毕");
        return false;
    }
    // The index found in m_shown is also the row, and selecting it updates the help.
    m_pFunctions->setCurrentRow(found);
    m_pFunctions->scrollToItem(m_pFunctions->item(found));
    return true;
}

BOOL CInsertFncDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_FNC_FIND: FindWithQuestion(); return TRUE;
    case IDC_FNC_FIND_NEXT:
        // Nothing has been searched for yet, so there is nothing to continue; the command still
        // counts as handled.
        if (!m_strLastSearch.empty())
            Search(m_strLastSearch, true);
        return TRUE;
    default: return CQVModelessDlg::OnCommand(wParam, lParam);
    }
}
