#pragma once
// Menus with command ids. A popup menu asks its owner window for the enable and
// check state of every item (OnUpdateCmdUI) before it shows, and delivers the
// chosen item as WM_COMMAND (wParam = id) posted to the owner.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Geometry.h"
#include "platform/core/WinTypes.h"

class CWnd;
class CMenu;

enum : UINT {
    MF_STRING = 0x0, MF_ENABLED = 0x0, MF_UNCHECKED = 0x0, MF_BYCOMMAND = 0x0, MF_GRAYED = 0x1,
    MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10, MF_MENUBARBREAK = 0x20, MF_MENUBREAK = 0x40,
    MF_BYPOSITION = 0x400, MF_SEPARATOR = 0x800,
};
enum : UINT {
    TPM_LEFTALIGN = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_CENTERALIGN = 0x4, TPM_RIGHTALIGN = 0x8, TPM_NONOTIFY = 0x80,
    TPM_RETURNCMD = 0x100,
};

// What an owner sets for one command in OnUpdateCmdUI.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;  // the menu asking, or null
    CWnd* m_pOther = nullptr;  // the tool bar asking, or null

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE) { m_enable = on != 0; }
    virtual void SetCheck(int check = 1) { m_check = check; }
    void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const std::string& text) { m_text = text; }

    std::optional<bool> m_enable;
    std::optional<int> m_check;
    std::optional<std::string> m_text;
};

struct MenuItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    std::string text;
    std::shared_ptr<CMenu> popup; // MF_POPUP items
};

// A row of a menu resource: depth 0 items belong to the top menu; an MF_POPUP
// row opens a popup that the following rows of depth + 1 fill.
struct MenuResourceRow {
    int depth;
    UINT flags;
    UINT id;
    const char* text;
};

class CMenu {
public:
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    // Builds the menu of a registered menu resource.
    BOOL LoadMenu(UINT resourceId);
    bool IsCreated() const { return m_created; }

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const std::string& text = {});
    // Appends a copy of sub as a popup.
    BOOL AppendMenu(UINT flags, const CMenu* sub, const std::string& text);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const std::string& text = {});
    BOOL InsertMenu(UINT position, UINT flags, const CMenu* sub, const std::string& text);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags) { return RemoveMenu(position, flags); }
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR newId, const std::string& text);
    // Return the previous state (MF_GRAYED / MF_CHECKED), or -1 for no such item.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // The command id; -1 (as UINT) for a popup, 0 for a separator.
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    std::string GetMenuString(UINT item, UINT flags) const;
    const std::vector<MenuItem>& Items() const { return m_items; }

    // Asks owner for each item's state, shows the menu at the screen point and
    // posts WM_COMMAND with the chosen id to owner; with TPM_RETURNCMD it gives
    // the id instead (0 when nothing was chosen).
    UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);
    // Runs the owner's update-UI over every item (also done by TrackPopupMenu).
    void UpdateCmdUI(CWnd* owner);

private:
    size_t InsertItem(UINT position, UINT flags, MenuItem item);
    MenuItem* Find(UINT item, UINT flags);
    const MenuItem* Find(UINT item, UINT flags) const;

    bool m_created = false;
    std::vector<MenuItem> m_items;
};

// Menu resources by id (the string-table-like home of the program's menus).
void RegisterMenuResource(UINT id, std::vector<MenuResourceRow> rows);

// Tests replace the interactive menu: the handler gets the menu after its
// update-UI and gives the chosen id (0 for none). Returns the previous handler.
using MenuTrackHandler = std::function<UINT(const CMenu& menu, CPoint screen)>;
MenuTrackHandler SetMenuTrackHandler(MenuTrackHandler handler);
