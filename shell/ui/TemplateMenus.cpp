/*
 * Adapts a loaded menu in place, according to its resource id: it adds a test item to some menus
 * and deletes listed commands from others.
 */
#include "shell/ui/TemplateMenus.h"

#include "platform/gui/Menu.h"

namespace {

// Names one command to delete; dropDown is the zero-based position of the popup that holds it.
struct SRemoval {
    UINT menu;
    int dropDown;
    UINT command;
};

const SRemoval kRemovals[] = {
    {239, 6, 23320}, // "四度空间图"
    {239, 2, 23244}, // "工作区栏"
    {239, 7, 23012}, // "横向统计管理"
    {239, 5, 23469}, // "登录交易平台"
    {239, 5, 23471}, // "交易平台设置"
    {129, 1, 23244},
    {129, 0, 23429}, // "新建窗口"
    {129, 4, 23469},
    {129, 4, 23471},
    {188, 0, 23359}, // "智能筛选"
};

void AppendTestCommand(UINT resourceId, CMenu* menu)
{
    const int dropDown = resourceId == 129 ? 3 : (resourceId == 239 || resourceId == 369) ? 4 : -1;
    CMenu* popup = dropDown >= 0 ? menu->GetSubMenu(dropDown) : nullptr;
    // GetMenuState gives -1 for a command that is absent, so a second call on the same menu adds
    // no second item.
    if (!popup || popup->GetMenuState(ID_TEST_COMMAND, MF_BYCOMMAND) != static_cast<UINT>(-1))
        return;
    popup->AppendMenu(MF_STRING, ID_TEST_COMMAND, "TEST");
}

} // namespace

void AdjustTemplateMenu(UINT resourceId, CMenu* menu)
{
    if (!menu)
        return;
    AppendTestCommand(resourceId, menu);
    // Commands are deleted by id inside their popup, so the popup positions used by later rows do
    // not shift.
    for (const SRemoval& r : kRemovals)
        if (r.menu == resourceId)
            if (CMenu* popup = menu->GetSubMenu(r.dropDown))
                popup->DeleteMenu(r.command, MF_BYCOMMAND);
}
