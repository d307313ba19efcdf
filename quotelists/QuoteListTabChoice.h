#pragma once
// Choosing what a quote list's market and block tabs show: selecting a tab,
// picking a block from a tab's block menu, stepping to the next tab, to the
// next block of a tab or to the next often-used block, and the caption with
// its drop-down mark. The window draws the tabs and asks these.
//
// Switching blocks clears the list's sort column unless the user keeps the
// sort across blocks, so a new block does not open ranked by a column the
// user chose for another.

#include "quotelists/SecReportListInfoBase.h"

#include <cstdint>
#include <string>
#include <vector>

// The mark after the caption of a tab holding more than one block.
inline constexpr const char kClassicTabMark[] = "▲";
inline constexpr const char kModernTabMark[] = "|▼";
// How far from a marked tab's right edge a left click opens its block menu.
constexpr int kClassicTabMarkWidth = 35;
constexpr int kModernTabMarkWidth = 20;

// The caption of a tab: its current block's name, and the mark when it holds more than one block.
std::string MarketTabCaption(const SListTabItem& tab, bool modern);
// True when a left click xInTab pixels from the left of a tabWidth-wide tab
// falls on its drop-down mark (and so opens the block menu).
bool HitsTabDropDown(const SListTabItem& tab, int xInTab, int tabWidth, bool modern);

// Clears the sort when the list goes from a block it shows to another one,
// unless keepSort (the user's "切换板块保持排序").
void ResetSortForBlockChange(CSecReportListInfoBase& info, const CSecBlock* next, bool keepSort);

enum class ETabChoice {
    None,      // no such tab, no such block: nothing changed
    Unchanged, // the choice is what the list shows already
    Changed,   // the list shows another block: fill again
};
// Makes tab index the current tab and shows its current block.
ETabChoice SelectListTab(CSecReportListInfoBase& info, int index, bool keepSort);
// The block a command of tab tabIndex's block menu names becomes that tab's
// current block, and the tab the current one.
ETabChoice ChooseTabMenuBlock(CSecReportListInfoBase& info, int tabIndex, uint32_t commandId, bool keepSort);
// The tab after the current one, wrapping; -1 without tabs.
int NextListTab(const CSecReportListInfoBase& info);
// The block after the shown one in the current tab: the next of the tab's
// blocks, or within a group the next child, going on to the next block of the
// tab (its first child when it is a group) after the last one; null when the
// list shows nothing of the tab.
CSecBlock* NextBlockInTab(const CSecReportListInfoBase& info);
// The often-used block after the current one; the first when the current one
// is none of them or the last; null without often-used blocks.
CSecBlock* NextOftenBlock(const std::vector<CSecBlock*>& often, const CSecBlock* current);

// Ranks the list by a realtime quote field (ids 11..66) with direction 8 or
// 16 (any other nonzero value is 8): the first column showing the field
// becomes the sort column, or a new 60-pixel column for it goes in after the
// leading code and name columns. Direction 0 or another field leaves the sort
// as it is; false then.
bool SortListByField(CSecReportListInfoBase& info, uint32_t direction, uint32_t fieldId);
// Shows a block that one of the tabs holds, then ranks it as SortListByField
// says; false, and nothing changes, when no tab holds the block. A switch to
// another block clears the old sort first (unless keepSort), so the ranking
// asked for is the one that stays.
bool ShowBlockRanked(CSecReportListInfoBase& info, CSecBlock* block, uint32_t direction, uint32_t fieldId,
                     bool keepSort);
