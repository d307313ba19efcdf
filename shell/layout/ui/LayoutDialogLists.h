#pragma once
// The report-style lists of the layout dialogs: a list filling a dialog's
// custom area, with full-row selection, grid lines and the given columns,
// and the row a user has selected.

#include "platform/core/WinTypes.h"

#include <QStringList>

#include <string>
#include <vector>

class CWnd;
class QTreeWidget;
class QWidget;

QTreeWidget* MakeLayoutList(QWidget* area, const QStringList& columns);
// The string of a list's name column ("名称").
inline constexpr UINT IDS_NAME = 62562;
// The selected row; -1 when none is selected.
int SelectedLayoutRow(const QTreeWidget* list);

// A typed page name (trimmed) that can become the page's file name; false,
// the user told why (whenEmpty for no name at all), otherwise.
bool AcceptPageName(const std::string& name, const std::string& whenEmpty);

// The dialog's buttons of the ids, in that order, in a column right of its
// custom area instead of the row along its bottom.
void PlaceButtonsBeside(CWnd& dialog, UINT areaId, const std::vector<UINT>& buttonIds);
// The label of the id (a unit such as "秒") right after the edit of the id, on its row.
void PlaceUnitAfter(CWnd& dialog, UINT editId, UINT unitId);
