/*
 * Turns virtual-key registrations into X11 key grabs and runs a callback when a grabbed key is
 * pressed. Register translates the key to a keysym and then to a keycode, grabs it on the root
 * window and stores keycode, mask and callback under the id in m_keys. The first key granted also
 * installs the event filter, which looks up each key press in that map. Unregister gives the grabs
 * back and drops the entry, and the destructor does so for all ids, so grabs and map stay in step.
 */
#include "platform/gui/GlobalHotKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>

namespace {

constexpr uint16_t kModAlt = 1, kModControl = 2, kModShift = 4;
// The lock modifiers a grab must ignore: Caps Lock and Num Lock (Mod2 on common layouts).
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The state bits compared with a stored mask. Lock bits are left out, so Ctrl+F1 still matches
// with Caps Lock on, while Ctrl+Shift+F1 does not.
constexpr uint16_t kRelevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// Null without a GUI application or when Qt runs on another platform than X11, so callers test the
// result.
QNativeInterface::QX11Application* X11()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

xcb_window_t RootOfScreen0(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : 0;
}

} // namespace

uint32_t KeysymOfVirtualKey(uint16_t vk)
{
    // Letters map to the lower-case keysym, 'A' (0x41) to 0x61; Shift travels in the modifier mask
    // instead.
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 'a';
    if ((vk >= '0' && vk <= '9') || vk == 0x20)
        return vk;
    // F5 is 0x74, so it gives 0xFFBE + 4 = 0xFFC2.
    if (vk >= 0x70 && vk <= 0x87) // F1 to F24
        return 0xFFBE + (vk - 0x70);
    if (vk >= 0x60 && vk <= 0x69) // the number pad's digits
        return 0xFFB0 + (vk - 0x60);
    switch (vk) {
    case 0x21: return 0xFF55; // Page Up
    case 0x22: return 0xFF56; // Page Down
    case 0x23: return 0xFF57; // End
    case 0x24: return 0xFF50; // Home
    case 0x25: return 0xFF51; // Left
    case 0x26: return 0xFF52; // Up
    case 0x27: return 0xFF53; // Right
    case 0x28: return 0xFF54; // Down
    case 0x2D: return 0xFF63; // Insert
    case 0x2E: return 0xFFFF; // Delete
    case 0x1B: return 0xFF1B; // Escape
    case 0x09: return 0xFF09; // Tab
    case 0x0D: return 0xFF0D; // Enter
    default: return 0;
    }
}

CGlobalHotKeys::CGlobalHotKeys() = default;

CGlobalHotKeys::~CGlobalHotKeys()
{
    // Unregister erases its entry even without a connection, so the loop ends.
    while (!m_keys.empty())
        Unregister(m_keys.begin()->first);
    if (m_bFiltering)
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
}

bool CGlobalHotKeys::IsAvailable() { return X11() && X11()->connection() && X11()->display(); }

bool CGlobalHotKeys::Register(int id, uint16_t modifiers, uint16_t virtualKey, std::function<void()> fire)
{
    QNativeInterface::QX11Application* x11 = X11();
    const uint32_t keysym = KeysymOfVirtualKey(virtualKey);
    if (!x11 || !x11->connection() || !x11->display() || keysym == 0 || !fire)
        return false;
    xcb_connection_t* c = x11->connection();
    // Gives 0 when no key of the current keyboard mapping produces the keysym.
    const KeyCode keycode = XKeysymToKeycode(x11->display(), keysym);
    const xcb_window_t root = RootOfScreen0(c);
    if (keycode == 0 || root == 0)
        return false;
    uint16_t mask = 0;
    if (modifiers & kModShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kModControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kModAlt)
        mask |= XCB_MOD_MASK_1;
    // The id's old key goes before the new grab: released afterwards, an unchanged key would lose
    // its new grab too. A refusal below therefore leaves the id without a key, while the failures
    // above leave the old one in place.
    Unregister(id);
    // Every lock variant, checked at once: a key another program holds is refused whole.
    bool granted = true;
    // X matches a grab's modifiers exactly, so each lock state needs its own grab: Ctrl alone (4)
    // is grabbed as 4, 6, 20 and 22.
    for (uint16_t lock : kLockMasks) {
        xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 0, root, mask | lock, keycode, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict on this one grab; the error it returns is the caller's to
        // free.
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            granted = false;
            std::free(error);
        }
    }
    if (!granted) {
        for (uint16_t lock : kLockMasks)
            xcb_ungrab_key(c, keycode, root, mask | lock);
        // Ungrab requests are only queued, and nothing here waits for a reply that would send
        // them.
        xcb_flush(c);
        return false;
    }
    m_keys[id] = {keycode, mask, std::move(fire)};
    if (!m_bFiltering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_bFiltering = true;
    }
    return true;
}

void CGlobalHotKeys::Unregister(int id)
{
    auto it = m_keys.find(id);
    if (it == m_keys.end())
        return;
    if (QNativeInterface::QX11Application* x11 = X11(); x11 && x11->connection()) {
        xcb_connection_t* c = x11->connection();
        const xcb_window_t root = RootOfScreen0(c);
        for (uint16_t lock : kLockMasks)
            xcb_ungrab_key(c, it->second.keycode, root, it->second.mask | lock);
        xcb_flush(c);
    }
    m_keys.erase(it);
}

bool CGlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; the rest is the event code.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    for (auto& [id, key] : m_keys)
        if (key.keycode == press->detail && (press->state & kRelevant) == key.mask) {
            // The call may change the keys: run a copy.
            std::function<void()> fire = key.fire;
            // The callback may have erased this entry, so the loop must not go on: return at once,
            // with true to keep the press from Qt.
            fire();
            return true;
        }
    return false;
}
