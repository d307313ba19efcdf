// The menu of the block-index and self-defined-index lists: which block
// names show it, its items, and a name for every index command.

#include "quotelists/CustomIndexMenu.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The command ids in menu order. Items with id 0 are skipped, so the expected lists below hold
// commands only.
std::vector<unsigned> Ids(ECustomIndexList list)
{
    std::vector<unsigned> ids;
    for (const SCustomIndexMenuItem& item : CustomIndexMenuItems(list))
        if (item.id)
            ids.push_back(item.id);
    return ids;
}

// A block name must match exactly: a trailing blank or a shortened name gives None, and None has
// an empty menu.
TEST(CustomIndexMenu, TheTwoIndexBlocksShowTheirOwnMenus)
{
    EXPECT_EQ(CustomIndexListOf("板块指数"), ECustomIndexList::BlockIndexes);
    EXPECT_EQ(CustomIndexListOf("自定义指数"), ECustomIndexList::SelfDefinedIndexes);
    for (const char* other : {"", "自选股", "板块指数 ", "自定义"})
        EXPECT_EQ(CustomIndexListOf(other), ECustomIndexList::None) << other;
    EXPECT_TRUE(CustomIndexMenuItems(ECustomIndexList::None).empty());

    EXPECT_EQ(Ids(ECustomIndexList::BlockIndexes),
              (std::vector<unsigned>{32915, 22993, 23167, 23156, 23160, 23166, 23157, 23158, 23159, 23031}));
    EXPECT_EQ(Ids(ECustomIndexList::SelfDefinedIndexes),
              (std::vector<unsigned>{32915, 22993, 23161, 23165, 23162, 23163, 23164, 23159, 23031}));
}

// Neither menu holds all twelve commands from 23156 to 23167, so the ids of both are collected
// first. 23157 is only on the block-index menu, 23165 only on the other, and 23159 on both.
TEST(CustomIndexMenu, EveryIndexCommandIsOnAMenuWithItsName)
{
    std::set<unsigned> onMenus;
    for (ECustomIndexList list : {ECustomIndexList::BlockIndexes, ECustomIndexList::SelfDefinedIndexes})
        for (unsigned id : Ids(list))
            if (IsCustomIndexCommand(id))
                onMenus.insert(id);
    for (unsigned id = 23156; id <= 23167; ++id) {
        EXPECT_TRUE(onMenus.count(id)) << id;
        EXPECT_FALSE(CustomIndexCommandName(id).empty()) << id;
    }
    EXPECT_EQ(CustomIndexCommandName(23157), "刷新板块指数");
    EXPECT_EQ(CustomIndexCommandName(23165), "修改指数定义");
    // The list's own commands are no index commands.
    for (unsigned id : {32915u, 22993u, 23031u, 23155u, 23168u}) {
        // 23155 and 23168 are the neighbours just outside the range and catch a bound that is off
        // by one.
        EXPECT_FALSE(IsCustomIndexCommand(id)) << id;
        EXPECT_EQ(CustomIndexCommandName(id), "") << id;
    }
}

} // namespace
