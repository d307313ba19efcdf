#pragma once
// Small pieces the securities' dialogs share: a list filling a dialog's
// custom area, the item data of its rows, and the wizard keys typed into a
// list or tree.

#include <QListWidget>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class QObject;

// A list without editing that fills the area (its only child); multi allows several selected rows.
QListWidget* MakeAreaList(QWidget* area, bool multi = false);
// A row with the text and the pointer as its data.
QListWidgetItem* AddListRow(QListWidget* list, const std::string& text, const void* data);
template <class T>
T* RowData(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<T*>(item->data(Qt::UserRole).value<qulonglong>()) : nullptr;
}
// The rows selected, in row order.
std::vector<QListWidgetItem*> SelectedRows(QListWidget* list);

// Calls onKey with a typed 0-9, a-z or A-Z character (and swallows it) on the watched widget.
void WatchWizardKeys(QObject* watched, std::function<void(char)> onKey);

// Moves the widgets out of the dialog's main layout into side-by-side
// columns (each column top to bottom) placed first in that layout.
void PlaceInColumns(QWidget* dialog, const std::vector<std::vector<QWidget*>>& columns);
