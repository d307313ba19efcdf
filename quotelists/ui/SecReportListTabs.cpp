// The quote list's market and block tabs: a click selects a tab, its
// drop-down mark or a right click opens the tab's block menu, and the keys
// step through tabs, the blocks of a tab and the often-used blocks.

#include "quotelists/ui/SecReportListWnd.h"

#include "chartcore/RegionOwner.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/text/Format.h"
#include "quotelists/QuoteListTabChoice.h"
#include "quotelists/ui/QuoteListSource.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "shell/document/MoraineDoc.h"

namespace {

constexpr uint32_t kRankChangeField = 42; // 涨幅

// Turns the item tree into menus, calling itself for each submenu. An item with command id 0 is a
// submenu if it has children and is left out if it has none. The newColumn flag counts for plain
// commands only.
void AppendBlockMenuItems(CMenu& menu, const std::vector<SBlockMenuItem>& items)
{
    for (const SBlockMenuItem& item : items) {
        if (item.commandId == 0 && !item.children.empty()) {
            CMenu sub;
            sub.CreatePopupMenu();
            // The submenu is filled before it is attached, while the local CMenu is still alive.
            AppendBlockMenuItems(sub, item.children);
            menu.AppendMenu(MF_POPUP, &sub, item.text);
            continue;
        }
        if (item.commandId != 0)
            menu.AppendMenu(MF_STRING | (item.newColumn ? MF_MENUBARBREAK : 0u), item.commandId, item.text);
    }
}

} // namespace

// Returns FALSE when there is no quote list source or the index gives no choice. A choice that
// changes nothing returns TRUE but skips the refill, so the grid keeps its scroll position.
BOOL CSecReportListWnd::SelectTab(int index)
{
    auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
    if (!source)
        return FALSE;
    const ETabChoice choice = SelectListTab(source->Info(), index, m_options.keepSortOnBlockSwitch);
    if (choice == ETabChoice::None)
        return FALSE;
    if (choice == ETabChoice::Changed) {
        m_grid->SetPendingRow(1); // a new block starts at its first row
        Invalidate();
        Refresh();
    }
    return TRUE;
}

// Shows a block together with a ranking by the given field and direction. ShowKeyboardBlock passes
// 0 for both when it asks for no ranking of its own.
BOOL CSecReportListWnd::ShowBlockSorted(CSecBlock* block, uint32_t direction, uint32_t fieldId)
{
    auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
    if (!source || !ShowBlockRanked(source->Info(), block, direction, fieldId, m_options.keepSortOnBlockSwitch))
        return FALSE;
    m_grid->SetPendingRow(1);
    Invalidate();
    Refresh();
    return TRUE;
}

// The document turns the number into a block and a kind. Kind 1 shows the block without a ranking,
// kind 2 ranks it by field 42 in descending order, and other kinds do nothing.
void CSecReportListWnd::ShowKeyboardBlock(int number)
{
    CSecBlock* block = nullptr;
    int kind = 0;
    if (!g_pMoraineDoc || !g_pMoraineDoc->GetListBlock(number, &block, &kind) || !block)
        return;
    if (kind == 1)
        ShowBlockSorted(block, 0, 0);
    else if (kind == 2)
        ShowBlockSorted(block, kSortDescending, kRankChangeField);
}

void CSecReportListWnd::SelectNextTab()
{
    if (auto* source = dynamic_cast<CQuoteListSource*>(m_source.get()))
        SelectTab(NextListTab(source->Info()));
}

// Steps within the current tab through ShowBlock, whereas SelectNextTab goes through SelectTab. A
// null next block, or a source of another type, leaves the list as it is.
void CSecReportListWnd::SelectNextBlockInTab()
{
    auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
    if (CSecBlock* next = source ? NextBlockInTab(source->Info()) : nullptr)
        ShowBlock(next);
}

void CSecReportListWnd::SelectNextOftenBlock()
{
    auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
    CSecBlockManager* blocks = source ? source->Blocks() : nullptr;
    if (!blocks)
        return;
    // The step starts from the block now shown, so repeated key presses walk on through the
    // often-used list.
    if (CSecBlock* next = NextOftenBlock(blocks->GetOftenList(), m_source->CurrentBlock()))
        ShowBlock(next);
}

// Builds the menu for one list tab, given by its index in the tab items. An empty menu is not
// opened, and the user is told the reason only when there are too many blocks.
void CSecReportListWnd::ShowTabBlockMenu(int index, CPoint point)
{
    auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
    CWnd* owner = m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
    std::vector<SBlockMenuItem> items;
    bool tooMany = false;
    if (!source || !owner || !source->Info().BuildTabBlockMenu(index, items, &tooMany) || items.empty()) {
        // The menu's ids end at 6500: a tab with more blocks than that says
        // so rather than list blocks whose ids would run into other commands.
        if (tooMany)
            QVMessageBox(Format("该分类板块超过%u个，无法列出板块菜单",
                                unsigned(kLastBlockMenuCommand - kFirstBlockMenuCommand + 1)),
                         MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Kept for OnBlockMenuCommand, because a menu command carries only its id and not the tab it
    // was opened for. It must be set before the menu runs.
    m_menuTab = index;
    CMenu menu;
    menu.CreatePopupMenu();
    AppendBlockMenuItems(menu, items);
    owner->ClientToScreen(&point);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner);
}

// The id has a meaning only together with the tab stored by ShowTabBlockMenu; a negative m_menuTab
// means there is none, and the command is dropped.
void CSecReportListWnd::OnBlockMenuCommand(UINT id)
{
    auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
    if (!source || m_menuTab < 0)
        return;
    if (ChooseTabMenuBlock(source->Info(), m_menuTab, id, m_options.keepSortOnBlockSwitch) == ETabChoice::Changed) {
        m_grid->SetPendingRow(1);
        Invalidate();
        Refresh();
    }
}

BOOL CSecReportListWnd::OnTabCommand(UINT id)
{
    // Block menu ids form a range, both ends included, and are tested before the single commands.
    // An id in the range counts as handled even if no block changes.
    if (id >= kFirstBlockMenuCommand && id <= kLastBlockMenuCommand) {
        OnBlockMenuCommand(id);
        return TRUE;
    }
    switch (id) {
    case ID_TAB_NEXT: SelectNextTab(); return TRUE;
    case ID_TAB_NEXT_IN_GROUP: SelectNextBlockInTab(); return TRUE;
    case ID_TAB_NEXT_OFTEN: SelectNextOftenBlock(); return TRUE;
    default: return FALSE;
    }
}
