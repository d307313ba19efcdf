#include "shell/accel/ui/AccelKeys.h"

#include <QShortcut>

#include "platform/gui/KeyMap.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"

namespace {

QKeySequence sequence(uint16_t key, bool shift, bool control, bool alt)
{
    bool keypad = false;
    const int qtKey = QtKeyFromVirtualKey(key, &keypad);
    if (!qtKey)
        return {};
    Qt::KeyboardModifiers mods;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (control)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    if (keypad)
        mods |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(qtKey)));
}

} // namespace

QKeySequence KeySequenceFromAccel(const ACCEL& entry)
{
    if (!(entry.fVirt & FVIRTKEY) || entry.key == 0)
        return {};
    return sequence(entry.key, entry.fVirt & FSHIFT, entry.fVirt & FCONTROL, entry.fVirt & FALT);
}

QKeySequence KeySequenceFromHotKey(uint16_t modifiers, uint16_t key)
{
    if (key == 0)
        return {};
    return sequence(key, modifiers & MOD_SHIFT, modifiers & MOD_CONTROL, modifiers & MOD_ALT);
}

CShortcutHotKeys::CShortcutHotKeys() = default;
CShortcutHotKeys::~CShortcutHotKeys() = default;

bool CShortcutHotKeys::RegisterHotKey(CWnd* window, int id, uint16_t modifiers, uint16_t key)
{
    if (!window || !window->GetWidget())
        return false;
    const QKeySequence keys = KeySequenceFromHotKey(modifiers, key);
    if (keys.isEmpty())
        return false;
    for (const auto& [owner, shortcut] : m_keys)
        if (shortcut->key() == keys)
            return false; // taken, as the desktop refuses a key twice
    auto shortcut = std::make_unique<QShortcut>(keys, window->GetWidget());
    shortcut->setContext(Qt::ApplicationShortcut);
    const CWndHandle handle = window->GetHandle();
    QObject::connect(shortcut.get(), &QShortcut::activated, [handle, id, modifiers, key] {
        handle.PostMessage(WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(modifiers, key));
    });
    m_keys[{window, id}] = std::move(shortcut);
    return true;
}

bool CShortcutHotKeys::UnregisterHotKey(CWnd* window, int id)
{
    return m_keys.erase({window, id}) == 1;
}
