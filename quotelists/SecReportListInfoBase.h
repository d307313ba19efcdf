#pragma once
// The state every list-like window keeps about the list it shows: which list
// style (page) it uses and its working copy of the columns, its tabs of
// markets and blocks, the sort column and order, the rows in list order and
// the loaded page of rows on screen. The quote list region and the report
// regions derive from it; it draws nothing and has no window.
//
// Sort state: a 1-based sort column (0 unsorted) and an order code, 16
// ascending or 8 descending. A list starts unsorted with 16; a newly chosen
// sort column sorts descending (8); choosing the sorted column again toggles.

#include "quotelists/ListPageRecords.h"
#include "quotelists/ListSortKeys.h"
#include "quotelists/ReportListStyle.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CFormulaColumnEntries;
class CFormulaColumnResults;
class CReportListCtrlManager;
class CSecBlock;
class CSecurities;

// The page a new list shows.
extern const char* const kDefaultListPageName; // "行情"
// The style whose lists show range statistics over [rangeStart, rangeEnd]:
// a stored style name, compared as stored (not a translated text).
extern const char* const kRangeStatisticsStyleName; // "阶段统计"
bool IsRangeStatisticsStyleName(const std::string& name);

// Default length of the statistics period: 15 days before now.
constexpr uint32_t kDefaultRangeSeconds = 1296000;

class CSecReportListInfoBase {
public:
    CSecReportListInfoBase();
    virtual ~CSecReportListInfoBase() = default;
    CSecReportListInfoBase(const CSecReportListInfoBase&) = default;
    CSecReportListInfoBase& operator=(const CSecReportListInfoBase&) = default;

    // ---- virtual operations
    // The security after (before) the given one in the list's order, wrapping
    // at the ends (CReportListCtrlManager::GetAdjacentSecurity); null when
    // there is none.
    virtual CSecurities* GetNextSecurity(CSecurities* security);
    virtual CSecurities* GetPrevSecurity(CSecurities* security);
    // Brings the stored definitions of the page's formula columns up to date; the base does nothing.
    virtual void UpdateFormulaColumns(SReportListStyle* style, bool save) {}
    // The caption of a formula column (ids 600..629) as the quote list's grid
    // names it; empty keeps the catalogue caption. styleColumn is 0-based.
    // The base names it by the grid's formula columns.
    virtual std::string GetFormulaColumnName(size_t styleColumn) const;

    // ---- the page
    // The style named pageName in the manager; null for an empty name or none.
    SReportListStyle* GetStyle() const;
    // Stores the value in the style's modified word (1 after changing columns).
    void SetStyleField(uint32_t value);
    // Writes the working columns into the style and its file when the style's
    // modified word is set; false when nothing was written or the write failed.
    bool SaveColumnsToStyle(bool flag);
    // Copies the style's columns into the working columns (empty when none).
    void LoadColumnsFromStyle();
    bool IsRangeStatistics() const { return IsRangeStatisticsStyleName(pageName); }

    // ---- sort state
    // A header click on 1-based column c: a new column sorts descending, the
    // sorted one toggles.
    void OnSortColumnClicked(int column);
    // No sort column, order 16.
    void ClearSort();

    // ---- lookups
    // The block the list shows: the current tab's block in tab mode, else currentBlock.
    CSecBlock* GetListBlock() const;
    // Index of the first row holding the security; -1 for none, a null pointer or no rows.
    int FindRowOfSecurity(const CSecurities* security) const;
    // The same (0-based position in the list order), by the row index built with the rows.
    int IndexOfSecurity(const CSecurities* security) const;
    // Smallest index below the sub-list count whose key record holds the key; -1 when none.
    int FindSubListIndex(uint32_t key) const;
    // The block menu of tab tabIndex; false (menu empty) for a tab that is
    // not there, and for one whose blocks and children need ids past
    // kLastBlockMenuCommand (*tooMany, when given, is set then): the ids
    // after it belong to other commands, so such a menu is refused whole.
    bool BuildTabBlockMenu(int tabIndex, std::vector<SBlockMenuItem>& menu, bool* tooMany = nullptr) const;
    // The block a command of that menu names; null for an id outside it.
    CSecBlock* BlockOfMenuCommand(int tabIndex, uint32_t commandId) const;

    // ---- tabs
    // Replaces the tabs by one per block group of the list that holds a
    // block; a tab shows its second block when it has more than one and the
    // first is null or no self-selected block, else its first. Tab 0 becomes current.
    void BuildTabsFrom(const std::vector<std::vector<CSecBlock*>>& tabLists);
    // Shows the block in the first tab that holds it (directly or as a child
    // of one of its groups); false, and nothing changes, when no tab does.
    bool ShowBlockInTabs(CSecBlock* block);
    // A block about to be destroyed leaves the tabs (a tab showing it shows
    // its first remaining block) and the list; true when the list held it.
    bool ForgetBlock(const CSecBlock* block);

    // Replaces the rows and rebuilds the row index (first position of each security).
    void SetRows(std::vector<SListRowItem>&& newRows);

    // ---- fields
    std::string pageName;
    uint32_t reserved0 = 0;
    int32_t sortColumn = 0;
    uint32_t sortOrder = kSortAscending;
    uint32_t regionWords2[2] = {};
    uint32_t regionWords3[3] = {};
    std::vector<uint32_t> regionItems;
    std::vector<SSubListKey> subListKeys;
    std::vector<std::vector<CSecurities*>> subLists; // parallel to subListKeys; bounds the search
    std::vector<SListTabItem>* tabsInUse = nullptr;
    std::vector<SListTabItem> tabs;
    int32_t currentTab = 0;
    uint32_t tabMode = 1;         // nonzero: the list shows the current tab's current block
    uint32_t quoteListWindow = 1; // nonzero only in the quote list region
    uint32_t reserved1 = 0;
    std::vector<tagSListColXmlItem> columns;
    std::vector<SListRowItem> rows; // every security of the block in list order
    uint32_t rangeStart = 0;        // now - 15 days
    uint32_t rangeEnd = 0;          // now
    uint32_t allMarkets = 1;        // 1: the tabs follow the manager's default tab list
    uint32_t regionWord1 = 0;
    uint16_t regionHalfWord = 0;
    uint32_t regionWord2 = 0;

    CSecBlock* currentBlock = nullptr; // shown when tabMode is 0
    // The loaded page.
    uint32_t rowCount = 0;  // securities in the block
    uint32_t loadStamp = 0; // the manager's update counter at the last load
    uint32_t rowsToLoad = 0;
    uint32_t firstRow = 1;  // 1-based
    uint32_t lastRow = 0;
    std::vector<SLoadedColumn> loadedColumns;
    // The formula columns of the grid showing the list and their values; the
    // grid owns both (null: a list without formula columns).
    const CFormulaColumnEntries* formulaColumns = nullptr;
    const CFormulaColumnResults* formulaValues = nullptr;
    std::vector<SLoadedRowHead> loadedRows;
    std::vector<SListRowCells> loadedCells;

    // The manager the page names are looked up in; null: the global one.
    CReportListCtrlManager* manager = nullptr;
    // Keys kept for the next sort (ListSortKeys.h).
    CListSortKeys sortKeys;

    CReportListCtrlManager* GetManager() const;

private:
    std::unordered_map<const CSecurities*, int> m_rowIndex;
};
