#pragma once
// The end of every in-place editor of the grid: the owner (the grid) hears
// WM_NOTIFY LVN_ENDLABELEDITA with a GridDispInfo holding the row, the column,
// the text and, in lParam, the key that ended the edit; then the editor closes
// (and so deletes itself). ending guards against the notification moving the
// focus and so ending the edit again.

#include <string>

#include "platform/gui/Wnd.h"

// The paging and arrow keys that leave an editor for the next cell (Home and End move in it).
bool IsEditorExitArrowKey(UINT vk);

void FinishInPlaceEdit(CWnd* editor, bool& ending, int row, int col, const std::string& text, UINT lastKey);
