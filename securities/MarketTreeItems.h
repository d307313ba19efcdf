#pragma once
// What the market tree shows, built headless: six top nodes ("系统市场",
// "品种分类", "自定义指数", "分类板块", "自选股", "常用板块") over the master
// list's markets with their kind blocks and the block manager's blocks, and
// the categories by which the tree tells its items apart. The tree window
// turns the nodes into items; the nodes carry the market or block they stand for.

#include <cstdint>
#include <string>
#include <vector>

class CSecBlock;
class CSecBlockManager;
class CSecMarket;
class CSecuritiesList;

// Item categories; 0-5 are the top nodes in their order.
enum MarketTreeCategory : uint16_t {
    MTC_SYSTEM_MARKETS = 0,
    MTC_SECURITY_KINDS = 1,
    MTC_CUSTOM_INDEXES = 2,
    MTC_BLOCK_KINDS = 3,
    MTC_SELF_SELECTED = 4,
    MTC_OFTEN_USED = 5,
    MTC_MARKET = 6,            // a market under "系统市场"
    MTC_MARKET_KIND_BLOCK = 7, // a market-kind block under a market
    MTC_SYSTEM_BLOCK = 8,      // a system block under "品种分类"
    MTC_CUSTOM_INDEX = 9,      // an item under "自定义指数"
    MTC_BLOCK_KIND = 10,       // a block kind under "分类板块"
    MTC_KIND_BLOCK = 11,       // a block under a block kind
    MTC_SELF_BLOCK = 12,       // a block under "自选股"
    MTC_OFTEN_BLOCK = 13,      // a block under "常用板块"
    MTC_NONE = 0xFFFF,
};
constexpr int kMarketTreeTopNodes = 6;
extern const char* const MarketTreeTopNames[kMarketTreeTopNodes];

struct SMarketTreeNode {
    std::string text;
    int image = -1;
    bool bold = false;
    bool expanded = false;
    CSecMarket* market = nullptr; // a market's node
    CSecBlock* block = nullptr;   // a kind, block kind or block's node
    std::vector<SMarketTreeNode> children;
};

// The six top nodes with everything below them. Markets whose code holds "$"
// are left out; the block kind "自选股" is not listed under "分类板块" (its
// blocks are the self-selected list under "自选股").
std::vector<SMarketTreeNode> BuildMarketTreeNodes(const CSecuritiesList* list, const CSecBlockManager* blocks);

// The category of an item by its top node's index and its depth below it
// (0 the top node, 1 a child, 2 a grandchild); MTC_NONE for anything else.
uint16_t MarketTreeCategoryOf(int topIndex, int depth);

// True for the categories that stand for a list of securities: 7, 8, 9, 11, 12, 13.
bool IsSecurityListCategory(uint16_t category);
