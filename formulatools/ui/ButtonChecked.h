#pragma once

#include "platform/gui/Wnd.h"

#include <QAbstractButton>

// True when the dialog's button of that id is checked (false without one).
inline bool IsChecked(const CWnd& dlg, UINT id)
{
    auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id));
    return b && b->isChecked();
}
