#pragma once
// Watches the typing in a window and every window inside it: letters,
// digits and input-method commits open the keyboard wizard (through a
// CKeyboardOpener, so that one commit opens one wizard) before the window
// under the focus sees them. Text fields keep their keys, and nothing is
// taken while a modal window or a menu is up or Ctrl, Alt or Meta is held.

#include "shell/keyboard/ui/KeyboardWizard.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class CKeyboardTyping : public QObject {
public:
    CKeyboardTyping(QWidget* area, CKeyboardOpener::OpenFn open, void* context);
    ~CKeyboardTyping() override;
    CKeyboardTyping(const CKeyboardTyping&) = delete;
    CKeyboardTyping& operator=(const CKeyboardTyping&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakesInputOf(QObject* receiver) const;

    QPointer<QWidget> m_area;
    CKeyboardOpener m_opener;
};
