/*
 * Lets the user pick commands from a tree into a short list of tools, and edit, remove and reorder
 * them. All changes go to m_working, a copy taken in OnInitDialog, and OnOK alone copies it back,
 * so Cancel needs no undoing. Each handler changes m_working first and then rebuilds the list with
 * FillList, which keeps row numbers equal to positions in m_working. Adding and removing also
 * refill the command tree.
 */
#include "shell/settings/ui/SetAccelToolsDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/core/MessageBox.h"
#include "platform/gui/ImageList.h"
#include "platform/text/Format.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/ui/AddAccelToolDlg.h"
#include "shell/accel/ui/SharedImages.h"
#include "shell/commands/CommandTreeItems.h"
#include "shell/commands/ui/ListCommondTree.h"
#include "shell/settings/ui/CustomArea.h"

namespace {

constexpr int kToolImage = 53;

void RegisterSetAccelToolsDlgTemplate()
{
    // The static makes the registration run once, however many dialogs are created.
    static const bool done = [] {
        using D = CSetAccelToolsDlg;
        RegisterDialogTemplate({D::IDD, "快速工具栏设置", 320, 220,
                                {{DlgCtl::Custom, D::IDC_TREE, "功能树"},
                                 {DlgCtl::Custom, D::IDC_TOOLS, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "→"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "← "},
                                 {DlgCtl::Button, D::IDC_EDIT, "修改"},
                                 {DlgCtl::Button, D::IDC_UP, "↑"},
                                 {DlgCtl::Button, D::IDC_DOWN, "↓"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

CSetAccelToolsDlg::CSetAccelToolsDlg(CWnd* parent, CAccelToolGroup* tools, CAccelGroup* accelerators)
    : CQVBaseDialog(IDD, parent), m_pTools(tools), m_pAccelerators(accelerators)
{
    RegisterSetAccelToolsDlgTemplate();
    // OnAdd and OnEdit both go through this function; false tells them to drop the item they
    // passed in.
    m_editTool = [this](CAccelToolItem& item) {
        CAddAccelToolDLg dialog(this);
        dialog.ExchangeItem(&item, FALSE);
        return dialog.DoModal() == IDOK;
    };
}

void CSetAccelToolsDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    m_pTree = FillCustomArea(GetDlgItemWidget(IDC_TREE), new CListCommondTree);
    m_pList = FillCustomArea(GetDlgItemWidget(IDC_TOOLS), new QTreeWidget);
    m_pList->setRootIsDecorated(false);
    m_pList->setColumnCount(1);
    m_pList->setHeaderLabels({QStringLiteral("名称")});
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    QObject::connect(m_pTree, &QTreeWidget::itemDoubleClicked, m_pTree, [this] { OnAdd(); });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this] { OnEdit(); });

    // Tree, the buttons between, the tools; OK and Cancel below.
    delete body->layout();
    // A widget holds one layout at a time, so the old one had to be deleted before this grid could
    // be installed. Deleting a layout leaves its widgets alive.
    auto* grid = new QGridLayout(body);
    grid->addWidget(GetDlgItemWidget(IDC_TREE), 0, 0, 7, 1);
    // The buttons take rows 1 to 5 beside the tree, which spans rows 0 to 6. Row 6 gets the
    // stretch, so spare height gathers below the buttons instead of between them.
    const UINT middle[] = {IDC_ADD, IDC_REMOVE, IDC_EDIT, IDC_UP, IDC_DOWN};
    for (int i = 0; i < 5; ++i)
        grid->addWidget(GetDlgItemWidget(middle[i]), i + 1, 1);
    auto* box = new QGroupBox(QStringLiteral("最多20项快捷工具"), body);
    (new QVBoxLayout(box))->addWidget(GetDlgItemWidget(IDC_TOOLS));
    grid->addWidget(box, 0, 2, 7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(GetDlgItemWidget(IDOK));
    buttons->addWidget(GetDlgItemWidget(IDCANCEL));
    grid->addLayout(buttons, 7, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
}

BOOL CSetAccelToolsDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // A group not given to the constructor is replaced by the program's own. If there is none
    // either, the dialog starts with an empty list.
    if (!m_pTools)
        m_pTools = GetAccelToolGroup();
    if (!m_pAccelerators)
        m_pAccelerators = GetAccelGroup();
    if (m_pTools)
        m_working.CopyFrom(*m_pTools);
    m_pList->setColumnWidth(0, std::max(40, m_pList->viewport()->width() - 30));
    m_pTree->FillCommands(&m_working);
    FillList(-1);
    return TRUE;
}

BOOL CSetAccelToolsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Clicks on other buttons, OK and Cancel among them, go on to the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_ADD: OnAdd(); return TRUE;
        case IDC_REMOVE: OnRemove(); return TRUE;
        case IDC_EDIT: OnEdit(); return TRUE;
        case IDC_UP: OnMove(true); return TRUE;
        case IDC_DOWN: OnMove(false); return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

// Gives -1 when no row is current or the list is not built yet.
int CSetAccelToolsDlg::SelectedRow() const
{
    QTreeWidgetItem* row = m_pList ? m_pList->currentItem() : nullptr;
    return row ? m_pList->indexOfTopLevelItem(row) : -1;
}

void CSetAccelToolsDlg::FillList(int select)
{
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    QIcon icon;
    // Image 53 exists only in a list of at least 54; otherwise the rows get an empty icon.
    if (const CImageList* images = GetSharedImageList(); images && images->GetImageCount() > kToolImage)
        icon = QIcon(QPixmap::fromImage(images->GetImage(kToolImage)));
    for (int i = 0; i < m_working.GetCount(); ++i) {
        const CAccelToolItem* tool = m_working.GetItem(i);
        auto* row = new QTreeWidgetItem(m_pList, QStringList(QString::fromStdString(tool ? tool->m_strCaption : "")));
        row->setIcon(0, icon);
    }
    // A select of -1, or one past the end, leaves no row selected.
    if (select >= 0 && select < m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(select));
    m_pList->setUpdatesEnabled(true);
}

void CSetAccelToolsDlg::OnAdd()
{
    if (m_working.GetCount() >= kMaxTools) {
        QVMessageBox(Format("可最多设置%d项快捷工具项", kMaxTools), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QTreeWidgetItem* node = m_pTree->currentItem();
    const SCommandTreeItem* record = CListCommondTree::RecordOf(node);
    if (!record)
        return;
    // Refuses group nodes: those with children, and top-level records without a short name, which
    // count as groups even when they have no children.
    if (node->childCount() > 0 || (record->parent == 0 && record->shortName[0] == '\0')) {
        QVMessageBox("请选子节点的项", MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto tool = std::make_unique<CAccelToolItem>();
    SQuickCommandEntry entry;
    // The values are taken from the record here, before FillCommands further down rebuilds the
    // tree it was found through.
    entry.command = record->command;
    entry.chartMode = record->availability;
    entry.routeToFrame = record->receiver;
    entry.caption = record->caption;
    entry.shortName = record->shortName;
    tool->SetFromCommand(&entry);
    if (!m_editTool || !m_editTool(*tool))
        return;
    // release() hands the tool over to the list. Until then the unique_ptr owns it, so a cancelled
    // edit frees it.
    m_working.AddItem(tool.release());
    m_pTree->FillCommands(&m_working);
    FillList(m_working.GetCount() - 1);
}

void CSetAccelToolsDlg::OnRemove()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_working.DeleteAt(row);
    m_pTree->FillCommands(&m_working);
    // Selects the row that moved up, or the new last one: after removing row 2 of three, 2 remain
    // and min(2, 1) selects row 1. An emptied list gives -1, which selects nothing.
    FillList(std::min(row, m_working.GetCount() - 1));
}

void CSetAccelToolsDlg::OnEdit()
{
    const int row = SelectedRow();
    CAccelToolItem* tool = m_working.GetItem(row);
    if (!tool)
        return;
    // The editing works on a copy, so cancelling it leaves the tool in the list as it was.
    CAccelToolItem copy;
    copy.CopyFrom(*tool);
    if (!m_editTool || !m_editTool(copy))
        return;
    tool->CopyFrom(copy);
    FillList(row);
}

void CSetAccelToolsDlg::OnMove(bool up)
{
    const int row = SelectedRow();
    const int to = up ? row - 1 : row + 1;
    // The first row cannot go up nor the last one down.
    if (m_working.GetCount() < 2 || row < 0 || to < 0 || to >= m_working.GetCount())
        return;
    CQVObject* tool = m_working.GetAt(row);
    // RemoveAt must only unlink the tool, because the same pointer goes back in. The target needs
    // no correction after the removal: moving B down in A, B, C leaves A, C, and inserting at 2
    // gives A, C, B.
    m_working.RemoveAt(row);
    m_working.InsertAt(to, tool);
    FillList(to);
}

void CSetAccelToolsDlg::OnOK()
{
    // Without a tool group nothing is copied or saved. Without an accelerator group the tools are
    // changed in memory, but no save is started here.
    if (m_pTools) {
        m_pTools->CopyFrom(m_working);
        if (m_pAccelerators) {
            m_pAccelerators->SetModified();
            m_pAccelerators->Save();
        }
    }
    CQVBaseDialog::OnOK();
}
