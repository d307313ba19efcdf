/*
 * Builds the tab list for one security: the blocks containing it are gathered from the manager's
 * kinds, then a single front block is put before them. For an index that front is looked up by
 * code or name; failing that, the caller's index block serves. The result holds bare pointers, so
 * the blocks must outlive it.
 */
#include "analysis/RelatedBlocks.h"

#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

// The block an index stands for: its market's index by code, else by name.
CSecBlock* BlockOfIndex(CSecurities& security, const CSecBlockManager& manager)
{
    CSecBlock* found = nullptr;
    if (security.GetMarket() && security.GetMarket()->GetIndexSecurity() == &security) {
        const std::string code = security.GetFullCode();
        if (code == "SH000001")
            found = manager.FindBlock("上海A股");
        else if (code == "SZ399001")
            found = manager.FindBlock("深圳A股");
    }
    // A failed lookup by code also falls back to the name, and may still give null.
    return found ? found : manager.FindBlock(security.GetName());
}

} // namespace

SRelatedBlocks BuildRelatedBlocks(CSecurities* security, const CSecBlockManager* manager, CSecBlock& indexBlock,
                                  int linkGroup)
{
    SRelatedBlocks out;
    if (!security)
        return out;
    if (manager)
        for (CSecBlock* kind : manager->GetKindList())
            if (kind)
                for (CSecBlock* block : kind->Children())
                    if (block && block->Contains(security) && !BlockListContains(out.blocks, block))
                        out.blocks.push_back(block);
    CSecBlock* front = security->IsIndex() && manager ? BlockOfIndex(*security, *manager) : nullptr;
    if (!front) {
        indexBlock.Clear();
        front = &indexBlock;
    }
    out.blocks.insert(out.blocks.begin(), front);
    const int n = int(out.blocks.size());
    // With 3 blocks, group 0 shows tab 1 and group 5 is capped at tab 2; negative groups count as
    // 0.
    out.shownTab = n >= 2 ? std::min(std::max(linkGroup, 0) + 1, n - 1) : 0;
    return out;
}
