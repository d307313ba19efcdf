#pragma once
// Accelerator entries and hot keys as Qt keys: a window turns its table into
// shortcuts. The program's hot keys post WM_HOTKEY to their window: as
// desktop-wide keys where the desktop grants them (X11), else as
// application-wide shortcuts, which work while the program has the keyboard.

#include <QKeySequence>
#include <QPointer>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "shell/accel/AcceleratorItem.h"
#include "shell/accel/HotKeyService.h"
#include "platform/gui/GlobalHotKeys.h"

class QShortcut;
struct MSG;

// The keystroke of an accelerator entry (fVirt flags, virtual key).
QKeySequence KeySequenceFromAccel(const ACCEL& entry);
// The keystroke of a hot key (MOD_* flags, virtual key).
QKeySequence KeySequenceFromHotKey(uint16_t modifiers, uint16_t key);

// The first entry of the table (list order decides) whose keystroke is that
// of a key-down message with the modifiers held now; null for none.
const ACCEL* FindAccelerator(const std::vector<ACCEL>& table, const MSG& msg);

class CShortcutHotKeys : public IHotKeyService {
public:
    CShortcutHotKeys();
    ~CShortcutHotKeys() override;
    bool RegisterHotKey(CWnd* window, int id, uint16_t modifiers, uint16_t key) override;
    bool UnregisterHotKey(CWnd* window, int id) override;
    // True while every registered key is desktop-wide (and there is one).
    bool IsDesktopWide() const override;
    // Tests turn the desktop-wide keys off.
    void UseDesktopKeys(bool use) { m_bUseDesktopKeys = use; }

private:
    CGlobalHotKeys m_desktop;
    bool m_bUseDesktopKeys = true;
    // The desktop's keys by (window, id): the desktop's own id and the keystroke.
    struct SDesktopKey {
        int desktopId;
        uint16_t modifiers, key;
    };
    std::map<std::pair<CWnd*, int>, SDesktopKey> m_desktopIds;
    int m_nNextDesktopId = 1;
    // The shortcuts are children of their windows' widgets and go with them.
    std::map<std::pair<CWnd*, int>, QPointer<QShortcut>> m_keys;
};
