/*
 * Reads a whole number from a dialog field and accepts it only within an inclusive range,
 * otherwise warns and returns the focus to the field.
 */
#include "shell/ui/DialogRanges.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"

#include <QWidget>

bool ReadIntegerInRange(CWnd& dialog, UINT id, int low, int high, int& value)
{
    bool ok = false;
    const int typed = ToQString(dialog.GetDlgItemText(id)).trimmed().toInt(&ok);
    // Empty text, "12.5" or a number too big for int clears ok. On refusal value keeps what the
    // caller had in it.
    if (ok && typed >= low && typed <= high) {
        value = typed;
        return true;
    }
    QVMessageBox(Format("请输入%d到%d之间的整数", low, high), MB_OK | MB_ICONWARNING);
    if (QWidget* field = dialog.GetDlgItemWidget(id))
        field->setFocus();
    return false;
}
