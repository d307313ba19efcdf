#pragma once
// Binding the program's controls to the controls a dialog template made:
// a program button takes over the template's push button; a control class of
// its own (a picker, a period combo) takes the template control's place in
// the dialog's layout, with its id.

#include "platform/gui/Wnd.h"

class QWidget;

class CQVButton;

// FALSE when the dialog has no push button with that id.
BOOL BindDialogButton(CWnd& dialog, CQVButton& button, UINT id);
// Puts control (already created as a child of dialog) where the control with
// that id was and deletes the old one; the control takes the id. FALSE when
// the dialog has no such control.
BOOL ReplaceDialogControl(CWnd& dialog, UINT id, CWnd& control);
// Puts left (an icon, a label) on one row with right, at right's place.
void PlaceBeside(QWidget* left, QWidget* right);
