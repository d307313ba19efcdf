#pragma once
// Typing a code or pinyin initials anywhere in the main frame opens the
// keyboard wizard over the active window, and the choice is carried out for
// that window: its chart or quote list when it is one, otherwise by the frame
// (a security is shown in a chart).

#include "shell/keyboard/ui/KeyboardTyping.h"

#include <string>

class CLogicChildWindow;
class CMainFrame;
class IKeyboardFrame;
struct SKeyboardItem;

class CFrameKeyboard {
public:
    CFrameKeyboard(CMainFrame& frame, IKeyboardFrame& keyboardFrame);

    // Opens the wizard with the text over the active window and carries the choice out.
    void OpenWizard(const std::string& text);

private:
    void CarryOut(const SKeyboardItem& item, CLogicChildWindow* asked);
    static void Open(void* self, const std::string& text);

    CMainFrame& m_frame;
    IKeyboardFrame& m_keyboardFrame;
    CKeyboardTyping m_typing;
};
