/*
 * Builds the two context menus of the index lists and answers questions about their commands. A
 * block name is first matched against two string-table captions, and the resulting enum value
 * selects one of two fixed item tables. The same tables later give the caption of a single
 * command, so menu and caption can't drift apart.
 */
#include "quotelists/CustomIndexMenu.h"

#include "resources/StringTable.h"

namespace {

constexpr unsigned kIdsBlockIndexes = 63206;       // "板块指数"
constexpr unsigned kIdsSelfDefinedIndexes = 63207; // "自定义指数"
// The list's own commands the menu carries too.
constexpr unsigned kCmdOpen = 32915, kCmdOpenNewWindow = 22993, kCmdGridLines = 23031;

const std::vector<SCustomIndexMenuItem>& BlockIndexItems()
{
    static const std::vector<SCustomIndexMenuItem> items = {
        {kCmdOpen, "打开"},
        {kCmdOpenNewWindow, "打开新窗口"},
        {23167, "切换至板块"},
        {},
        {23156, "新建板块指数"},
        {23160, "删除板块指数"},
        {23166, "重置板块成分股"},
        {},
        {23157, "刷新板块指数"},
        {23158, "刷新所有"},
        {kCmdIndexDynamicRefresh, "动态刷新"},
        {},
        {kCmdGridLines, "显示网格线"},
    };
    return items;
}

const std::vector<SCustomIndexMenuItem>& SelfDefinedItems()
{
    static const std::vector<SCustomIndexMenuItem> items = {
        {kCmdOpen, "打开"},
        {kCmdOpenNewWindow, "打开新窗口"},
        {},
        {23161, "新建自定义指数"},
        {23165, "修改指数定义"},
        {23162, "删除自定义指数"},
        {},
        {23163, "刷新自定义指数"},
        {23164, "刷新所有"},
        {kCmdIndexDynamicRefresh, "动态刷新"},
        {},
        {kCmdGridLines, "显示网格线"},
    };
    return items;
}

} // namespace

ECustomIndexList CustomIndexListOf(const std::string& blockName)
{
    if (blockName.empty())
        return ECustomIndexList::None;
    if (blockName == LoadResString(kIdsBlockIndexes))
        return ECustomIndexList::BlockIndexes;
    if (blockName == LoadResString(kIdsSelfDefinedIndexes))
        return ECustomIndexList::SelfDefinedIndexes;
    return ECustomIndexList::None;
}

const std::vector<SCustomIndexMenuItem>& CustomIndexMenuItems(ECustomIndexList list)
{
    // Gives None a real empty list to refer to, since the function returns a reference.
    static const std::vector<SCustomIndexMenuItem> none;
    switch (list) {
    case ECustomIndexList::BlockIndexes: return BlockIndexItems();
    case ECustomIndexList::SelfDefinedIndexes: return SelfDefinedItems();
    case ECustomIndexList::None: break;
    }
    return none;
}

bool IsCustomIndexCommand(unsigned id)
{
    return id >= kCmdFirstCustomIndex && id <= kCmdLastCustomIndex;
}

// The range check comes first because the tables also hold the list's own commands and separators:
// 32915 is in both tables but yields "", while 23160 passes and yields "删除板块指数".
std::string CustomIndexCommandName(unsigned id)
{
    if (!IsCustomIndexCommand(id))
        return {};
    // 23159 stands in both tables with the same caption, so it doesn't matter that the first match
    // wins.
    for (const auto* items : {&BlockIndexItems(), &SelfDefinedItems()})
        for (const SCustomIndexMenuItem& item : *items)
            if (item.id == id)
                return item.text;
    return {};
}
