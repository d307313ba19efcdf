/*
 * Shows a caller's securities as a two-column check list and hands the checked ones to the window
 * behind the dialog. The caller fills m_securities and m_pBlock before the dialog opens, because
 * OnInitDialog makes the rows from them once. A row carries its security's pointer, which the
 * collecting and selecting methods read back, and the check marks in the tree are the one record
 * of what is chosen. OnCommand receives the buttons and the mark menu's entries alike, gathers the
 * checked rows and passes them to the source, which makes the change; the rows stay as they were.
 */
#include "securities/ui/BatchOperaDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecuritiesListCommands.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesWindowHooks.h"
#include "securities/ui/SecurityMarkMenu.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr const char kCheckToAdd[] = "请在左边勾选需要加入板块的证券";       // 63692
constexpr const char kCheckToRemove[] = "请在左边勾选需要从板块删除的证券"; // 63693
constexpr const char kCheckToMark[] = "请在左边勾选需要批量标记的证券";     // 63694

// The static's initializer runs at the first call and not again, so opening the dialog repeatedly
// registers the template once.
void RegisterBatchOperaDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CBatchOperaDlg::IDD, "批量操作", 300, 220,
                                {{DlgCtl::Custom, CBatchOperaDlg::IDC_LIST, ""},
                                 {DlgCtl::Button, CBatchOperaDlg::IDC_ADD_TO_BLOCK, "加入到板块"},
                                 {DlgCtl::Button, CBatchOperaDlg::IDC_ADD_TO_SELF, "加入到自选"},
                                 {DlgCtl::Button, CBatchOperaDlg::IDC_REMOVE, "从板块删除"},
                                 {DlgCtl::Button, CBatchOperaDlg::IDC_MARK, "批量标记"},
                                 {DlgCtl::Button, CBatchOperaDlg::IDC_CHECK_ALL, "全选"},
                                 {DlgCtl::Button, CBatchOperaDlg::IDC_CHECK_NONE, "全不选"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

// AddRow stored the pointer as an integer in column 0's user data. Nothing here checks that it
// still points to a security, so the securities must outlive the rows.
CSecurities* SecurityOf(const QTreeWidgetItem* item)
{
    return reinterpret_cast<CSecurities*>(item->data(0, Qt::UserRole).value<quintptr>());
}

} // namespace

// The comma expression registers the template before the base constructor receives IDD; a call in
// the constructor's body would come after the base was built.
CBatchOperaDlg::CBatchOperaDlg(CWnd* parent) : CQVBaseDialog((RegisterBatchOperaDlgTemplate(), IDD), parent) {}

// The source is kept as a plain pointer and not owned, so it must stay valid as long as commands
// can arrive.
void CBatchOperaDlg::SetSource(int kind, IBatchOperaSource* source)
{
    m_nSourceKind = kind;
    m_pSource = source;
}

void CBatchOperaDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({QString::fromUtf8("证券代码"), QString::fromUtf8("证券名称")});
    layout->addWidget(m_pList);
    // A typed code or letter opens the keyboard wizard; the security picked
    // there is shown in the list when the list holds it.
    WatchWizardKeys(m_pList, [this](char typed) {
        if (CSecurities* security = PickSecurityByKeyboard(typed, this))
            SelectSecurity(security);
    });
}

BOOL CBatchOperaDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // A viewport 300 wide gives two columns of 140; one narrower than 240 counts as 240 and gives
    // 110.
    const int half = std::max(m_pList->viewport()->width(), 240) / 2 - 10;
    m_pList->setColumnWidth(0, half);
    m_pList->setColumnWidth(1, half);
    for (CSecurities* security : m_securities)
        if (security)
            AddRow(security);
    // A generated block holds what its market holds: nothing is taken out of it here.
    if (CWnd* remove = GetDlgItem(IDC_REMOVE))
        remove->EnableWindow(m_pBlock && !m_pBlock->HasFlags(BLOCK_FLAG_GENERATED));
    return TRUE;
}

void CBatchOperaDlg::AddRow(CSecurities* security)
{
    // Constructing the item with the tree as parent appends it and gives the tree ownership, so
    // rows follow the order of m_securities and are not deleted here.
    auto* item = new QTreeWidgetItem(m_pList);
    item->setText(0, ToQString(security->GetCode()));
    item->setText(1, ToQString(security->GetName()));
    // The flag lets the user change the box; it is the check state set next that makes the box
    // appear.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(security)));
}

void CBatchOperaDlg::CheckAll(bool on)
{
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        m_pList->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

std::vector<CSecurities*> CBatchOperaDlg::CollectChecked() const
{
    std::vector<CSecurities*> checked;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* item = m_pList->topLevelItem(i); item->checkState(0) == Qt::Checked)
            checked.push_back(SecurityOf(item));
    return checked;
}

// Matches by pointer, not by code. The row found becomes the current one, but its check mark is
// left alone.
bool CBatchOperaDlg::SelectSecurity(const CSecurities* security)
{
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = m_pList->topLevelItem(i); SecurityOf(item) == security) {
            m_pList->scrollToItem(item);
            m_pList->setCurrentItem(item);
            return true;
        }
    return false;
}

// An empty result means the user has already been told, so callers just skip their action.
std::vector<CSecurities*> CBatchOperaDlg::CheckedOrTell(const char* message) const
{
    std::vector<CSecurities*> checked = CollectChecked();
    if (checked.empty())
        QVMessageBox(message, MB_OK | MB_ICONINFORMATION);
    return checked;
}

void CBatchOperaDlg::ShowMarkMenu()
{
    CWnd* button = GetDlgItem(IDC_MARK);
    if (!button)
        return;
    CRect rc;
    button->GetWindowRect(&rc);
    CMenu menu;
    FillSecurityMarkMenu(menu);
    // The menu opens at the button's lower left corner, in screen coordinates. This dialog is its
    // owner, so the entry picked comes back through OnCommand as an id of the mark range.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, this);
}

BOOL CBatchOperaDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_CHECK_ALL: CheckAll(true); return TRUE;
    case IDC_CHECK_NONE: CheckAll(false); return TRUE;
    case IDC_MARK: ShowMarkMenu(); return TRUE;
    default: break;
    }
    // The mark ids are tested as one run ending with ID_MARK_CLEAR, so the last branch below can
    // take whatever is neither an add nor a remove as a mark command. Other ids, such as IDCANCEL,
    // go to the base.
    const bool action = id == IDC_ADD_TO_BLOCK || id == IDC_ADD_TO_SELF || id == IDC_REMOVE ||
                        (id >= ID_MARK_FIRST && id <= ID_MARK_CLEAR);
    if (!action)
        return CQVBaseDialog::OnCommand(wParam, lParam);
    IBatchOperaSource* source = GetSource();
    // Without a source the command counts as handled, and no message about missing check marks
    // appears.
    if (!source)
        return TRUE;
    if (id == IDC_ADD_TO_BLOCK || id == IDC_ADD_TO_SELF) {
        const std::vector<CSecurities*> checked = CheckedOrTell(kCheckToAdd);
        if (!checked.empty())
            id == IDC_ADD_TO_BLOCK ? source->AddToChosenBlock(checked) : source->AddToSelfSelected(checked);
    } else if (id == IDC_REMOVE) {
        if (const std::vector<CSecurities*> checked = CheckedOrTell(kCheckToRemove); !checked.empty())
            source->RemoveFromCurrentBlock(checked);
    } else if (const std::vector<CSecurities*> checked = CheckedOrTell(kCheckToMark); !checked.empty()) {
        id == ID_MARK_CLEAR ? source->ClearSecurityMarks(checked) : source->MarkSecurities(id, checked);
    }
    return TRUE;
}
