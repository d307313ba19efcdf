#include "shell/layout/ui/LayoutDialogLists.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

QTreeWidget* MakeLayoutList(QWidget* area, const QStringList& columns)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QTreeWidget(area);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    list->setStyleSheet("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }");
    layout->addWidget(list);
    return list;
}

int SelectedLayoutRow(const QTreeWidget* list)
{
    if (!list)
        return -1;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}
