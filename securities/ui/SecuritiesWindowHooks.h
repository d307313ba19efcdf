#pragma once
// What the securities' windows ask of later parts of the program, which the
// program registers at start-up: the main window that takes the block
// manager commands, the main quote list that shows a block, and the keyboard
// wizard that picks a block or a security from a typed character. Nothing
// happens while a part is not registered.

#include <functional>

class CSecBlock;
class CSecurities;
class CWnd;

// The main window's command (23261, 23262): posted to the application's main window.
void PostToMainWindow(unsigned id);

using ShowBlockHandler = std::function<bool(CSecBlock* block)>;
void SetShowBlockHandler(ShowBlockHandler handler);
// False when no quote list took it.
bool ShowBlockInQuoteList(CSecBlock* block);

// The wizard opened with the typed character over owner; the chosen block or security, or none.
using BlockWizard = std::function<CSecBlock*(char typed, CWnd* owner)>;
using SecurityWizard = std::function<CSecurities*(char typed, CWnd* owner)>;
void SetKeyboardWizards(BlockWizard blocks, SecurityWizard securities);
CSecBlock* PickBlockByKeyboard(char typed, CWnd* owner);
CSecurities* PickSecurityByKeyboard(char typed, CWnd* owner);
// True for the characters that open the wizard: 0-9, a-z, A-Z.
bool IsWizardKey(unsigned ch);

// Every window refreshes (blocks or marks changed): the shared document's
// views, as the program registers it.
void SetAllViewsNotifier(std::function<void()> notify);
void NotifyAllSecuritiesViews();
