/*
 * Shows a vector of found securities as checkable rows and runs block, self-selected and mark
 * commands on the checked ones. A caller fills the vector with ClearList and AddFound, and the
 * rows follow only when FillList runs. A row keeps its index into the vector, not a pointer, so
 * CollectChecked and OnDblClk test that index against the current size. The three commands get
 * their securities through CheckedOrTell, stop when it returns none, and finish with
 * NotifyAllViews so that other windows can redraw.
 */
#include "securities/ui/MonitorCBDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "securities/SecuritiesListCommands.h"
#include "securities/ui/SecuritiesCommands.h"
#include "securities/ui/SecurityMarkMenu.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char kCheckToAdd[] = "请在左边勾选需要加入板块的证券";   // 63692
constexpr const char kCheckToMark[] = "请在左边勾选需要批量标记的证券"; // 63694
constexpr const char kCaption[] = "从剪贴板监控到%d只证券信息";        // 63831

void RegisterMonitorCBDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CMonitorCBDlg::IDD, "监视剪贴板", 260, 220,
                                {{DlgCtl::Custom, CMonitorCBDlg::IDC_LIST, ""},
                                 {DlgCtl::DefButton, IDOK, "加入到板块"},
                                 {DlgCtl::Button, CMonitorCBDlg::IDC_ADD_TO_SELF, "加入到自选"},
                                 {DlgCtl::Button, CMonitorCBDlg::IDC_MARK, "批量标注"},
                                 {DlgCtl::Button, CMonitorCBDlg::IDC_CHECK_ALL, "全选"},
                                 {DlgCtl::Button, CMonitorCBDlg::IDC_CHECK_NONE, "全不选"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma operator registers the template before IDD is handed to the base constructor; the
// static inside the function makes later constructions skip the registration.
CMonitorCBDlg::CMonitorCBDlg(CWnd* parent) : CQVModelessDlg((RegisterMonitorCBDlgTemplate(), IDD), parent) {}

// Securities are compared by pointer with a linear search and keep the order in which they were
// found. The rows are not touched here, so FillList has to follow a batch of calls.
bool CMonitorCBDlg::AddFound(CSecurities* security)
{
    if (!security || std::find(m_securities.begin(), m_securities.end(), security) != m_securities.end())
        return false;
    m_securities.push_back(security);
    return true;
}

void CMonitorCBDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base call comes first because the custom area that will hold the tree is asked for right
    // after it.
    CQVModelessDlg::BuildControls(tmpl);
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
    // The list itself is the context object of the connection, so Qt drops the lambda, which
    // captures this, when the list is destroyed.
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList,
                     [this](QTreeWidgetItem* item, int) { OnDblClk(item); });
}

BOOL CMonitorCBDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // The list is not laid out yet: its width is the template's.
    const int half = (std::max(m_pList->viewport()->width(), DialogUnitsToPixelsX(250)) - 8) / 2;
    // The two columns share the larger of both widths less 8 pixels: with 508 pixels each gets
    // (508 - 8) / 2 = 250.
    m_pList->setColumnWidth(0, half);
    m_pList->setColumnWidth(1, half);
    FillList();
    // Copying happens in other programs: the findings stay in sight over them.
    if (QWidget* w = GetWidget())
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return TRUE;
}

void CMonitorCBDlg::AddRow(int index)
{
    const CSecurities* security = m_securities[static_cast<size_t>(index)];
    auto* item = new QTreeWidgetItem(m_pList);
    item->setText(0, ToQString(security->GetFullCode()));
    item->setText(1, ToQString(security->GetName()));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // The index ties the row to its place in m_securities; CollectChecked and OnDblClk read it
    // back from column 0 under the same role.
    item->setData(0, Qt::UserRole, index);
}

void CMonitorCBDlg::FillList()
{
    // The list is null until BuildControls has run, so securities can be gathered earlier;
    // OnInitDialog then fills the rows.
    if (!m_pList)
        return;
    // Painting is held back while the rows are replaced, so a long list is not redrawn row by row.
    // It has to be switched on again before leaving, or the list stays frozen.
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    for (int i = 0; i < static_cast<int>(m_securities.size()); ++i)
        AddRow(i);
    m_pList->setUpdatesEnabled(true);
    SetWindowText(Format(kCaption, static_cast<int>(m_securities.size())));
}

void CMonitorCBDlg::CheckAll(bool on)
{
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        m_pList->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

std::vector<CSecurities*> CMonitorCBDlg::CollectChecked() const
{
    std::vector<CSecurities*> checked;
    if (!m_pList)
        return checked;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_pList->topLevelItem(i);
        // After ClearList the old rows still stand. A checked row with index 5 is skipped when
        // only three securities are found now, instead of reading past the vector's end.
        const int index = item->data(0, Qt::UserRole).toInt();
        // The found list may have been refilled by a later copy without findings shown.
        if (item->checkState(0) == Qt::Checked && index >= 0 && index < static_cast<int>(m_securities.size()))
            checked.push_back(m_securities[static_cast<size_t>(index)]);
    }
    return checked;
}

// An empty result means the user has already been told, so callers just return without a message
// of their own.
std::vector<CSecurities*> CMonitorCBDlg::CheckedOrTell(const char* message) const
{
    std::vector<CSecurities*> checked = CollectChecked();
    if (checked.empty())
        QVMessageBox(message, MB_OK | MB_ICONINFORMATION);
    return checked;
}

void CMonitorCBDlg::NotifyAllViews()
{
    if (m_services.notifyAllViews)
        m_services.notifyAllViews();
}

// The base OnOK is not called: the window stays open and the checks stay set, so the same
// securities can next be marked or put into another list.
void CMonitorCBDlg::OnOK()
{
    const std::vector<CSecurities*> checked = CheckedOrTell(kCheckToAdd);
    if (checked.empty())
        return;
    AddSecuritiesToChosenBlock(checked, "加入板块", this);
    NotifyAllViews();
}

void CMonitorCBDlg::OnAddToSelfSelected()
{
    const std::vector<CSecurities*> checked = CheckedOrTell(kCheckToAdd);
    if (checked.empty())
        return;
    // With false for direct, the user picks the target list in a dialog instead of the securities
    // going straight into the standard one.
    AddSecuritiesToSelfSelected(checked, false, this);
    NotifyAllViews();
}

void CMonitorCBDlg::OnMarkCommand(UINT id)
{
    const std::vector<CSecurities*> checked = CheckedOrTell(kCheckToMark);
    if (checked.empty())
        return;
    // The mark number is the distance from ID_MARK_FIRST, so ID_MARK_FIRST + 2 sets mark 2. The id
    // must lie in the range that OnCommand tests, since a smaller one would wrap around in the
    // unsigned subtraction.
    if (id == ID_MARK_CLEAR)
        ClearSecuritiesMark(checked);
    else
        SetSecuritiesMark(static_cast<int>(id - ID_MARK_FIRST), checked);
    NotifyAllViews();
}

void CMonitorCBDlg::OnDblClk(QTreeWidgetItem* item)
{
    // No item gives -1, which the range test below rejects together with indexes left over from a
    // longer list.
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    if (index < 0 || index >= static_cast<int>(m_securities.size()))
        return;
    if (m_services.showSecurityInChart)
        m_services.showSecurityInChart(m_securities[static_cast<size_t>(index)]);
}

void CMonitorCBDlg::ShowMarkMenu()
{
    CWnd* button = GetDlgItem(IDC_MARK);
    if (!button)
        return;
    CRect rc;
    button->GetWindowRect(&rc);
    CMenu menu;
    FillSecurityMarkMenu(menu);
    // The menu opens with its left edge at the button's lower left corner. This dialog is the
    // owner, so the chosen entry arrives in OnCommand as a mark id.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, this);
}

BOOL CMonitorCBDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_CHECK_ALL: CheckAll(true); return TRUE;
    case IDC_CHECK_NONE: CheckAll(false); return TRUE;
    case IDC_MARK: ShowMarkMenu(); return TRUE;
    case IDC_ADD_TO_SELF: OnAddToSelfSelected(); return TRUE;
    default: break;
    }
    // Mark ids come from the popup menu and form one range with ID_MARK_CLEAR as its last value,
    // included here. Ids outside it, such as IDOK, go on to the base class.
    if (id >= ID_MARK_FIRST && id <= ID_MARK_CLEAR) {
        OnMarkCommand(id);
        return TRUE;
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}
