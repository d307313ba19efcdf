/*
 * Shows the shortcuts of one window class at a time and gives the chosen command a new keystroke.
 * Picking a class refills the command list, picking a command shows its key, and the button hands
 * the typed keystroke to AssignAccelKey together with hooks for the hot key service and the
 * windows' tables. The list rows point into the shared accelerator group and hold no copies, so
 * the page has no edits of its own to store later.
 */
#include "shell/settings/ui/SetAcceleratorDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "shell/accel/AccelGroup.h"
#include "platform/gui/GlobalHotKeys.h"
#include "shell/accel/HotKeyService.h"
#include "shell/settings/ui/HotKeyEdit.h"
#include "shell/settings/ui/CustomArea.h"

namespace {

// The row of a name is the context number that FillCommands compares with m_wContext, so the order
// matters: an item with context 2 is listed under the third name.
const char* const kClassNames[] = {"全局快捷键", "行情列表窗快捷键", "走势K线图快捷键", "老板键"};

void RegisterSetAcceleratorDlgTemplate()
{
    static const bool done = [] {
        using D = CSetAcceleratorDlg;
        RegisterDialogTemplate({D::IDD, "快捷键", 300, 240,
                                {{DlgCtl::List, D::IDC_CLASSES, ""},
                                 {DlgCtl::List, D::IDC_COMMANDS, ""},
                                 {DlgCtl::Custom, D::IDC_CURRENT_KEY, ""},
                                 {DlgCtl::Custom, D::IDC_NEW_KEY, ""},
                                 {DlgCtl::Button, D::IDC_ASSIGN, "指定新键"}}});
        return true;
    }();
    (void)done;
}

} // namespace

CSetAcceleratorDlg::CSetAcceleratorDlg(CAccelGroup* accelerators, CWnd* hotKeyWindow)
    : CQVPropertyPage(IDD), m_pGroup(accelerators), m_pHotKeyWindow(hotKeyWindow)
{
    RegisterSetAcceleratorDlgTemplate();
}

void CSetAcceleratorDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVPropertyPage::BuildControls(tmpl);
    QWidget* body = GetWidget();
    m_pClasses = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_CLASSES));
    m_pCommands = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COMMANDS));
    m_pCurrentKey = FillCustomArea(GetDlgItemWidget(IDC_CURRENT_KEY), new CHotKeyEdit(true));
    m_pNewKey = FillCustomArea(GetDlgItemWidget(IDC_NEW_KEY), new CHotKeyEdit(false));
    for (UINT id : {IDC_CURRENT_KEY, IDC_NEW_KEY})
        GetDlgItemWidget(id)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QWidget* assign = GetDlgItemWidget(IDC_ASSIGN);
    // Lists side by side, the two key boxes and the button to the right.
    delete body->layout();
    // Qt lets a widget have one layout only, so the template's had to go first; deleting a layout
    // leaves its widgets alive to be placed again.
    auto* grid = new QGridLayout(body);
    grid->addWidget(new QLabel(QStringLiteral("快捷键类别"), body), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("命令"), body), 0, 1);
    grid->addWidget(m_pClasses, 1, 0, 6, 1);
    grid->addWidget(m_pCommands, 1, 1, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("当前的快捷键"), body), 1, 2);
    grid->addWidget(GetDlgItemWidget(IDC_CURRENT_KEY), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("请按新快捷键"), body), 3, 2);
    grid->addWidget(GetDlgItemWidget(IDC_NEW_KEY), 4, 2);
    grid->addWidget(assign, 5, 2, Qt::AlignLeft | Qt::AlignTop);
    m_pHotKeyNote = new QLabel(
        QStringLiteral("此桌面不提供全系统热键：老板键在本程序的窗口有键盘输入时有效。"), body);
    m_pHotKeyNote->setWordWrap(true);
    m_pHotKeyNote->hide();
    grid->addWidget(m_pHotKeyNote, 7, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    // Row 6 has nothing in the right column and takes the spare height, which keeps the key boxes
    // and the button at the top while the lists, spanning rows 1 to 6, grow.
    grid->setRowStretch(6, 1);
}

BOOL CSetAcceleratorDlg::OnInitDialog()
{
    CQVPropertyPage::OnInitDialog();
    for (const char* name : kClassNames)
        m_pClasses->addItem(QString::fromUtf8(name));
    m_pClasses->setCurrentRow(0);
    // Called directly, so the first class's commands appear whether or not setting the row above
    // was reported as a selection change.
    FillCommands();
    return TRUE;
}

BOOL CSetAcceleratorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_CLASSES && code == LBN_SELCHANGE) {
        FillCommands();
        return TRUE;
    }
    if (id == IDC_COMMANDS && code == LBN_SELCHANGE) {
        ShowSelectedKey();
        return TRUE;
    }
    if (id == IDC_ASSIGN && code == BN_CLICKED) {
        OnAssign();
        return TRUE;
    }
    return CQVPropertyPage::OnCommand(wParam, lParam);
}

void CSetAcceleratorDlg::FillCommands()
{
    if (!m_pCommands)
        return;
    const int context = m_pClasses ? m_pClasses->currentRow() : -1;
    m_pCommands->setUpdatesEnabled(false);
    m_pCommands->clear();
    for (int i = 0; m_pGroup && i < m_pGroup->GetCount(); ++i) {
        CAcceleratorItem* item = m_pGroup->GetItem(i);
        if (!item || item->m_wContext != context)
            continue;
        auto* row = new QListWidgetItem(QString::fromStdString(item->m_strCaption), m_pCommands);
        // The row keeps the address of the group's own item, so it is good only as long as the
        // group keeps that item.
        row->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(item)));
    }
    m_pCommands->setUpdatesEnabled(true);
    if (m_pHotKeyNote)
        m_pHotKeyNote->setVisible(context == ACCEL_CONTEXT_HOTKEY && !CGlobalHotKeys::IsAvailable());
    // Clearing the list dropped the selection, so the key boxes are refreshed here; otherwise they
    // would still show a command of the former class.
    ShowSelectedKey();
}

CAcceleratorItem* CSetAcceleratorDlg::SelectedItem() const
{
    QListWidgetItem* row = m_pCommands ? m_pCommands->currentItem() : nullptr;
    return row ? static_cast<CAcceleratorItem*>(row->data(Qt::UserRole).value<void*>()) : nullptr;
}

void CSetAcceleratorDlg::ShowSelectedKey()
{
    const CAcceleratorItem* item = SelectedItem();
    m_pCurrentKey->SetStroke(item ? StrokeOfItem(item->m_wContext, item->m_wModifiers, item->m_wKey) : SKeyStroke{});
    // A keystroke typed for the former command must not be left to be assigned to the next one.
    m_pNewKey->Clear();
}

AccelAssignResult CSetAcceleratorDlg::OnAssign()
{
    CAcceleratorItem* item = SelectedItem();
    SAccelAssignHooks hooks;
    CWnd* window = m_pHotKeyWindow;
    hooks.haveMainWindow = window != nullptr;
    // With no hot key service the hook gives false, the same answer as a refused registration.
    hooks.registerHotKey = [window](uint16_t id, uint16_t modifiers, uint16_t key) {
        IHotKeyService* service = GetHotKeyService();
        return service && service->RegisterHotKey(window, id, modifiers, key);
    };
    hooks.unregisterHotKey = [window](uint16_t id) {
        if (IHotKeyService* service = GetHotKeyService())
            service->UnregisterHotKey(window, id);
    };
    hooks.applyTables = m_applyTables;
    const AccelAssignResult result =
        m_pGroup ? AssignAccelKey(*m_pGroup, item, m_pNewKey->Stroke(), hooks) : AccelAssignResult::NoItem;
    // Read back from the item whatever the result, so the box shows the key the item holds now and
    // not merely what was typed.
    if (item)
        m_pCurrentKey->SetStroke(StrokeOfItem(item->m_wContext, item->m_wModifiers, item->m_wKey));
    return result;
}
