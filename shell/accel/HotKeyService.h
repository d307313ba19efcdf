#pragma once
// Program-wide hot keys. Linux desktops have no portable system-wide hot key,
// so the window layer answers them as application-wide shortcuts: they work
// whenever a window of the program has the keyboard. The shell installs the
// service; without one nothing is registered.

#include <cstdint>

class CWnd;

class IHotKeyService {
public:
    virtual ~IHotKeyService() = default;
    // The key posts WM_HOTKEY with the id to the window. False when refused.
    virtual bool RegisterHotKey(CWnd* window, int id, uint16_t modifiers, uint16_t key) = 0;
    virtual bool UnregisterHotKey(CWnd* window, int id) = 0;
    // True when a registered key reaches the program also while none of its
    // windows has the keyboard (a hidden program).
    virtual bool IsDesktopWide() const { return false; }
};

IHotKeyService* GetHotKeyService();
// Installs the service (null removes it); gives the previous one.
IHotKeyService* SetHotKeyService(IHotKeyService* service);
