/*
 * Merges the members of several blocks into one list without adding repeats. One set of the
 * pointers already held is shared across all the blocks, so the first place a security turns up
 * fixes its position.
 */
#include "securities/BlockUnion.h"

#include "securities/SecBlock.h"

#include <unordered_set>

namespace {

void AppendMembers(std::vector<CSecurities*>& target, std::unordered_set<const CSecurities*>& held,
                   const CSecBlock& block)
{
    for (CSecurities* s : block.Members())
        if (s && held.insert(s).second)
            target.push_back(s);
}

} // namespace

void AppendBlockUnion(std::vector<CSecurities*>& target, const std::vector<const CSecBlock*>& blocks,
                      bool withChildren)
{
    // Seeded from target so that repeated calls build one union; duplicates target already holds
    // are left as they are.
    std::unordered_set<const CSecurities*> held(target.begin(), target.end());
    for (const CSecBlock* b : blocks) {
        if (!b)
            continue;
        AppendMembers(target, held, *b);
        if (withChildren)
            for (const CSecBlock* child : b->Children())
                if (child)
                    AppendMembers(target, held, *child);
    }
}

std::vector<CSecurities*> BlockUnion(const std::vector<const CSecBlock*>& blocks, bool withChildren)
{
    std::vector<CSecurities*> out;
    AppendBlockUnion(out, blocks, withChildren);
    return out;
}
