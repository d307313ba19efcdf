#pragma once
// The answers of the yes/no confirmations and which of them a button mask
// shows. A confirmation closed by anything but one of its buttons (Enter,
// Escape, the close box) answers "取消".

#include <cstdint>

enum : int {
    CONFIRM_YES = 6,        // "是"
    CONFIRM_NO = 7,         // "否"
    CONFIRM_YES_TO_ALL = 10, // "全都是"
    CONFIRM_CANCEL = 2,     // "取消"
};

enum : uint32_t {
    CONFIRM_SHOW_YES_TO_ALL = 2,
    CONFIRM_SHOW_YES = 4,
    CONFIRM_SHOW_NO = 8,
    CONFIRM_SHOW_CANCEL = 16,
    // Every button, as a new confirmation starts.
    CONFIRM_DEFAULT_MASK = 30,
};

// True when the mask shows the button of that answer.
constexpr bool ConfirmButtonShown(uint32_t mask, int answer)
{
    switch (answer) {
    case CONFIRM_YES_TO_ALL: return (mask & CONFIRM_SHOW_YES_TO_ALL) != 0;
    case CONFIRM_YES: return (mask & CONFIRM_SHOW_YES) != 0;
    case CONFIRM_NO: return (mask & CONFIRM_SHOW_NO) != 0;
    case CONFIRM_CANCEL: return (mask & CONFIRM_SHOW_CANCEL) != 0;
    default: return false;
    }
}
