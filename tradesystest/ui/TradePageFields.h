#pragma once
// Reading and showing the numbers, combos and enabling of the wizard's
// pages. A reading out of its range tells the user the range and fails, so
// the page keeps the user where the wrong value is.

#include "platform/gui/Wnd.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tradepage {

// Tells the user string message of the string table; false, for the page's
// check to return.
bool Refuse(unsigned message);
bool ReadInt(CWnd& page, UINT id, int low, int high, int& value);
bool ReadFloat(CWnd& page, UINT id, double low, double high, float& value);
void ShowFloat(CWnd& page, UINT id, double value);
void FillCombo(CWnd& page, UINT id, const std::vector<std::string>& items);
// The strings first .. first + count - 1 of the string table.
std::vector<std::string> ResStrings(unsigned first, int count);
int ComboIndex(const CWnd& page, UINT id);
void SetComboIndex(CWnd& page, UINT id, int index);
void Enable(CWnd& page, std::initializer_list<UINT> ids, bool enable);
void Show(CWnd& page, std::initializer_list<UINT> ids, bool show);
bool Checked(const CWnd& page, UINT id);
void Check(CWnd& page, UINT id, bool on);
// The control's area filled with child, edge to edge; the area.
QWidget* FillArea(CWnd& page, UINT id, QWidget* child);
// The page's group boxes in a grid of that many columns, in template order,
// with the page's buttons under them.
void ArrangeGroupsInColumns(CWnd& page, int columns);

} // namespace tradepage
