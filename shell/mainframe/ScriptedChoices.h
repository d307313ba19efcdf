#pragma once
// A scripted user's choices from the main window's menu bar and tool bars,
// made as a user makes them: a click on the bar's title, then a click on each
// entry down to the command ("系统>退出"), or a click on a tool bar's button.
// Texts are compared as a user reads them: the mnemonics "(&X)" and "&", and
// what follows a tab, are left out.

#include <string>

class QWidget;

// False, with what was missing in `missing`, when a title or an entry of the
// path is not there or is disabled. The last click comes from the event loop
// just after this returns: the command it chooses may open a modal dialog.
bool ChooseFromMenuBar(QWidget* top, const std::string& path, std::string& missing);

// A click on the button of that text on a shown tool bar of the main window;
// false when there is none or it is disabled. Clicked from the event loop
// just after this returns, as above.
bool ClickToolBarButton(QWidget* top, const std::string& text);

// A click on the dialog's push button of that text; false when it has none
// shown and enabled. Clicked from the event loop just after this returns.
bool ClickDialogButton(QWidget* dialog, const std::string& text);
