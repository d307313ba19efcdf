/*
 * Shows the client's alert servers as a three-column list and passes the user's commands on to the
 * client. The list keeps no data of its own: row r stands for server r of the client, and every
 * command relies on that match. Names are written only when the list is rebuilt, while the alert
 * counts and states are rewritten in place by a repeating timer and after each connect or
 * disconnect. A command that adds, changes or removes a server therefore calls the client first
 * and rebuilds the list afterwards.
 */
#include "alerts/ui/RemoteAlertClientDlg.h"

#include "alerts/remote/RemoteAlertClient.h"
#include "alerts/ui/RemoteAlertServerEditDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The fill timer fires before the first refresh tick at 1500 ms, so that tick normally finds the
// rows already there.
constexpr UINT kFillDelayMs = 1000;

// Grid lines between the cells, as a report view draws them.
class CGridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each cell draws only its right and bottom edge; its left and top lines come from the
    // neighbouring cells, so no line is drawn twice. The base class paints first, otherwise its
    // background would cover the lines.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The view uses the same painter for the cells that follow, so the changed pen must not
        // outlive this one.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};
constexpr UINT kRefreshMs = 1500;

void RegisterRemoteAlertClientDlgTemplate()
{
    // The static's initialiser runs on the first call only, so opening the dialog again does not
    // register the template twice.
    static const bool done = [] {
        using D = CRemoteAlertClientDlg;
        RegisterDialogTemplate({D::IDD, "远程预警服务器设置", 360, 190,
                                {{DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "添加服务器"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除服务器"},
                                 {DlgCtl::Button, D::IDC_MODIFY, "修改服务器"},
                                 {DlgCtl::Button, D::IDC_CONNECT_ALL, "连接全部服务器"},
                                 {DlgCtl::Button, D::IDC_CONNECT, "连接该服务器"},
                                 {DlgCtl::Button, D::IDC_DISCONNECT, "断开该服务器"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the template before the base constructor receives IDD, so the
// template is known by the time the base can look it up.
CRemoteAlertClientDlg::CRemoteAlertClientDlg(RemoteAlertClient& client, CWnd* parent)
    : CQVModelessDlg((RegisterRemoteAlertClientDlgTemplate(), IDD), parent), m_client(client)
{
}

void CRemoteAlertClientDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base call comes first because the list is placed inside the custom area that belongs to
    // the template's controls.
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true); // full-row selection
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setItemDelegate(new CGridLineDelegate(m_pList));
    m_pList->setColumnCount(3);
    layout->addWidget(m_pList);
}

BOOL CRemoteAlertClientDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    m_pList->setHeaderLabels({QStringLiteral("服务器名称"), QStringLiteral("预警数"), QStringLiteral("工作状态")});
    // Column widths are tenths of the view, taken as at least 480 pixels wide: a 600 pixel view
    // gives w = 60 and columns of 240, 120 and 240, while a 300 pixel view still gets 192, 96 and
    // 192.
    const int w = std::max(m_pList->viewport()->width(), 480) / 10;
    const int tenths[] = {4, 2, 4};
    for (int c = 0; c < 3; ++c) {
        m_pList->setColumnWidth(c, w * tenths[c]);
        m_pList->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    SetTimer(kFillTimer, kFillDelayMs);
    SetTimer(kRefreshTimer, kRefreshMs);
    return TRUE;
}

void CRemoteAlertClientDlg::OnTimer(UINT_PTR id)
{
    if (id == kFillTimer) {
        // Stopping the timer makes the fill happen once; the refresh timer is left running.
        KillTimer(kFillTimer);
        FillServerList();
    } else if (id == kRefreshTimer) {
        RefreshServerStates();
    } else {
        CQVModelessDlg::OnTimer(id);
    }
}

// Rebuilds all rows in the client's order and restores the selection by row number, not by name.
// After row 1 of three is deleted, the server that moved up into row 1 is selected; after the last
// row is deleted, its number is out of range and nothing is selected.
void CRemoteAlertClientDlg::FillServerList()
{
    if (!m_pList)
        return;
    const int selected = SelectedRow();
    m_pList->clear();
    for (size_t i = 0; i < m_client.ServerCount(); ++i) {
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, ToQString(m_client.ServerAt(i)->m_strName));
        for (int c = 0; c < 3; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
    }
    if (selected >= 0 && selected < m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(selected));
    RefreshServerStates();
}

void CRemoteAlertClientDlg::RefreshServerStates()
{
    if (!m_pList)
        return;
    // The client can hold more or fewer servers than the list has rows until the next fill, so
    // only rows present in both are touched. Before the first fill this is zero.
    const int rows = std::min(m_pList->topLevelItemCount(), static_cast<int>(m_client.ServerCount()));
    for (int row = 0; row < rows; ++row) {
        QTreeWidgetItem* item = m_pList->topLevelItem(row);
        const size_t index = static_cast<size_t>(row);
        item->setText(1, QString::number(m_client.ServerAt(index)->m_nAlertCount));
        item->setText(2, ToQString(m_client.StateText(index)));
    }
}

int CRemoteAlertClientDlg::SelectedRow() const
{
    if (!m_pList)
        return -1;
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
}

void CRemoteAlertClientDlg::OnAdd()
{
    CRemoteAlertServerEditDlg editor(this);
    // A new server has no row yet, so a match at any index counts as taken.
    editor.nameTaken = [this](const std::string& name) { return m_client.FindServerByName(name) >= 0; };
    if (editor.DoModal() != IDOK)
        return;
    const size_t index = m_client.AddServer(editor.m_strName, editor.m_strHost, editor.m_nPort, editor.m_strUser,
                                            editor.m_strPassword);
    FillServerList();
    // The index returned by the client serves as the row number, which holds only because the list
    // has just been refilled in the client's order.
    m_pList->setCurrentItem(m_pList->topLevelItem(static_cast<int>(index)));
}

void CRemoteAlertClientDlg::OnModify()
{
    const int row = SelectedRow();
    RemoteAlertServerEntry* entry = row >= 0 ? m_client.ServerAt(static_cast<size_t>(row)) : nullptr;
    if (!entry)
        return;
    CRemoteAlertServerEditDlg editor(this);
    editor.m_strName = entry->m_strName;
    editor.m_strHost = entry->m_strHost;
    editor.m_nPort = entry->m_nPort;
    editor.m_strUser = entry->m_strUser;
    editor.m_strPassword = entry->m_strPassword;
    // The server's own entry must not count, or pressing OK with the name unchanged would be
    // refused: editing row 2, a match at 2 passes and a match at 0 is taken.
    editor.nameTaken = [this, row](const std::string& name) {
        const int found = m_client.FindServerByName(name);
        return found >= 0 && found != row;
    };
    if (editor.DoModal() != IDOK)
        return;
    m_client.ModifyServer(static_cast<size_t>(row), editor.m_strName, editor.m_strHost, editor.m_nPort,
                          editor.m_strUser, editor.m_strPassword);
    FillServerList();
}

void CRemoteAlertClientDlg::OnDelete()
{
    const int row = SelectedRow();
    RemoteAlertServerEntry* entry = row >= 0 ? m_client.ServerAt(static_cast<size_t>(row)) : nullptr;
    if (!entry)
        return;
    // The name is read from the entry here, before the removal; the entry pointer is not used
    // after it.
    if (QVMessageBox("确定要删除服务器「" + entry->m_strName + "」吗？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_client.RemoveServer(static_cast<size_t>(row));
    FillServerList();
}

BOOL CRemoteAlertClientDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_MODIFY: OnModify(); return TRUE;
    case IDC_CONNECT_ALL:
        m_client.ConnectAllServers();
        RefreshServerStates();
        return TRUE;
    case IDC_CONNECT:
    case IDC_DISCONNECT: {
        // Clicking the button took the focus away from the list; it goes back there so the
        // keyboard acts on the rows again.
        m_pList->setFocus();
        const int row = SelectedRow();
        if (row < 0)
            return TRUE;
        if (LOWORD(wParam) == IDC_CONNECT)
            m_client.ConnectServer(static_cast<size_t>(row));
        else
            m_client.DisconnectServer(static_cast<size_t>(row));
        // Shows the new state at once instead of at the next tick, up to 1.5 s later.
        RefreshServerStates();
        return TRUE;
    }
    default: break;
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}
