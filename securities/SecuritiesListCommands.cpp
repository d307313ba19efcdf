/*
 * Applies mark and block commands to a vector of securities. Both mark commands go through one
 * helper that rewrites the mark word and flags the change. An ordinary block just lets its members
 * go, while a generated one leads, after one question for the whole set, to removal from the
 * manager's blocks and then from the market.
 */
#include "securities/SecuritiesListCommands.h"

#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"

namespace {

constexpr const char kConfirmRemoveFromSystem[] = "是否从系统中彻底删除该证券"; // 63317

// Replaces the marks instead of adding to them: a word of 0x404 with marks 0x001 is masked to
// 0x400 and becomes 0x401.
void SetMarkWord(CSecurities* security, uint32_t marks)
{
    security->SetMark((security->GetMark() & kSecurityMarkKeptFlag) | marks);
    security->SetDataModified(DATAKIND_CODEINFO, true);
}

} // namespace

void SetSecuritiesMark(int mark, const std::vector<CSecurities*>& securities)
{
    // The range check also protects the kept flag, since 1u << 10 would be 0x400.
    if (mark < 0 || mark >= kSecurityMarkCount)
        return;
    for (CSecurities* security : securities)
        if (security)
            SetMarkWord(security, 1u << mark);
}

void ClearSecuritiesMark(const std::vector<CSecurities*>& securities)
{
    for (CSecurities* security : securities)
        if (security)
            SetMarkWord(security, 0);
}

int AddSecuritiesToBlock(CSecBlock* block, const std::vector<CSecurities*>& securities)
{
    if (!block)
        return 0;
    int added = 0;
    // Membership is tested afresh for each element, so a security listed twice is added and
    // counted once.
    for (CSecurities* security : securities)
        if (security && !block->Contains(security) && block->AddSecurity(security, true))
            ++added;
    return added;
}

bool RemoveSecuritiesFromBlock(CSecBlock* block, const std::vector<CSecurities*>& securities,
                               CSecBlockManager* blocks)
{
    if (!block)
        return false;
    if (!block->HasFlags(BLOCK_FLAG_GENERATED)) {
        for (CSecurities* security : securities)
            if (security)
                block->RemoveSecurity(security);
        return true;
    }
    if (QVMessageBox(kConfirmRemoveFromSystem, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    for (CSecurities* security : securities)
        if (security)
            RemoveSecurityFromSystem(security, blocks);
    return true;
}

bool RemoveSecurityFromSystem(CSecurities* security, CSecBlockManager* blocks)
{
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    // Compares pointers, not codes: an object already taken out is refused even if another
    // security now holds its code.
    if (!market || market->FindSecurity(security->GetCode()) != security)
        return false;
    if (blocks)
        for (CSecBlock* block : blocks->GetBlocksByName())
            if (block->Contains(security))
                block->RemoveSecurity(security);
    return market->RemoveSecurity(security);
}
