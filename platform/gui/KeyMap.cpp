/*
 * Translates key codes in both directions between Windows virtual keys and Qt keys. Letters and
 * function keys are worked out by arithmetic, because both numberings run without gaps there;
 * other keys go through one table, which both functions scan from the top. The order of the table
 * entries therefore decides the result wherever a code occurs more than once. The keypad flag
 * separates keys that Qt gives the same code, such as the 5 of the main block and the 5 of the
 * keypad.
 */
#include "platform/gui/KeyMap.h"

#include <iterator>

#include "platform/gui/Messages.h"

namespace {

// One pairing of the table. Neither vk nor qt is unique: Qt::Key_Enter stands twice, with and
// without the keypad flag, and VK_DECIMAL is reached from both the period and the comma.
struct KeyEntry {
    UINT vk;
    int qt;
    bool keypad; // matches only with (or, for the reverse look-up, gives) the keypad modifier
};

// The first entry of a virtual key is the one QtKeyFromVirtualKey gives.
// Shifted symbols map to the key that carries them on a US keyboard.
const KeyEntry kKeys[] = {
    {VK_BACK, Qt::Key_Backspace, false}, {VK_TAB, Qt::Key_Tab, false}, {VK_TAB, Qt::Key_Backtab, false},
    {VK_CLEAR, Qt::Key_Clear, false}, {VK_RETURN, Qt::Key_Return, false}, {VK_RETURN, Qt::Key_Enter, false},
    {VK_RETURN, Qt::Key_Enter, true}, {VK_SHIFT, Qt::Key_Shift, false}, {VK_CONTROL, Qt::Key_Control, false},
    {VK_MENU, Qt::Key_Alt, false}, {VK_PAUSE, Qt::Key_Pause, false}, {VK_CAPITAL, Qt::Key_CapsLock, false},
    {VK_ESCAPE, Qt::Key_Escape, false}, {VK_SPACE, Qt::Key_Space, false}, {VK_PRIOR, Qt::Key_PageUp, false},
    {VK_NEXT, Qt::Key_PageDown, false}, {VK_END, Qt::Key_End, false}, {VK_HOME, Qt::Key_Home, false},
    {VK_LEFT, Qt::Key_Left, false}, {VK_UP, Qt::Key_Up, false}, {VK_RIGHT, Qt::Key_Right, false},
    {VK_DOWN, Qt::Key_Down, false}, {VK_SELECT, Qt::Key_Select, false}, {VK_PRINT, Qt::Key_Print, false},
    {VK_SNAPSHOT, Qt::Key_SysReq, false}, {VK_INSERT, Qt::Key_Insert, false},
    {VK_DELETE, Qt::Key_Delete, false}, {VK_HELP, Qt::Key_Help, false},
    {VK_PRIOR, Qt::Key_PageUp, true}, {VK_NEXT, Qt::Key_PageDown, true}, {VK_END, Qt::Key_End, true},
    {VK_HOME, Qt::Key_Home, true}, {VK_LEFT, Qt::Key_Left, true}, {VK_UP, Qt::Key_Up, true},
    {VK_RIGHT, Qt::Key_Right, true}, {VK_DOWN, Qt::Key_Down, true}, {VK_INSERT, Qt::Key_Insert, true},
    {VK_DELETE, Qt::Key_Delete, true}, {VK_CLEAR, Qt::Key_Clear, true},
    {'0', Qt::Key_0, false}, {'1', Qt::Key_1, false}, {'2', Qt::Key_2, false}, {'3', Qt::Key_3, false},
    {'4', Qt::Key_4, false}, {'5', Qt::Key_5, false}, {'6', Qt::Key_6, false}, {'7', Qt::Key_7, false},
    {'8', Qt::Key_8, false}, {'9', Qt::Key_9, false},
    {'0', Qt::Key_ParenRight, false}, {'1', Qt::Key_Exclam, false}, {'2', Qt::Key_At, false},
    {'3', Qt::Key_NumberSign, false}, {'4', Qt::Key_Dollar, false}, {'5', Qt::Key_Percent, false},
    {'6', Qt::Key_AsciiCircum, false}, {'7', Qt::Key_Ampersand, false}, {'8', Qt::Key_Asterisk, false},
    {'9', Qt::Key_ParenLeft, false},
    {VK_LWIN, Qt::Key_Meta, false}, {VK_LWIN, Qt::Key_Super_L, false}, {VK_RWIN, Qt::Key_Super_R, false},
    {VK_APPS, Qt::Key_Menu, false},
    {VK_NUMPAD0, Qt::Key_0, true}, {VK_NUMPAD1, Qt::Key_1, true}, {VK_NUMPAD2, Qt::Key_2, true},
    {VK_NUMPAD3, Qt::Key_3, true}, {VK_NUMPAD4, Qt::Key_4, true}, {VK_NUMPAD5, Qt::Key_5, true},
    {VK_NUMPAD6, Qt::Key_6, true}, {VK_NUMPAD7, Qt::Key_7, true}, {VK_NUMPAD8, Qt::Key_8, true},
    {VK_NUMPAD9, Qt::Key_9, true}, {VK_MULTIPLY, Qt::Key_Asterisk, true}, {VK_ADD, Qt::Key_Plus, true},
    {VK_SUBTRACT, Qt::Key_Minus, true}, {VK_DECIMAL, Qt::Key_Period, true},
    {VK_DECIMAL, Qt::Key_Comma, true}, {VK_DIVIDE, Qt::Key_Slash, true},
    {VK_NUMLOCK, Qt::Key_NumLock, false}, {VK_SCROLL, Qt::Key_ScrollLock, false},
    {VK_OEM_1, Qt::Key_Semicolon, false}, {VK_OEM_1, Qt::Key_Colon, false},
    {VK_OEM_PLUS, Qt::Key_Equal, false}, {VK_OEM_PLUS, Qt::Key_Plus, false},
    {VK_OEM_COMMA, Qt::Key_Comma, false}, {VK_OEM_COMMA, Qt::Key_Less, false},
    {VK_OEM_MINUS, Qt::Key_Minus, false}, {VK_OEM_MINUS, Qt::Key_Underscore, false},
    {VK_OEM_PERIOD, Qt::Key_Period, false}, {VK_OEM_PERIOD, Qt::Key_Greater, false},
    {VK_OEM_2, Qt::Key_Slash, false}, {VK_OEM_2, Qt::Key_Question, false},
    {VK_OEM_3, Qt::Key_QuoteLeft, false}, {VK_OEM_3, Qt::Key_AsciiTilde, false},
    {VK_OEM_4, Qt::Key_BracketLeft, false}, {VK_OEM_4, Qt::Key_BraceLeft, false},
    {VK_OEM_5, Qt::Key_Backslash, false}, {VK_OEM_5, Qt::Key_Bar, false},
    {VK_OEM_6, Qt::Key_BracketRight, false}, {VK_OEM_6, Qt::Key_BraceRight, false},
    {VK_OEM_7, Qt::Key_Apostrophe, false}, {VK_OEM_7, Qt::Key_QuoteDbl, false},
};

} // namespace

// Letters and function keys return before the table is read, so the keypad modifier has no effect
// on them. For the rest, Qt::Key_Plus gives VK_ADD with the keypad modifier and VK_OEM_PLUS
// without it.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<UINT>('A' + (qtKey - Qt::Key_A));
    // Qt::Key_F5 lies 4 above Qt::Key_F1 and so gives VK_F1 + 4, which is VK_F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Prefer an entry with the same keypad state, else any entry of the key.
    const KeyEntry* loose = nullptr;
    for (const KeyEntry& e : kKeys) {
        if (e.qt != qtKey)
            continue;
        // Qt::Key_5 with the keypad modifier passes over the '5' entry, which is remembered below
        // as the loose match, and returns VK_NUMPAD5 from further down the table.
        if (e.keypad == keypad)
            return e.vk;
        // Keeps the first match and not a later one, so the table order also settles the fallback.
        if (!loose)
            loose = &e;
    }
    // The loose match serves keys listed with one keypad state only: Qt::Key_Escape still gives
    // VK_ESCAPE when the keypad modifier is set.
    return loose ? loose->vk : 0;
}

// The inverse is not exact, since several Qt keys share a virtual key: Qt::Key_Exclam maps to '1',
// but '1' comes back as Qt::Key_1.
int QtKeyFromVirtualKey(UINT vk, bool* keypad)
{
    // Cleared first, so the letter, function key and unknown results leave a defined value in the
    // caller's flag.
    if (keypad)
        *keypad = false;
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    for (const KeyEntry& e : kKeys) {
        // The first entry wins whatever its keypad flag. VK_HOME gives the plain Home key because
        // that entry stands before the keypad one, while VK_DECIMAL gives Qt::Key_Period with the
        // flag set. A new entry for a code already listed belongs after the one this look-up
        // should return.
        if (e.vk == vk) {
            if (keypad)
                *keypad = e.keypad;
            return e.qt;
        }
    }
    return Qt::Key_unknown;
}
