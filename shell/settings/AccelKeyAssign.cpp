/*
 * Changes one shortcut item from a typed keystroke and tells the user the outcome. AssignAccelKey
 * sorts the request: an empty keystroke clears the item, a hide key is tried out through the
 * hooks, and any other class is checked for conflicts within the group. An accepted change is
 * written to the item before it is saved, and accelerator classes also get their tables rebuilt. A
 * refused or declined request leaves the item's key and modifiers as they were.
 */
#include "shell/settings/AccelKeyAssign.h"

#include "platform/core/MessageBox.h"
#include "shell/accel/AccelGroup.h"

namespace {

void Rebuild(CAccelGroup& group, uint16_t context, const SAccelAssignHooks& hooks)
{
    group.BuildTables();
    if (hooks.applyTables)
        hooks.applyTables(context);
}

void Keep(CAccelGroup& group)
{
    group.SetModified();
    group.Save();
}

AccelAssignResult ClearKey(CAccelGroup& group, CAcceleratorItem& item, const SAccelAssignHooks& hooks)
{
    if (item.m_wKey == 0 && item.m_wModifiers == 0)
        return AccelAssignResult::Unchanged; // no key to clear
    if (QVMessageBox("是否清除当前快捷键", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return AccelAssignResult::Unchanged;
    if (item.m_wContext == ACCEL_CONTEXT_HOTKEY && hooks.unregisterHotKey)
        hooks.unregisterHotKey(item.m_wId);
    item.m_wKey = 0;
    item.m_wModifiers = 0;
    Keep(group);
    // A hide key is a registration on the window, so dropping it above was enough; the other
    // classes take effect through their tables.
    if (item.m_wContext != ACCEL_CONTEXT_HOTKEY) {
        Rebuild(group, item.m_wContext, hooks);
        QVMessageBox("热键设置成功！", MB_OK | MB_ICONINFORMATION);
    }
    return AccelAssignResult::Cleared;
}

AccelAssignResult AssignHotKey(CAccelGroup& group, CAcceleratorItem& item, uint16_t flags, uint16_t key,
                               const SAccelAssignHooks& hooks)
{
    if (flags == item.m_wModifiers && key == item.m_wKey)
        return AccelAssignResult::Unchanged;
    // Tested before the old key is given up, so without a window or a register hook the old
    // registration stays in place.
    if (!hooks.haveMainWindow || !hooks.registerHotKey)
        return AccelAssignResult::Unchanged;
    // One registration per item: the old key goes first, and comes back
    // when the new one is refused.
    const bool hadKey = item.m_wKey != 0 || item.m_wModifiers != 0;
    if (hadKey && hooks.unregisterHotKey)
        hooks.unregisterHotKey(item.m_wId);
    if (!hooks.registerHotKey(item.m_wId, flags, key)) {
        // The item's fields are written only after a successful registration, so they still hold
        // the old key to go back to.
        if (hadKey)
            hooks.registerHotKey(item.m_wId, item.m_wModifiers, item.m_wKey);
        QVMessageBox("热键冲突,设置失败", MB_OK | MB_ICONWARNING);
        return AccelAssignResult::Refused;
    }
    item.m_wModifiers = flags;
    item.m_wKey = key;
    Keep(group);
    QVMessageBox("热键设置成功！", MB_OK | MB_ICONINFORMATION);
    return AccelAssignResult::Assigned;
}

} // namespace

uint16_t AccelFlagsOf(uint16_t context, const SKeyStroke& stroke)
{
    // The two families use different bits: Ctrl+Alt is 2 + 1 = 3 for a hide key but 1 + 8 + 16 =
    // 25 for an accelerator, the 1 being FVIRTKEY. Stored flags compare correctly only within one
    // family.
    if (context == ACCEL_CONTEXT_HOTKEY)
        return static_cast<uint16_t>((stroke.alt ? MOD_ALT : 0) | (stroke.control ? MOD_CONTROL : 0) |
                                     (stroke.shift ? MOD_SHIFT : 0));
    return static_cast<uint16_t>(FVIRTKEY | (stroke.alt ? FALT : 0) | (stroke.control ? FCONTROL : 0) |
                                 (stroke.shift ? FSHIFT : 0));
}

AccelAssignResult AssignAccelKey(CAccelGroup& group, CAcceleratorItem* item, const SKeyStroke& stroke,
                                 const SAccelAssignHooks& hooks)
{
    if (!item) {
        QVMessageBox("请选择需要设置快捷键的项", MB_OK | MB_ICONINFORMATION);
        return AccelAssignResult::NoItem;
    }
    if (stroke.IsEmpty())
        return ClearKey(group, *item, hooks);
    const uint16_t flags = AccelFlagsOf(item->m_wContext, stroke);
    if (item->m_wContext == ACCEL_CONTEXT_HOTKEY)
        return AssignHotKey(group, *item, flags, stroke.key, hooks);
    if (group.FindKeyConflict(item->m_wContext, 0, item->m_strCaption, flags, stroke.key)) {
        item->m_wPendingKey = 0;
        item->m_wPendingModifiers = 0;
        QVMessageBox("快捷键已被占用", MB_OK | MB_ICONWARNING);
        return AccelAssignResult::InUse;
    }
    // Retyping Ctrl+S gives flags 1 + 8 = 9 and key 83; an item that already holds both needs no
    // rebuild or save.
    if (flags == item->m_wModifiers && stroke.key == item->m_wKey)
        return AccelAssignResult::Unchanged;
    item->m_wModifiers = flags;
    item->m_wKey = stroke.key;
    item->m_wPendingKey = 0;
    item->m_wPendingModifiers = 0;
    Rebuild(group, item->m_wContext, hooks);
    Keep(group);
    QVMessageBox("热键设置成功！", MB_OK | MB_ICONINFORMATION);
    return AccelAssignResult::Assigned;
}
