/*
 * Appends the mark commands, a separator and the clear command to a popup, creating the menu first
 * if needed.
 */
#include "securities/ui/SecurityMarkMenu.h"

#include "platform/gui/Menu.h"
#include "securities/SecuritiesListCommands.h"

#include <string>

void FillSecurityMarkMenu(CMenu& popup)
{
    // The captions must match kSecurityMarkCount: a larger count would leave null entries, which
    // the string concatenation below cannot take.
    static const char* const kCircled[kSecurityMarkCount] = {"①", "②", "③", "④", "⑤",
                                                            "⑥", "⑦", "⑧", "⑨", "⑩"};
    if (!popup.IsCreated())
        popup.CreatePopupMenu();
    for (int i = 0; i < kSecurityMarkCount; ++i)
        popup.AppendMenu(MF_STRING, ID_MARK_FIRST + static_cast<unsigned>(i), std::string("标记") + kCircled[i]);
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, ID_MARK_CLEAR, "删除标记");
}
