/*
 * Holds what a list window knows about its list and answers lookups on it. The page name is
 * resolved to a style through the manager on each call, columns are copied between that style and
 * a working copy, and a header click changes the sort state without reordering the rows. Tab
 * lookups read tabsInUse when it is set and the object's own tabs otherwise. SetRows keeps the row
 * index in step with the rows, and the style's modified word must be nonzero before
 * SaveColumnsToStyle writes anything.
 */
#include "quotelists/SecReportListInfoBase.h"

#include "quotelists/FormulaColumns.h"

#include "quotelists/ReportListCtrlManager.h"
#include "securities/SecBlock.h"

#include <algorithm>
#include <ctime>

const char* const kDefaultListPageName = "行情";
const char* const kRangeStatisticsStyleName = "阶段统计";

bool IsRangeStatisticsStyleName(const std::string& name)
{
    return name == kRangeStatisticsStyleName;
}

CSecReportListInfoBase::CSecReportListInfoBase() : pageName(kDefaultListPageName)
{
    // One clock reading serves both bounds, so the period is exactly 1296000 seconds long (15 *
    // 86400).
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    rangeEnd = now;
    rangeStart = now - kDefaultRangeSeconds;
}

CReportListCtrlManager* CSecReportListInfoBase::GetManager() const
{
    // The global manager may be null too, so callers test the result before using it.
    return manager ? manager : CReportListCtrlManager::GetGlobal();
}

CSecurities* CSecReportListInfoBase::GetNextSecurity(CSecurities* security)
{
    CReportListCtrlManager* m = GetManager();
    return m ? m->GetAdjacentSecurity(this, security, true) : nullptr;
}

CSecurities* CSecReportListInfoBase::GetPrevSecurity(CSecurities* security)
{
    CReportListCtrlManager* m = GetManager();
    return m ? m->GetAdjacentSecurity(this, security, false) : nullptr;
}

SReportListStyle* CSecReportListInfoBase::GetStyle() const
{
    CReportListCtrlManager* m = GetManager();
    if (pageName.empty() || !m)
        return nullptr;
    return m->FindStyle(pageName);
}

void CSecReportListInfoBase::SetStyleField(uint32_t value)
{
    if (SReportListStyle* style = GetStyle())
        style->modified = value;
}

bool CSecReportListInfoBase::SaveColumnsToStyle(bool flag)
{
    SReportListStyle* style = GetStyle();
    // A zero modified word ends the save before the style is touched, so SetStyleField(1) has to
    // come first.
    if (!style || style->modified == 0)
        return false;
    // Missing page columns start as defaults, extra ones go; then every
    // working column is copied whole.
    style->columns.resize(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        style->columns[i] = columns[i];
    // The modified word stays as it was (the caller decides when the page is clean).
    const uint32_t modified = style->modified;
    const bool written = GetManager()->WriteStyleFile(style);
    style->modified = modified;
    // Runs even when the file write failed, because the style in memory already has the new
    // columns; the result still reports the write.
    UpdateFormulaColumns(style, flag);
    return written;
}

void CSecReportListInfoBase::LoadColumnsFromStyle()
{
    const SReportListStyle* style = GetStyle();
    // This is a copy: later edits of the working columns reach the style only through
    // SaveColumnsToStyle.
    columns = style ? style->columns : std::vector<tagSListColXmlItem>{};
}

void CSecReportListInfoBase::OnSortColumnClicked(int column)
{
    if (column == sortColumn) {
        // From an unsorted list, clicking column 3 gives order 8, clicking it again gives 16, and
        // clicking column 5 then gives 8.
        sortOrder = sortOrder == kSortDescending ? kSortAscending : kSortDescending;
    } else {
        sortColumn = column;
        sortOrder = kSortDescending;
    }
}

void CSecReportListInfoBase::ClearSort()
{
    sortColumn = 0;
    sortOrder = kSortAscending;
}

CSecBlock* CSecReportListInfoBase::GetListBlock() const
{
    if (tabMode == 0)
        return currentBlock;
    const std::vector<SListTabItem>& t = tabsInUse ? *tabsInUse : tabs;
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (currentTab < 0 || static_cast<size_t>(currentTab) >= t.size())
        return nullptr;
    return t[static_cast<size_t>(currentTab)].currentBlock;
}

int CSecReportListInfoBase::FindRowOfSecurity(const CSecurities* security) const
{
    if (!security)
        return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].security == security)
            return static_cast<int>(i);
    return -1;
}

int CSecReportListInfoBase::IndexOfSecurity(const CSecurities* security) const
{
    if (!security || rows.empty())
        return -1;
    auto it = m_rowIndex.find(security);
    // The rows are a public field, so a stored position counts only if it is still in range and
    // its row still holds this security.
    if (it != m_rowIndex.end() && static_cast<size_t>(it->second) < rows.size() &&
        rows[static_cast<size_t>(it->second)].security == security)
        return it->second;
    // The rows were changed without SetRows: look them through.
    return FindRowOfSecurity(security);
}

int CSecReportListInfoBase::FindSubListIndex(uint32_t key) const
{
    // The shorter of the two parallel vectors bounds the search, so a returned index is valid in
    // both.
    const size_t n = std::min(subLists.size(), subListKeys.size());
    for (size_t i = 0; i < n; ++i)
        if (subListKeys[i].key == key)
            return static_cast<int>(i);
    return -1;
}

void CSecReportListInfoBase::SetRows(std::vector<SListRowItem>&& newRows)
{
    rows = std::move(newRows);
    m_rowIndex.clear();
    m_rowIndex.reserve(rows.size());
    // try_emplace keeps the first entry: a security in rows 2 and 7 maps to 2, as
    // FindRowOfSecurity would find it.
    for (size_t i = 0; i < rows.size(); ++i)
        m_rowIndex.try_emplace(rows[i].security, static_cast<int>(i));
}

// Blocks take ids by their position and children take the ids after all n blocks. With 5 blocks,
// where block 1 has 3 children and block 3 has 2, the offsets are 0, 2 and 4 for the plain blocks,
// 5 to 7 for the first group's children and 8 to 9 for the second's.
bool CSecReportListInfoBase::BuildTabBlockMenu(int tabIndex, std::vector<SBlockMenuItem>& menu, bool* tooMany) const
{
    menu.clear();
    if (tooMany)
        *tooMany = false;
    const std::vector<SListTabItem>& t = tabsInUse ? *tabsInUse : tabs;
    if (tabIndex < 0 || static_cast<size_t>(tabIndex) >= t.size())
        return false;
    const std::vector<CSecBlock*>& blocks = t[static_cast<size_t>(tabIndex)].blocks;
    const uint32_t n = static_cast<uint32_t>(blocks.size());
    uint32_t child = 0; // one running number over the children of every group
    uint64_t lastId = 0;
    for (uint32_t i = 0; i < n; ++i) {
        CSecBlock* block = blocks[i];
        // A null block gets no item but still uses up its position, so the ids of the blocks
        // behind it do not shift.
        if (!block)
            continue;
        SBlockMenuItem item;
        item.text = block->GetName();
        item.block = block;
        if (block->Children().empty()) {
            item.commandId = kFirstBlockMenuCommand + i;
            lastId = std::max<uint64_t>(lastId, item.commandId);
            item.newColumn = i > 0 && i % kBlockMenuColumnRows == 0;
        } else {
            const std::vector<CSecBlock*>& children = block->Children();
            for (size_t k = 0; k < children.size(); ++k, ++child) {
                SBlockMenuItem c;
                // The sum is taken in 64 bits so that a wrapped 32-bit id cannot slip under the
                // limit test after the loop.
                lastId = std::max<uint64_t>(lastId, uint64_t(kFirstBlockMenuCommand) + n + child);
                c.commandId = kFirstBlockMenuCommand + n + child;
                // A null child keeps its place and id with an empty text.
                c.text = children[k] ? children[k]->GetName() : std::string();
                c.block = children[k];
                c.newColumn = k > 0 && k % kBlockMenuColumnRows == 0;
                item.children.push_back(std::move(c));
            }
        }
        menu.push_back(std::move(item));
    }
    // Past the menu's range the ids would choose nothing or another command.
    if (lastId > kLastBlockMenuCommand) {
        menu.clear();
        if (tooMany)
            *tooMany = true;
        return false;
    }
    return true;
}

// Builds the menu again instead of keeping it, so an id names the same block only while the tab's
// blocks and their children are unchanged since the menu was shown.
CSecBlock* CSecReportListInfoBase::BlockOfMenuCommand(int tabIndex, uint32_t commandId) const
{
    std::vector<SBlockMenuItem> menu;
    if (!BuildTabBlockMenu(tabIndex, menu))
        return nullptr;
    for (const SBlockMenuItem& item : menu) {
        // A group is given no command id of its own, so id 0 must not match a top-level item.
        if (item.commandId == commandId && item.commandId != 0)
            return item.block;
        for (const SBlockMenuItem& c : item.children)
            if (c.commandId == commandId)
                return c.block;
    }
    return nullptr;
}

void CSecReportListInfoBase::BuildTabsFrom(const std::vector<std::vector<CSecBlock*>>& tabLists)
{
    tabs.clear();
    for (const std::vector<CSecBlock*>& blocks : tabLists) {
        // Empty groups leave no tab, so tab numbers can differ from positions in tabLists: {A},
        // {}, {B} become tabs 0 and 1.
        if (blocks.empty())
            continue;
        SListTabItem tab;
        tab.blocks = blocks;
        const bool firstIsSelf = blocks[0] && blocks[0]->HasFlags(BLOCK_FLAG_SELF);
        tab.currentBlock = blocks.size() > 1 && !firstIsSelf ? blocks[1] : blocks[0];
        tabs.push_back(std::move(tab));
    }
    // Otherwise the lookups would go on reading the other tab list instead of the one just built.
    tabsInUse = nullptr;
    currentTab = 0;
}

bool CSecReportListInfoBase::ForgetBlock(const CSecBlock* block)
{
    if (!block)
        return false;
    bool held = false;
    if (currentBlock == block) {
        currentBlock = nullptr;
        held = true;
    }
    // Both lists are searched, not just the one in use, so that neither keeps a pointer to the
    // destroyed block.
    for (std::vector<SListTabItem>* t : {&tabs, tabsInUse}) {
        if (!t)
            continue;
        for (SListTabItem& tab : *t) {
            // The erase stands left of the || so that it runs for every tab; the other way round
            // it would be skipped after the first hit.
            held = std::erase(tab.blocks, block) > 0 || held;
            if (tab.currentBlock == block) {
                // Comes after the erase, so the front block cannot be the one being forgotten.
                tab.currentBlock = tab.blocks.empty() ? nullptr : tab.blocks.front();
                held = true;
            }
        }
    }
    return held;
}

bool CSecReportListInfoBase::ShowBlockInTabs(CSecBlock* block)
{
    std::vector<SListTabItem>& t = tabsInUse ? *tabsInUse : tabs;
    if (!block)
        return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (BlockListContains(t[i].blocks, block)) {
            // The tab's block and currentTab change together because GetListBlock reads both in
            // tab mode.
            t[i].currentBlock = block;
            currentTab = static_cast<int32_t>(i);
            return true;
        }
    return false;
}

std::string CSecReportListInfoBase::GetFormulaColumnName(size_t styleColumn) const
{
    // The index counts the working columns, not the style's, so unsaved column changes are already
    // taken into account.
    if (!formulaColumns || styleColumn >= columns.size())
        return {};
    return formulaColumns->GetFormulaColumnName(columns[styleColumn].fieldId);
}
