#pragma once
// The main frame's menus and tool bars: the menu bar (menu 129), the context
// menus of panes and tabs (menu 271) and the three tool bars.

#include "platform/uikit/CommandBars.h"

#include <string>
#include <vector>

constexpr UINT kMainMenuId = 129;
constexpr UINT kFrameContextMenuId = 271;

// The tab-group commands the tab menu offers where they apply: the tab to
// the previous or next group, or into a new group below or beside.
constexpr UINT kTabGroupCommands[] = {9155, 9156, 9157, 9158};

// Registers the menus that are not registered yet.
void RegisterFrameMenus();

class CLanguageManger;
class CMenu;
// The 语言 popup at the end of the 查看 menu: one item per language found.
bool AddLanguageMenu(CMenu& menuBar, const CLanguageManger& languages);

struct SFrameToolBar {
    std::string title;
    UINT id;
    bool visible;
    std::vector<SToolButton> buttons;
};
const std::vector<SFrameToolBar>& FrameToolBars();
// The commands the caption's text buttons carried, at the right end of the
// menu bar (the window manager draws the caption): the support forum, the
// information centre and the feedback address.
const std::vector<SToolButton>& CaptionCommands();

// The text of the frame's tool button of the command; empty when no button has it.
std::string ToolButtonText(UINT id);
