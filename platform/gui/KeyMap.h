#pragma once
// The one table between Windows virtual-key codes and Qt keys.

#include <Qt>

#include "platform/core/WinTypes.h"

// The virtual key of a Qt key event (keypad keys are told apart by the keypad
// modifier); 0 for a key that has no virtual key.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The Qt key of a virtual key, and whether it is a keypad key; Qt::Key_unknown
// (0x01FFFFFF) when the code has none.
int QtKeyFromVirtualKey(UINT vk, bool* keypad = nullptr);
