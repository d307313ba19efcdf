#pragma once
// The one place a window or dialog that is not painted by the scheme's own
// painters (forms, lists, text panes) takes the current colour scheme: a
// palette made from the scheme's colours, given again to every such window
// still open when the user changes the scheme.

#include <QPalette>

class QWidget;

// The current scheme as a palette: the chart background and text for the
// window, the list background and text for edit fields and lists (a step
// lighter or darker where the list background is the window's), the tab
// colours for buttons, the highlight background for selections; disabled
// and placeholder texts halfway to their background.
QPalette SchemeDialogPalette();

// Gives the widget and its children the scheme's palette now and after
// every change of the scheme, until the widget goes.
void ApplySchemeToDialog(QWidget* widget);

// Gives every widget ApplySchemeToDialog was called for the palette of the
// scheme as it is now (the scheme's drawing objects call it after a change).
void ReapplySchemeToDialogs();
