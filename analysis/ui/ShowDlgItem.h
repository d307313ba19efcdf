#pragma once

#include "platform/gui/Wnd.h"

// Shows or hides a dialog's control, when the dialog has it.
inline void ShowDlgItem(CWnd& dialog, UINT id, bool on)
{
    if (CWnd* w = dialog.GetDlgItem(id))
        w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}
