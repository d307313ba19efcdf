/*
 * Builds the market tree as plain nodes and maps an item's position in it to a category. The two
 * halves depend on one order: top nodes are pushed in the sequence of categories 0 to 5, so a top
 * node's index is also its category and its place in the name table. Nodes hold bare pointers to
 * markets and blocks, which must outlive them.
 */
#include "securities/MarketTreeItems.h"

#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"

// Indexed by the top categories, so the names must stay in enum order.
const char* const MarketTreeTopNames[kMarketTreeTopNodes] = {"系统市场", "品种分类", "自定义指数",
                                                             "分类板块", "自选股",   "常用板块"};

namespace {

// The tree's images (the program's tree image strip).
constexpr int kImageMarkets = 28, kImageFolder = 29, kImageKinds = 30, kImageKind = 31, kImageBlock = 52;
// Compared with the kind's name, so the match depends on the exact text.
const char kSelfSelectedKind[] = "自选股";

SMarketTreeNode Top(int index, int image)
{
    SMarketTreeNode node;
    node.text = MarketTreeTopNames[index];
    node.image = image;
    node.bold = true;
    return node;
}

SMarketTreeNode BlockNode(CSecBlock* block)
{
    SMarketTreeNode node;
    node.text = block->GetName();
    node.image = kImageBlock;
    node.block = block;
    return node;
}

// Null entries are skipped, so a child's position may differ from its position in the source list.
void AddBlocks(SMarketTreeNode& parent, const std::vector<CSecBlock*>& blocks)
{
    for (CSecBlock* b : blocks)
        if (b)
            parent.children.push_back(BlockNode(b));
}

} // namespace

// Either argument may be null: the six top nodes are still returned, those fed by it without
// children. Every top node has to be pushed even when empty, or the later ones would shift and
// MarketTreeCategoryOf would misjudge their items.
std::vector<SMarketTreeNode> BuildMarketTreeNodes(const CSecuritiesList* list, const CSecBlockManager* blocks)
{
    std::vector<SMarketTreeNode> tops;
    SMarketTreeNode markets = Top(MTC_SYSTEM_MARKETS, kImageMarkets);
    markets.expanded = true;
    if (list)
        for (int i = 0; i < list->GetMarketCount(); ++i) {
            CSecMarket* m = list->GetMarketAt(i);
            // The '$' may stand anywhere in the code, so both "B$" and "$$" are left out.
            if (!m || m->GetCode().find('$') != std::string::npos)
                continue;
            SMarketTreeNode node;
            node.text = m->GetName();
            node.image = kImageFolder;
            node.market = m;
            AddBlocks(node, m->KindBlocks());
            // Moving hands over the node with its children instead of copying the whole subtree;
            // node is not used afterwards.
            markets.children.push_back(std::move(node));
        }
    tops.push_back(std::move(markets));

    SMarketTreeNode kinds = Top(MTC_SECURITY_KINDS, kImageFolder);
    if (blocks)
        AddBlocks(kinds, blocks->GetSystemBlockList());
    tops.push_back(std::move(kinds));

    tops.push_back(Top(MTC_CUSTOM_INDEXES, kImageFolder)); // the custom indexes are not listed yet

    SMarketTreeNode blockKinds = Top(MTC_BLOCK_KINDS, kImageKinds);
    blockKinds.expanded = true;
    if (blocks)
        for (CSecBlock* kind : blocks->GetKindsByName()) {
            // Its blocks appear under their own top node below, so listing the kind here would
            // show them twice.
            if (kind->GetName() == kSelfSelectedKind)
                continue;
            SMarketTreeNode node;
            node.text = kind->GetName();
            node.image = kImageKind;
            node.bold = true;
            node.block = kind;
            AddBlocks(node, kind->Children());
            blockKinds.children.push_back(std::move(node));
        }
    tops.push_back(std::move(blockKinds));

    SMarketTreeNode self = Top(MTC_SELF_SELECTED, kImageFolder);
    self.expanded = true;
    if (blocks)
        AddBlocks(self, blocks->GetSelfSelectedList());
    tops.push_back(std::move(self));

    SMarketTreeNode often = Top(MTC_OFTEN_USED, kImageFolder);
    if (blocks)
        AddBlocks(often, blocks->GetOftenList());
    tops.push_back(std::move(often));
    return tops;
}

// Only markets and block kinds have grandchildren. Top index 3 gives MTC_BLOCK_KINDS at depth 0,
// MTC_BLOCK_KIND at depth 1 and MTC_KIND_BLOCK at depth 2, while top index 4 at depth 2 gives
// MTC_NONE.
uint16_t MarketTreeCategoryOf(int topIndex, int depth)
{
    // This range check must come first, as topIndex is used below as an index into kChild.
    if (topIndex < 0 || topIndex >= kMarketTreeTopNodes)
        return MTC_NONE;
    if (depth == 0)
        return static_cast<uint16_t>(topIndex);
    // One entry per top node, in the same order as the top categories.
    static constexpr uint16_t kChild[kMarketTreeTopNodes] = {MTC_MARKET,     MTC_SYSTEM_BLOCK, MTC_CUSTOM_INDEX,
                                                             MTC_BLOCK_KIND, MTC_SELF_BLOCK,   MTC_OFTEN_BLOCK};
    if (depth == 1)
        return kChild[topIndex];
    if (depth == 2 && topIndex == MTC_SYSTEM_MARKETS)
        return MTC_MARKET_KIND_BLOCK;
    if (depth == 2 && topIndex == MTC_BLOCK_KINDS)
        return MTC_KIND_BLOCK;
    return MTC_NONE;
}

// The top nodes, a market and a block kind group other items rather than list securities, so they
// fall to the default, as does MTC_NONE. A new category gives false until it is added here.
bool IsSecurityListCategory(uint16_t category)
{
    switch (category) {
    case MTC_MARKET_KIND_BLOCK:
    case MTC_SYSTEM_BLOCK:
    case MTC_CUSTOM_INDEX:
    case MTC_KIND_BLOCK:
    case MTC_SELF_BLOCK:
    case MTC_OFTEN_BLOCK: return true;
    default: return false;
    }
}
