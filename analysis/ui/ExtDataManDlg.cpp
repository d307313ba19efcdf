/*
 * Manages the catalogue of extended-data items: per-security ones, or statistic ones when the mode
 * is 0. List rows map by index to the group's items, and each action turns selected rows into
 * items, changes them under the optional catalogue lock, redraws, and then recalculates and
 * notifies the views through callbacks in m_services. The lock is released before a calculation
 * starts. Closing saves the group.
 */
#include "analysis/ui/ExtDataManDlg.h"

#include "analysis/ui/ExtDataDefineDlg.h"
#include "marketdata/ExtDefDataGroup.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>

#include <memory>

namespace {

// Returns the id so that the constructor can register the template within the call that
// initialises the base. The lookup first keeps a second dialog from registering it again.
UINT RegisterExtDataManDlgTemplate()
{
    using D = CExtDataManDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "扩展数据管理", 300, 220,
                                {{DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Check, D::IDC_SYNC, "同步更新动态数据"},
                                 {DlgCtl::Button, D::IDC_NEW, "新增"},
                                 {DlgCtl::Button, D::IDC_EDIT, "修改"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, D::IDC_REFRESH, "刷新"},
                                 {DlgCtl::Button, D::IDC_REFRESH_ALL, "全部刷新"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
    return D::IDD;
}

// Held over a change of the catalogue, when there is a lock.
std::unique_lock<std::mutex> Hold(std::mutex* lock)
{
    // Without a mutex the returned lock owns nothing and its destructor does nothing, so callers
    // need no separate path. The result must be kept in a named variable, since a temporary would
    // unlock at once.
    return lock ? std::unique_lock<std::mutex>(*lock) : std::unique_lock<std::mutex>();
}

} // namespace

CExtDataManDlg::CExtDataManDlg(const SExtDataManServices& services, int mode, CWnd* parent)
    : CQVBaseDialog(RegisterExtDataManDlgTemplate(), parent), m_services(services), m_nMode(mode)
{
}

void CExtDataManDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setMinimumSize(520, 300);
    m_pList->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("注释")});
    // The list is the connection's context object, so the handler is disconnected when the list is
    // destroyed.
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this] { OnEdit(); });
    layout->addWidget(m_pList);
}

BOOL CExtDataManDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    const bool perSecurity = m_nMode != 0;
    SetWindowText(perSecurity ? "扩展数据管理" : "横向统计管理");
    const int w = m_pList ? m_pList->minimumWidth() : 520;
    if (m_pList) {
        // The widths derive from the list's minimum: for 520, w / 2 - 10 is 250, giving 125 for
        // the name and 375 for the note, 500 in all, which leaves 20 spare.
        m_pList->setColumnWidth(0, (w / 2 - 10) / 2);
        m_pList->setColumnWidth(1, (w / 2 - 10) * 3 / 2);
    }
    CExtDefDataGroup* group = m_services.group;
    // A missing group shows the option unchecked; otherwise the flag belonging to this mode is
    // used.
    CheckDlgButton(IDC_SYNC, group && (perSecurity ? group->m_dwSyncPerSecurity : group->m_dwSyncStatistic) ? 1 : 0);
    if (CWnd* sync = GetDlgItem(IDC_SYNC))
        sync->ShowWindow(perSecurity ? SW_SHOW : SW_HIDE);
    // Per-security items can only be edited in their existing rows, so the button for a new one is
    // shown for statistic items alone.
    if (CWnd* add = GetDlgItem(IDC_NEW))
        add->ShowWindow(perSecurity ? SW_HIDE : SW_SHOW);
    FillRows();
    return TRUE;
}

int CExtDataManDlg::RowCount() const
{
    CExtDefDataGroup* group = m_services.group;
    if (!group)
        return 0;
    return m_nMode != 0 ? group->GetPerSecurityCount() : group->GetStatCount();
}

// Translates a row into an item of the list that the mode selects. Any row outside the range,
// including the -1 OnEdit uses for no selection, gives null, so callers can pass row numbers
// unchecked.
CExtDefineData* CExtDataManDlg::ItemOfRow(int row) const
{
    CExtDefDataGroup* group = m_services.group;
    if (!group || row < 0 || row >= RowCount())
        return nullptr;
    return m_nMode != 0 ? group->GetItem(row) : group->GetStatItem(row);
}

// Adjusts the number of rows to the group and then redraws them all. Rows that remain keep their
// widgets items, and with them their selection: going from 3 items to 5 adds two lines at the end.
void CExtDataManDlg::FillRows()
{
    if (!m_pList)
        return;
    const int rows = RowCount();
    // takeTopLevelItem gives up the list's ownership, so the line has to be deleted here.
    while (m_pList->topLevelItemCount() > rows)
        delete m_pList->takeTopLevelItem(m_pList->topLevelItemCount() - 1);
    // Constructing the line with the list as its parent appends it and makes the list its owner.
    while (m_pList->topLevelItemCount() < rows)
        new QTreeWidgetItem(m_pList);
    for (int r = 0; r < rows; ++r)
        DrawRow(r);
}

void CExtDataManDlg::DrawRow(int row)
{
    QTreeWidgetItem* line = m_pList ? m_pList->topLevelItem(row) : nullptr;
    CExtDefineData* item = ItemOfRow(row);
    if (!line || !item)
        return;
    // An unnamed item still gets visible text in its row; the placeholder is not written to the
    // item.
    line->setText(0, ToQString(item->m_strName.empty() ? std::string("(空)") : item->m_strName));
    line->setText(1, ToQString(item->GetTitle(m_services.calculator)));
}

std::vector<int> CExtDataManDlg::SelectedRows() const
{
    std::vector<int> rows;
    if (!m_pList)
        return rows;
    for (int r = 0; r < m_pList->topLevelItemCount(); ++r)
        if (m_pList->topLevelItem(r)->isSelected())
            rows.push_back(r);
    return rows;
}

// Runs the calculation callback for one item, and does nothing without one. Views are not told
// here, so that a caller handling several items can notify them once at the end.
void CExtDataManDlg::Recalculate(CExtDefineData* item)
{
    if (!m_services.recalculate)
        return;
    // The progress window pumps messages: the manager takes no clicks
    // until the run is over, so nothing starts a second one.
    EnableWindow(FALSE);
    m_services.recalculate(item);
    EnableWindow(TRUE);
}

void CExtDataManDlg::NotifyViews()
{
    if (m_services.notifyViews)
        m_services.notifyViews();
}

// Edits a single row even when several are selected: the current row if it is among them,
// otherwise the first selected. With rows 2 and 5 selected and 5 current, row 5 opens.
void CExtDataManDlg::OnEdit()
{
    const std::vector<int> rows = SelectedRows();
    int row = rows.empty() ? -1 : rows.front();
    if (m_pList && m_pList->currentItem() && m_pList->currentItem()->isSelected())
        row = m_pList->indexOfTopLevelItem(m_pList->currentItem());
    CExtDefineData* item = ItemOfRow(row);
    if (!item)
        return;
    CExtDataDefineDlg dialog(m_nMode, this);
    dialog.Exchange(item, 0);
    item->m_dwStatistic = m_nMode == 0 ? 1 : 0;
    const bool isNew = item->m_strName.empty();
    // The proposed name goes into the dialog only, so a cancelled edit leaves the item unnamed.
    // Row 0 is offered "数据1".
    if (isNew)
        dialog.m_strName = Format("数据%d", row + 1);
    if (dialog.DoModal() != IDOK)
        return;
    {
        // The lock covers just the write into the shared item. It is not held while the modal
        // dialog is open or while the calculation runs.
        auto hold = Hold(m_services.catalogueLock);
        dialog.Exchange(item, 1);
    }
    m_bModified = true;
    DrawRow(row);
    // The new definition is already stored when this is asked; answering no skips only the
    // calculation and the notice to the views.
    const int answer = QVMessageBox(isNew ? "是否立刻计算数据?"
                                          : "你已经修改了数据定义，这将导致重新计算,\r\n原数据将丢失，是否继续?",
                                    MB_YESNO | MB_ICONQUESTION);
    if (answer == IDNO)
        return;
    Recalculate(item);
    NotifyViews();
}

void CExtDataManDlg::OnNew()
{
    CExtDefDataGroup* group = m_services.group;
    if (m_nMode != 0 || !group)
        return;
    // The limit is checked before the dialog opens, so nobody fills in an item that could not be
    // added.
    if (group->GetStatCount() >= kMaxStatItems) {
        QVMessageBox(Format("系统只能设置%d个横向统计数据", kMaxStatItems), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The unique_ptr owns the item until it is handed to the group, so leaving early frees it.
    auto item = std::make_unique<CExtDefineData>();
    item->m_dwStatistic = 1;
    item->m_dwRank = 1;
    // Numbered from the current count: with three statistic items the suggestion is "数据4".
    item->m_strName = Format("数据%d", group->GetStatCount() + 1);
    CExtDataDefineDlg dialog(0, this);
    dialog.Exchange(item.get(), 0);
    if (dialog.DoModal() != IDOK)
        return; // the new item goes
    // No lock is needed yet, because the item is not in the group and is known only to this
    // method.
    dialog.Exchange(item.get(), 1);
    // The plain pointer is kept for the calculation below, as release() leaves the unique_ptr
    // empty.
    CExtDefineData* added = item.get();
    {
        auto hold = Hold(m_services.catalogueLock);
        group->AddStatItem(item.release());
    }
    m_bModified = true;
    FillRows();
    if (QVMessageBox("是否立刻计算数据?", MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    Recalculate(added);
    NotifyViews();
}

// Clears the selected items in place rather than shortening the list: the row numbers gathered at
// the start are used for clearing and again for redrawing, so both loops count on the items
// keeping their positions.
void CExtDataManDlg::OnDelete()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !m_services.group)
        return;
    if (QVMessageBox("确定删除所选项吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    {
        auto hold = Hold(m_services.catalogueLock);
        for (int row : rows)
            if (CExtDefineData* item = ItemOfRow(row))
                m_services.group->ClearItem(item, m_services.securities);
    }
    m_bModified = true;
    for (int row : rows)
        DrawRow(row);
    NotifyViews();
}

// Recalculates the selected items one after another and notifies the views once, after the last.
// An empty selection does nothing.
void CExtDataManDlg::OnRefresh()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    for (int row : rows)
        if (CExtDefineData* item = ItemOfRow(row))
            Recalculate(item);
    NotifyViews();
}

void CExtDataManDlg::OnRefreshAll()
{
    // RowCount is read again on each pass, so the loop follows the group if the number of items
    // changes during a calculation.
    for (int row = 0; row < RowCount(); ++row)
        if (CExtDefineData* item = ItemOfRow(row))
            Recalculate(item);
    NotifyViews();
}

// Saves the whole group under the lock, whether or not m_bModified is set, and lets go of the lock
// before ending the dialog.
void CExtDataManDlg::OnClose()
{
    if (CExtDefDataGroup* group = m_services.group) {
        auto hold = Hold(m_services.catalogueLock);
        group->Save();
    }
    EndDialog(IDCANCEL);
}

BOOL CExtDataManDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_NEW: OnNew(); return TRUE;
        case IDC_EDIT: OnEdit(); return TRUE;
        case IDC_DELETE: OnDelete(); return TRUE;
        case IDC_REFRESH: OnRefresh(); return TRUE;
        case IDC_REFRESH_ALL: OnRefreshAll(); return TRUE;
        case IDC_SYNC:
            // The option is the group's: the saved catalogue keeps it.
            if (CExtDefDataGroup* group = m_services.group) {
                const uint32_t on = IsDlgButtonChecked(IDC_SYNC) == 1u ? 1 : 0;
                (m_nMode != 0 ? group->m_dwSyncPerSecurity : group->m_dwSyncStatistic) = on;
                m_bModified = true;
            }
            return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
