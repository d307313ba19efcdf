#pragma once
// Typing a code or pinyin initials anywhere in the main frame opens the
// keyboard wizard over the active window, and the choice is carried out for
// that window: its chart or quote list when it is one, otherwise by the frame
// (a security is shown in a chart). Keys and input-method commits are taken
// before the window under the focus sees them, except in text fields and
// while a modal window or a menu is up.

#include "shell/keyboard/ui/KeyboardWizard.h"

#include <QObject>

#include <string>

class CLogicChildWindow;
class CMainFrame;
class IKeyboardFrame;
struct SKeyboardItem;

class CFrameKeyboard : public QObject {
public:
    CFrameKeyboard(CMainFrame& frame, IKeyboardFrame& keyboardFrame);
    ~CFrameKeyboard() override;

    // Opens the wizard with the text over the active window and carries the choice out.
    void OpenWizard(const std::string& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakesInputOf(QObject* receiver) const;
    void CarryOut(const SKeyboardItem& item, CLogicChildWindow* asked);
    static void Open(void* self, const std::string& text);

    CMainFrame& m_frame;
    IKeyboardFrame& m_keyboardFrame;
    CKeyboardOpener m_opener;
};
