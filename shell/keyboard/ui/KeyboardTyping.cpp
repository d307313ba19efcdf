/*
 * Turns typing inside one widget area into characters for the keyboard opener, by filtering the
 * events of the whole application. eventFilter asks TakesInputOf about the receiver, splits the
 * typed or committed text into code points and passes them to m_opener. The opener's answer
 * decides whether the event stops here or goes on to its widget.
 */
#include "shell/keyboard/ui/KeyboardTyping.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool IsTextField(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w))
        return true;
    // The formula code editor (QScintilla), known by its class name: the
    // keyboard layer links no editor library.
    if (w->inherits("QsciScintillaBase"))
        return true;
    // A combo box that cannot be edited is no text field, so typing over it still reaches the
    // opener.
    auto* combo = qobject_cast<QComboBox*>(w);
    return combo && combo->isEditable();
}

} // namespace

CKeyboardTyping::CKeyboardTyping(QWidget* area, CKeyboardOpener::OpenFn open, void* context)
    : m_area(area), m_opener(nullptr, open, context)
{
    // Keys go to the focused window, wherever it lies in the area: only the
    // application sees them all first.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CKeyboardTyping::~CKeyboardTyping()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CKeyboardTyping::TakesInputOf(QObject* receiver) const
{
    auto* w = qobject_cast<QWidget*>(receiver);
    QWidget* area = m_area.data();
    // m_area is a QPointer: once the area is destroyed it reads null and events pass through
    // untouched.
    if (!w || !area || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (w != area && !area->isAncestorOf(w))
        return false;
    return !IsTextField(w);
}

bool CKeyboardTyping::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::InputMethod) || !TakesInputOf(watched))
        return false;
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is not in this mask, so capital letters are still taken.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // UCS-4 makes a character outside the basic plane one entry, not two surrogates. Arrow
        // keys carry no text, give an empty list and pass on.
        const QList<uint> chars = key->text().toUcs4();
        return chars.size() == 1 && m_opener.OnTypedChar(static_cast<char32_t>(chars[0]));
    }
    auto* input = static_cast<QInputMethodEvent*>(event);
    if (input->commitString().isEmpty() || !input->preeditString().isEmpty())
        return false;
    bool taken = false;
    // The call stands left of ||, so every character of the commit is delivered; the other way
    // round, the first one taken would cut off the rest.
    for (uint ch : input->commitString().toUcs4())
        taken = m_opener.OnTypedChar(static_cast<char32_t>(ch)) || taken;
    if (taken)
        event->accept();
    return taken;
}
