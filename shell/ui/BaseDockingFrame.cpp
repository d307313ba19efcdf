/*
 * Adds the tip-of-the-day command to a docking frame's menu each time the menu is about to open.
 * The base class handles the message first, then the help entry is searched by its text: an
 * existing popup is extended in place, otherwise a shared one is appended.
 */
#include "shell/ui/BaseDockingFrame.h"

#include "platform/gui/Menu.h"
#include "resources/StringTable.h"

namespace {

constexpr unsigned kHelpMenuString = 149; // "帮助(&H)"
constexpr unsigned kTipString = 127;      // "每日提示(&P)..."

// One help popup for every menu without its own, kept for the whole program.
const CMenu& SharedHelpPopup()
{
    static const CMenu popup = [] {
        CMenu m;
        m.CreatePopupMenu();
        m.AppendMenu(MF_STRING, ID_TIP_OF_THE_DAY, LoadResString(kTipString));
        return m;
    }();
    return popup;
}

} // namespace

LRESULT CBaseDockingFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITMENU) {
        CViewFrame::WindowProc(msg, wParam, lParam);
        OnInitMenu(reinterpret_cast<CMenu*>(wParam));
        return 0;
    }
    return CViewFrame::WindowProc(msg, wParam, lParam);
}

void CBaseDockingFrame::OnInitMenu(CMenu* menu)
{
    if (!menu)
        return;
    const std::string help = LoadResString(kHelpMenuString);
    const std::string tip = LoadResString(kTipString);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) != help)
            continue;
        CMenu* popup = menu->GetSubMenu(i);
        if (!popup)
            continue;
        // The first item's text shows whether the tip was already added, so opening the menu again
        // adds nothing.
        if (popup->GetMenuItemCount() == 0 || popup->GetMenuString(0, MF_BYPOSITION) != tip) {
            // Both inserts go to position 0, so the separator goes in first and the tip then
            // pushes it down to position 1.
            popup->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
            popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_TIP_OF_THE_DAY, tip);
        }
        return;
    }
    menu->AppendMenu(MF_POPUP, &SharedHelpPopup(), help);
}
