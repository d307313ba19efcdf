/*
 * Decides which block a list shows when a tab, a block menu entry or a ranking is chosen, and what
 * comes next when stepping through tabs and blocks. Selections end in ShowInTab, which drops the
 * old sort when the block changes and then records block, tab and mode. The Next functions only
 * compute an answer and leave applying it to the caller. The functions that take tabs from the
 * list work on tabsInUse when it is set, else on the list's own tabs.
 */
#include "quotelists/QuoteListTabChoice.h"

#include "securities/SecBlock.h"

#include <algorithm>

namespace {

std::vector<SListTabItem>& TabsOf(CSecReportListInfoBase& info) { return info.tabsInUse ? *info.tabsInUse : info.tabs; }
const std::vector<SListTabItem>& TabsOf(const CSecReportListInfoBase& info)
{
    return info.tabsInUse ? *info.tabsInUse : info.tabs;
}

// Shows block in tab index (both checked by the caller).
ETabChoice ShowInTab(CSecReportListInfoBase& info, size_t index, CSecBlock* block, bool keepSort)
{
    // With tabMode 0 even the current tab with the same block is a change, since the mode still
    // has to become 1.
    if (info.tabMode != 0 && info.currentTab == static_cast<int32_t>(index) && info.GetListBlock() == block)
        return ETabChoice::Unchanged;
    // This must run before the tab is altered, because it compares the new block with the one
    // GetListBlock still reports.
    ResetSortForBlockChange(info, block, keepSort);
    TabsOf(info)[index].currentBlock = block;
    info.currentTab = static_cast<int32_t>(index);
    info.tabMode = 1;
    return ETabChoice::Changed;
}

} // namespace

std::string MarketTabCaption(const SListTabItem& tab, bool modern)
{
    std::string caption = tab.currentBlock ? tab.currentBlock->GetName() : std::string();
    if (tab.blocks.size() > 1)
        caption += modern ? kModernTabMark : kClassicTabMark;
    return caption;
}

bool HitsTabDropDown(const SListTabItem& tab, int xInTab, int tabWidth, bool modern)
{
    if (tab.blocks.size() < 2 || xInTab < 0 || xInTab >= tabWidth)
        return false;
    // The mark takes the right end of the tab: with a tab 80 wide and a mark 12 wide, x from 68 to
    // 79 hits it.
    return xInTab >= tabWidth - (modern ? kModernTabMarkWidth : kClassicTabMarkWidth);
}

void ResetSortForBlockChange(CSecReportListInfoBase& info, const CSecBlock* next, bool keepSort)
{
    const CSecBlock* shown = info.GetListBlock();
    // The sort survives when no block was shown before or when the same block is chosen again.
    if (!keepSort && shown && shown != next && info.sortColumn != 0)
        info.ClearSort();
}

ETabChoice SelectListTab(CSecReportListInfoBase& info, int index, bool keepSort)
{
    std::vector<SListTabItem>& tabs = TabsOf(info);
    if (index < 0 || static_cast<size_t>(index) >= tabs.size() || !tabs[static_cast<size_t>(index)].currentBlock)
        return ETabChoice::None;
    return ShowInTab(info, static_cast<size_t>(index), tabs[static_cast<size_t>(index)].currentBlock, keepSort);
}

ETabChoice ChooseTabMenuBlock(CSecReportListInfoBase& info, int tabIndex, uint32_t commandId, bool keepSort)
{
    CSecBlock* block = info.BlockOfMenuCommand(tabIndex, commandId);
    if (!block)
        return ETabChoice::None;
    // ShowInTab does not check the index, so this relies on a block being found only for a
    // tabIndex that names a tab.
    return ShowInTab(info, static_cast<size_t>(tabIndex), block, keepSort);
}

int NextListTab(const CSecReportListInfoBase& info)
{
    const std::vector<SListTabItem>& tabs = TabsOf(info);
    if (tabs.empty())
        return -1;
    // In tabMode 0 the current tab itself is the next one to show. Otherwise the step wraps: with
    // three tabs, 2 leads to 3, which is out of range and becomes 0.
    const int next = info.tabMode == 0 ? info.currentTab : info.currentTab + 1;
    return next < 0 || static_cast<size_t>(next) >= tabs.size() ? 0 : next;
}

// Steps through blocks and group children as one ring. For A, a group with children g1 and g2,
// then B, the sequence is A, g1, g2, B and A again. The result is null when the current block is
// neither in the tab nor a child of one of its blocks.
CSecBlock* NextBlockInTab(const CSecReportListInfoBase& info)
{
    const std::vector<SListTabItem>& tabs = TabsOf(info);
    if (info.tabMode == 0 || info.currentTab < 0 || static_cast<size_t>(info.currentTab) >= tabs.size())
        return nullptr;
    const std::vector<CSecBlock*>& blocks = tabs[static_cast<size_t>(info.currentTab)].blocks;
    const CSecBlock* current = tabs[static_cast<size_t>(info.currentTab)].currentBlock;
    if (blocks.empty() || !current)
        return nullptr;
    // The block of the tab at i, or its first child when it is a group with children.
    auto entered = [&](size_t i) -> CSecBlock* {
        // The modulo turns the step past the last block into the first one.
        CSecBlock* b = blocks[i % blocks.size()];
        return b && !b->Children().empty() ? b->Children().front() : b;
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i] == current)
            return entered(i + 1);
        if (!blocks[i])
            continue;
        const std::vector<CSecBlock*>& children = blocks[i]->Children();
        const auto at = std::find(children.begin(), children.end(), current);
        if (at == children.end())
            continue;
        if (at + 1 != children.end())
            return *(at + 1);
        return entered(i + 1);
    }
    return nullptr;
}

CSecBlock* NextOftenBlock(const std::vector<CSecBlock*>& often, const CSecBlock* current)
{
    if (often.empty())
        return nullptr;
    const auto at = std::find(often.begin(), often.end(), current);
    // No current block, one that is not in the list, and the last one all lead to the first.
    if (!current || at == often.end() || at + 1 == often.end())
        return often.front();
    return *(at + 1);
}

bool SortListByField(CSecReportListInfoBase& info, uint32_t direction, uint32_t fieldId)
{
    constexpr uint32_t kFirstQuoteField = 11, kLastQuoteField = 66, kCodeField = 1, kNameField = 2;
    // Rejected input returns before anything is changed, so the list keeps its sort.
    if (direction == 0 || fieldId < kFirstQuoteField || fieldId > kLastQuoteField)
        return false;
    info.sortOrder = direction == kSortAscending ? kSortAscending : kSortDescending;
    std::vector<tagSListColXmlItem>& columns = info.columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].fieldId == fieldId) {
            info.sortColumn = static_cast<int32_t>(i) + 1;
            return true;
        }
    auto codeOrName = [&](size_t i) {
        return i < columns.size() && (columns[i].fieldId == kCodeField || columns[i].fieldId == kNameField);
    };
    // The new column goes behind a leading code and name: with both in front it is inserted at 2
    // and sortColumn becomes 3; with only one of them, at 1 and 2.
    const size_t at = codeOrName(0) ? (codeOrName(1) ? 2 : 1) : 0;
    tagSListColXmlItem column;
    column.fieldId = static_cast<uint16_t>(fieldId);
    column.width = 60;
    column.cycle = -1;
    column.attrib = 0;
    // Inserting may move the elements, so pointers into info.columns taken earlier no longer hold.
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(std::min(at, columns.size())), std::move(column));
    // The list's own column: the page is not marked changed by a ranking.
    info.sortColumn = static_cast<int32_t>(std::min(at, columns.size() - 1)) + 1;
    return true;
}

bool ShowBlockRanked(CSecReportListInfoBase& info, CSecBlock* block, uint32_t direction, uint32_t fieldId,
                     bool keepSort)
{
    // Read before ShowBlockInTabs, which may change the shown block; afterwards the old and new
    // block could not be told apart.
    const CSecBlock* shown = info.GetListBlock();
    if (!info.ShowBlockInTabs(block))
        return false;
    info.tabMode = 1;
    // Clearing has to come before SortListByField, or it would wipe the ranking just set.
    if (!keepSort && shown && shown != block && info.sortColumn != 0)
        info.ClearSort();
    // The result is not passed on: with a direction or field that is refused, the block is still
    // shown and the function returns true.
    SortListByField(info, direction, fieldId);
    return true;
}
