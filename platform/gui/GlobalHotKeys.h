#pragma once
// Keys that reach the program whatever window has the keyboard, also while
// every window of it is hidden. Only an X11 desktop grants them: the key is
// grabbed on the root window (with and without Num Lock and Caps Lock) and
// its presses arrive through the native event filter. Wayland and the
// offscreen platform have no such keys; there IsAvailable is false and
// every registration is refused, so callers fall back to keys that work
// while the program has the keyboard.

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <map>

class CGlobalHotKeys : public QAbstractNativeEventFilter {
public:
    CGlobalHotKeys();
    ~CGlobalHotKeys() override;
    CGlobalHotKeys(const CGlobalHotKeys&) = delete;
    CGlobalHotKeys& operator=(const CGlobalHotKeys&) = delete;

    // True on an X11 desktop.
    static bool IsAvailable();
    // Grabs the key (a virtual-key code with MOD_ALT 1, MOD_CONTROL 2 and
    // MOD_SHIFT 4); fire runs on the GUI thread at each press. False when the
    // desktop refuses it (another program holds it), the key has no X11 form
    // or there is no X11 desktop. A new key for an id replaces the old one.
    bool Register(int id, uint16_t modifiers, uint16_t virtualKey, std::function<void()> fire);
    void Unregister(int id);
    bool IsRegistered(int id) const { return m_keys.count(id) != 0; }
    bool Empty() const { return m_keys.empty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct SKey {
        uint8_t keycode;
        uint16_t mask; // X11 modifier mask
        std::function<void()> fire;
    };
    std::map<int, SKey> m_keys;
    bool m_bFiltering = false;
};

// The X11 keysym of a virtual-key code; 0 for keys without one here.
uint32_t KeysymOfVirtualKey(uint16_t virtualKey);
