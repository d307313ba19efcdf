#pragma once
// The report-style lists of the layout dialogs: a list filling a dialog's
// custom area, with full-row selection, grid lines and the given columns,
// and the row a user has selected.

#include <QStringList>

class QTreeWidget;
class QWidget;

QTreeWidget* MakeLayoutList(QWidget* area, const QStringList& columns);
// The selected row; -1 when none is selected.
int SelectedLayoutRow(const QTreeWidget* list);
