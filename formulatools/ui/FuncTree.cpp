/*
 * Shows a fixed table of commands as items under one root and sends the selected one as WM_COMMAND
 * to the window it belongs to. Setup links each item to its table entry through the item data;
 * EntryOf reads that link back for running, for the context menu and for the selection level.
 * Double click and menu both end in RunSelected.
 */
#include "formulatools/ui/FuncTree.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "formulatools/ui/FormulaToolServices.h"

#include <QTreeWidget>

// Items point straight into this table, so it has to outlive the tree. Its order is the display
// order.
const SFuncTreeEntry g_FuncTreeEntries[kFuncTreeEntries] = {
    {53, "系统选项", 0, 32854}, {53, "数据管理", 0, 23010}, {53, "公式管理", 0, 32896},
    {53, "预警系统", 0, 32881}, {53, "系统指示", 2, 32886}, {53, "删除指示", 2, 23227},
    {53, "条件选股", 0, 32830}, {53, "系统测试", 0, 32899}, {53, "综合排名", 0, 23021},
};

QWidget* CFuncTree::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    QWidget* w = CBaseTreeCtrl::CreateWidget(parent, flags);
    auto* tree = qobject_cast<QTreeWidget*>(w);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, tree, [this, tree](const QPoint& p) {
        OnContextMenu(this, FromQPoint(tree->viewport()->mapToGlobal(p)));
    });
    // The entry runs; the tree's own double click (expanding the root) follows.
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this](QTreeWidgetItem*, int) { RunSelected(); });
    return w;
}

void CFuncTree::Setup(COLORREF background, COLORREF entry, COLORREF root)
{
    m_crEntry = entry;
    m_crRoot = root;
    SetBackgroundColor(background);
    // Clearing first lets Setup be called again, for instance with other colours.
    DeleteAllItems();
    HTREEITEM top = InsertItem("系统工具", 30, 30, TVI_ROOT);
    top->setForeground(0, ToQColor(root));
    for (const SFuncTreeEntry& e : g_FuncTreeEntries) {
        HTREEITEM item = InsertItem(e.text, static_cast<int>(e.image), static_cast<int>(e.image), top);
        item->setForeground(0, ToQColor(entry));
        // The loop variable must stay a reference: the address of a copy would dangle after the
        // loop.
        SetItemData(item, reinterpret_cast<std::uintptr_t>(&e));
    }
    top->setExpanded(true);
}

const SFuncTreeEntry* CFuncTree::EntryOf(HTREEITEM item) const
{
    return item ? reinterpret_cast<const SFuncTreeEntry*>(GetItemData(item)) : nullptr;
}

void CFuncTree::OnSelChanged(HTREEITEM item)
{
    m_hSelected = item;
    // The root was given no entry, which is how it is told apart from the others.
    m_nSelLevel = !item ? 0 : (EntryOf(item) ? 1 : 2);
}

void CFuncTree::RunSelected()
{
    const SFuncTreeEntry* e = EntryOf(GetSelectedItem());
    if (!e)
        return;
    CWnd* main = AfxGetMainWnd();
    if (e->target == 0) {
        if (main)
            main->SendMessage(WM_COMMAND, e->command, 0);
        return;
    }
    // A target of 2 selects the view to ask for; when there is none, the command is dropped.
    if (CWnd* view = ActiveViewOfKind(e->target))
        view->SendMessage(WM_COMMAND, e->command, 0);
}

bool CFuncTree::BuildContextMenu(CMenu& menu)
{
    const SFuncTreeEntry* e = EntryOf(GetSelectedItem());
    if (!e)
        return false;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kRunCommand, Format("执行命令:%s", e->text));
    return true;
}

void CFuncTree::OnContextMenu(CWnd*, CPoint screenPoint)
{
    CMenu menu;
    if (!BuildContextMenu(menu))
        return;
    // TPM_RETURNCMD hands back the chosen id instead of sending a command, and a dismissed menu
    // gives 0, so nothing runs.
    if (menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, screenPoint.x, screenPoint.y, this) == kRunCommand)
        RunSelected();
}
