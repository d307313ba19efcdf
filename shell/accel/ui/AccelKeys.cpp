/*
 * Translates accelerator entries and hot keys into Qt key sequences, matches key messages against
 * an accelerator table, and registers hot keys. Both translations end in one helper, since they
 * differ only in their flag values. Registration tries a desktop-wide key first and falls back to
 * a Qt shortcut; either way the press ends as a posted WM_HOTKEY. An id of a window sits in at
 * most one of the two maps, because registering first removes its earlier key.
 */
#include "shell/accel/ui/AccelKeys.h"

#include <QShortcut>

#include "platform/gui/GuiApp.h"
#include "platform/gui/KeyMap.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"

namespace {

QKeySequence sequence(uint16_t key, bool shift, bool control, bool alt)
{
    bool keypad = false;
    // Qt tells keypad keys apart by a modifier and not by the key code, so the lookup reports that
    // separately; without it a keypad key would be taken for its main-block twin.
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
    // Only virtual-key entries are translated; character entries and empty ones give an empty
    // sequence.
    if (!(entry.fVirt & FVIRTKEY) || entry.key == 0)
        return {};
    return sequence(entry.key, entry.fVirt & FSHIFT, entry.fVirt & FCONTROL, entry.fVirt & FALT);
}

// MOD_* values differ from the accelerator flags: 1 is Alt here but FVIRTKEY there. Modifiers 3
// with key 88 mean Ctrl+Alt+X.
QKeySequence KeySequenceFromHotKey(uint16_t modifiers, uint16_t key)
{
    if (key == 0)
        return {};
    return sequence(key, modifiers & MOD_SHIFT, modifiers & MOD_CONTROL, modifiers & MOD_ALT);
}

// The result points into the table, so it is valid only while the table is unchanged.
const ACCEL* FindAccelerator(const std::vector<ACCEL>& table, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return nullptr;
    // Starts with FVIRTKEY, so an entry lacking that flag can never match.
    uint8_t held = FVIRTKEY;
    if (GetKeyState(VK_SHIFT) < 0)
        held |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        held |= FCONTROL;
    // A system key holds Alt only with the Alt bit: F10 alone is one too.
    if (GetKeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & KF_ALTDOWN_BIT)))
        held |= FALT;
    constexpr uint8_t kKeyAndModifiers = FVIRTKEY | FSHIFT | FCONTROL | FALT;
    // The modifiers must match exactly. Ctrl+3 is stored as 9 with key 51; with Shift also down,
    // held is 13 and the entry is passed over.
    for (const ACCEL& entry : table)
        if (entry.key == msg.wParam && (entry.fVirt & kKeyAndModifiers) == held)
            return &entry;
    return nullptr;
}

CShortcutHotKeys::CShortcutHotKeys() = default;

CShortcutHotKeys::~CShortcutHotKeys()
{
    for (auto& [owner, shortcut] : m_keys)
        delete shortcut.data();
}

bool CShortcutHotKeys::RegisterHotKey(CWnd* window, int id, uint16_t modifiers, uint16_t key)
{
    if (!window || !window->GetWidget())
        return false;
    const QKeySequence keys = KeySequenceFromHotKey(modifiers, key);
    if (keys.isEmpty())
        return false;
    // The same window and id may ask for their own key again; only another owner's live shortcut
    // blocks it.
    for (const auto& [owner, shortcut] : m_keys)
        if (shortcut && shortcut->key() == keys && owner != std::make_pair(window, id))
            return false; // taken, as the desktop refuses a key twice
    for (const auto& [owner, desktop] : m_desktopIds)
        if (desktop.modifiers == modifiers && desktop.key == key && owner != std::make_pair(window, id))
            return false;
    // Comes after the checks, so a request refused by them leaves the earlier key working.
    UnregisterHotKey(window, id); // the id's earlier key goes: one key per id
    const CWndHandle target = window->GetHandle();
    if (m_bUseDesktopKeys && CGlobalHotKeys::IsAvailable()) {
        const int desktopId = m_nNextDesktopId++;
        // The callback holds the window's handle and not its pointer. The message carries the
        // modifiers in the low word and the key in the high word: 3 and 88 give 0x00580003.
        if (m_desktop.Register(desktopId, modifiers, key, [target, id, modifiers, key] {
                target.PostMessage(WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(modifiers, key));
            })) {
            m_desktopIds[{window, id}] = {desktopId, modifiers, key};
            return true;
        }
        // Refused by the desktop (another program holds it): the program-wide form follows.
    }
    auto* shortcut = new QShortcut(keys, window->GetWidget());
    shortcut->setContext(Qt::ApplicationShortcut);
    const CWndHandle handle = window->GetHandle();
    QObject::connect(shortcut, &QShortcut::activated, [handle, id, modifiers, key] {
        handle.PostMessage(WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(modifiers, key));
    });
    m_keys[{window, id}] = shortcut;
    return true;
}

bool CShortcutHotKeys::IsDesktopWide() const
{
    // One key that fell back to a shortcut is enough to make this false.
    return !m_desktopIds.empty() && m_keys.empty();
}

bool CShortcutHotKeys::UnregisterHotKey(CWnd* window, int id)
{
    if (auto d = m_desktopIds.find({window, id}); d != m_desktopIds.end()) {
        m_desktop.Unregister(d->second.desktopId);
        m_desktopIds.erase(d);
        return true;
    }
    auto it = m_keys.find({window, id});
    if (it == m_keys.end())
        return false;
    // The shortcut may already have gone with its widget; the entry is then still removed, but the
    // result is false.
    const bool alive = !it->second.isNull();
    delete it->second.data();
    m_keys.erase(it);
    return alive;
}
