#pragma once
// Giving a shortcut a new keystroke, or none, as the shortcut page does it:
// refused when another shortcut of the same window class (or a global one)
// already holds the keystroke, a hide key ("老板键") swapped on the window
// without ever leaving two registered, and the user told of a change only
// when something changed. Saved to accel.dat at once.

#include <cstdint>
#include <functional>

class CAccelGroup;
class CAcceleratorItem;

// The keystroke typed into the new-key box: the key and the modifiers held.
struct SKeyStroke {
    uint16_t key = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool IsEmpty() const { return key == 0 && !shift && !control && !alt; }
};

// What the assignment needs of the running program.
struct SAccelAssignHooks {
    // A hide key on the main window under the item's id; false when refused.
    std::function<bool(uint16_t id, uint16_t modifiers, uint16_t key)> registerHotKey;
    std::function<void(uint16_t id)> unregisterHotKey;
    // The windows of a class take the rebuilt tables.
    std::function<void(uint16_t context)> applyTables;
    // Whether a main window exists to register hide keys on.
    bool haveMainWindow = true;
};

enum class AccelAssignResult {
    NoItem,     // "请选择需要设置快捷键的项"
    Unchanged,  // nothing to do, or the user kept the key
    InUse,      // "快捷键已被占用"
    Refused,    // the hide key could not be registered: "热键冲突,设置失败"
    Assigned,   // "热键设置成功！"
    Cleared,    // the key was removed
};

// The flags stored for a keystroke in a class: FVIRTKEY plus FSHIFT,
// FCONTROL, FALT for classes 0 to 2; MOD_* for the hide key.
uint16_t AccelFlagsOf(uint16_t context, const SKeyStroke& stroke);

AccelAssignResult AssignAccelKey(CAccelGroup& group, CAcceleratorItem* item, const SKeyStroke& stroke,
                                 const SAccelAssignHooks& hooks);
