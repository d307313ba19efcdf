#pragma once
// The blocks related to a security, in the tab order of the related-securities
// list: first the block named after the market index the security is
// (SH000001 -> "上海A股", SZ399001 -> "深圳A股", else the index's own name), or
// else the list's index block; then every block of every block kind that
// holds the security, in the kinds' order.

#include <vector>

class CSecBlock;
class CSecBlockManager;
class CSecurities;

struct SRelatedBlocks {
    std::vector<CSecBlock*> blocks;
    int shownTab = 0; // the tab shown first
};

// indexBlock ("板块指数") is emptied and put first when the security is no
// index or no block of its name exists; its members would be the block
// indexes of the related blocks, which this program does not keep. The tab
// shown first follows the link group: min(group + 1, blocks - 1) with two or
// more blocks, else 0.
SRelatedBlocks BuildRelatedBlocks(CSecurities* security, const CSecBlockManager* manager, CSecBlock& indexBlock,
                                  int linkGroup);
