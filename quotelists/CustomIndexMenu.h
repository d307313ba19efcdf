#pragma once
// The menu a quote list shows instead of its row menu when its block is the
// list of block indexes ("板块指数") or of self-defined indexes ("自定义指数"):
// the index commands 23156-23167 among the list's own "打开", "打开新窗口"
// and "显示网格线". The indexes themselves are computed by the market data's
// custom-index list; until it is there each index command says so.

#include <string>
#include <vector>

// Which index list a block name stands for.
enum class ECustomIndexList { None, BlockIndexes, SelfDefinedIndexes };
ECustomIndexList CustomIndexListOf(const std::string& blockName);

enum : unsigned {
    kCmdFirstCustomIndex = 23156,
    kCmdLastCustomIndex = 23167,
    kCmdIndexDynamicRefresh = 23159, // "动态刷新": checked while setting 93 is on
};

struct SCustomIndexMenuItem {
    unsigned id = 0; // 0: a separator
    const char* text = "";
};

// The items of the list's menu, in order.
const std::vector<SCustomIndexMenuItem>& CustomIndexMenuItems(ECustomIndexList list);
bool IsCustomIndexCommand(unsigned id);
// The menu caption of an index command ("" for another id).
std::string CustomIndexCommandName(unsigned id);
