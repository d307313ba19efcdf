/*
 * Turns key presses into a keystroke and shows it as text. event() catches keys before Qt uses
 * them for focus or shortcuts and sends them to keyPressEvent, which builds an SKeyStroke and
 * passes it to SetStroke, where the stroke and the displayed text change together. A read-only box
 * leaves its keys to QLineEdit.
 */
#include "shell/settings/ui/HotKeyEdit.h"

#include <QKeyEvent>

#include "platform/gui/KeyMap.h"
#include "shell/accel/AcceleratorItem.h"
#include "shell/accel/ui/AccelKeys.h"

CHotKeyEdit::CHotKeyEdit(bool readOnly, QWidget* parent) : QLineEdit(parent), m_bReadOnly(readOnly)
{
    setReadOnly(true); // typed keys become a keystroke, never text
    SetStroke({});
}

void CHotKeyEdit::SetStroke(const SKeyStroke& stroke)
{
    m_stroke = stroke;
    const uint16_t mods = static_cast<uint16_t>((stroke.alt ? MOD_ALT : 0) | (stroke.control ? MOD_CONTROL : 0) |
                                                (stroke.shift ? MOD_SHIFT : 0));
    QString text = stroke.key ? KeySequenceFromHotKey(mods, stroke.key).toString(QKeySequence::NativeText) : QString();
    // Without a key the held modifiers are shown with a trailing plus, as in "Ctrl+Shift+", and 无
    // stands for nothing held.
    if (!stroke.key) {
        QStringList held;
        if (stroke.control)
            held << QStringLiteral("Ctrl");
        if (stroke.shift)
            held << QStringLiteral("Shift");
        if (stroke.alt)
            held << QStringLiteral("Alt");
        text = held.isEmpty() ? QStringLiteral("无") : held.join('+') + '+';
    }
    setText(text);
}

bool CHotKeyEdit::event(QEvent* e)
{
    // Tab and the shortcuts of the program are keys to take here, not to act on.
    if (!m_bReadOnly && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
        // An accepted override makes Qt deliver the key as a KeyPress instead of firing the
        // shortcut. Calling keyPressEvent directly then keeps Tab from moving the focus.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QLineEdit::event(e);
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* e)
{
    if (m_bReadOnly) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    SKeyStroke stroke;
    const Qt::KeyboardModifiers mods = e->modifiers();
    stroke.shift = mods & Qt::ShiftModifier;
    stroke.control = mods & Qt::ControlModifier;
    stroke.alt = mods & Qt::AltModifier;
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta: break; // only modifiers so far
    default: stroke.key = static_cast<uint16_t>(VirtualKeyFromQt(e->key(), mods)); break;
    }
    SetStroke(stroke);
    e->accept();
}

SKeyStroke StrokeOfItem(uint16_t context, uint16_t flags, uint16_t key)
{
    SKeyStroke stroke;
    stroke.key = key;
    // The two flag families use different bits: in Win32 FCONTROL is 8 while MOD_CONTROL is 2, so
    // the context must choose the family before a bit is read.
    if (context == ACCEL_CONTEXT_HOTKEY) {
        stroke.alt = flags & MOD_ALT;
        stroke.control = flags & MOD_CONTROL;
        stroke.shift = flags & MOD_SHIFT;
    } else {
        stroke.alt = flags & FALT;
        stroke.control = flags & FCONTROL;
        stroke.shift = flags & FSHIFT;
    }
    return stroke;
}
