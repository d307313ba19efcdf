#pragma once
// Accelerator entries and hot keys as Qt keys: a window turns its table into
// shortcuts, and the program's hot keys become application-wide shortcuts
// that post WM_HOTKEY to their window (no desktop-wide hot key exists).

#include <QKeySequence>
#include <QPointer>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "shell/accel/AcceleratorItem.h"
#include "shell/accel/HotKeyService.h"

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

private:
    // The shortcuts are children of their windows' widgets and go with them.
    std::map<std::pair<CWnd*, int>, QPointer<QShortcut>> m_keys;
};
