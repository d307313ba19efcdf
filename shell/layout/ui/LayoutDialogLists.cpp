/*
 * Builds and rearranges controls that the layout dialogs share: a grid-style list, buttons beside
 * a custom area, a unit label next to its edit, and the check of a typed page name. The two
 * placing functions run after the dialog has built its controls, because they find widgets by id
 * and move them out of the layouts that already hold them. When the layout isn't of the expected
 * shape they leave without moving anything.
 */
#include "shell/layout/ui/LayoutDialogLists.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Wnd.h"
#include "shell/layout/LayoutNames.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

// The area must have no layout yet, as a Qt widget takes only one. The list is a child of the
// area, which deletes it, so callers keep a plain pointer.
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
    // Grid lines between the cells; the selected row stays readable.
    list->setStyleSheet("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
                        "QTreeView::item:selected { background: #0a64a4; color: white; }");
    layout->addWidget(list);
    return list;
}

int SelectedLayoutRow(const QTreeWidget* list)
{
    if (!list)
        return -1;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // MakeLayoutList allows a single selection, so the first selected item is the only one.
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

namespace {

// The layout that holds the widget, searched from the top layout down.
QLayout* HolderOf(QLayout* layout, QWidget* w)
{
    // Items that hold a widget or a spacer have no inner layout, so the recursion ends here for
    // them.
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return layout;
        if (QLayout* inner = HolderOf(item->layout(), w))
            return inner;
    }
    return nullptr;
}

} // namespace

void PlaceButtonsBeside(CWnd& dialog, UINT areaId, const std::vector<UINT>& buttonIds)
{
    QWidget* body = dialog.GetWidget();
    auto* main = body ? qobject_cast<QBoxLayout*>(body->layout()) : nullptr;
    QWidget* area = dialog.GetDlgItemWidget(areaId);
    // The area must sit directly in the main box, because its index there is reused below. After
    // one call it sits in the inner row, so a second call changes nothing.
    if (!main || !area || HolderOf(main, area) != main)
        return;
    // The index has to be read before the area is removed; an area at index 2 is replaced by the
    // new row at index 2.
    const int at = main->indexOf(area);
    main->removeWidget(area);
    auto* row = new QHBoxLayout;
    row->addWidget(area, 1);
    auto* column = new QVBoxLayout;
    for (UINT id : buttonIds)
        if (QWidget* button = dialog.GetDlgItemWidget(id)) {
            if (QLayout* holder = HolderOf(main, button))
                holder->removeWidget(button);
            column->addWidget(button);
        }
    column->addStretch(1);
    row->addLayout(column);
    main->insertLayout(at, row, 1);
}

void PlaceUnitAfter(CWnd& dialog, UINT editId, UINT unitId)
{
    QWidget* body = dialog.GetWidget();
    QWidget* edit = dialog.GetDlgItemWidget(editId);
    QWidget* unit = dialog.GetDlgItemWidget(unitId);
    auto* form = qobject_cast<QFormLayout*>(HolderOf(body ? body->layout() : nullptr, edit));
    auto* unitForm = qobject_cast<QFormLayout*>(HolderOf(body ? body->layout() : nullptr, unit));
    if (!form || !unitForm)
        return;
    int unitRow = -1;
    QFormLayout::ItemRole role;
    // The unit's row goes first because taking a row moves the later ones up: with the unit in row
    // 1 and the edit in row 2, the edit is in row 1 afterwards.
    unitForm->getWidgetPosition(unit, &unitRow, &role);
    if (unitRow >= 0) {
        // The row's layout items are ours once taken; the unit goes beside the edit.
        const QFormLayout::TakeRowResult unitTaken = unitForm->takeRow(unitRow);
        delete unitTaken.labelItem;
        delete unitTaken.fieldItem;
    }
    int row = -1;
    form->getWidgetPosition(edit, &row, &role);
    if (row < 0)
        return;
    QFormLayout::TakeRowResult taken = form->takeRow(row);
    auto* pair = new QHBoxLayout;
    pair->addWidget(edit, 1);
    pair->addWidget(unit);
    // The label item is still read here, so the taken items are deleted only afterwards. Deleting
    // them frees the layout wrappers and not the widgets.
    form->insertRow(row, taken.labelItem ? taken.labelItem->widget() : nullptr, pair);
    delete taken.labelItem;
    delete taken.fieldItem;
}

bool AcceptPageName(const std::string& name, const std::string& whenEmpty)
{
    // The empty name is tested first so that the caller's own wording appears instead of the
    // general message about invalid names.
    if (name.empty()) {
        QVMessageBox(whenEmpty, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!IsValidPageName(name)) {
        QVMessageBox(kInvalidLayoutNameText, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}
