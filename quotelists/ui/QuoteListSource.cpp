/*
 * Backs a quote grid with one list information object: LoadRows has the style manager fill it for
 * the visible range, then copies the result into the plain columns and rows the grid reads.
 * Changes to sort, columns and blocks go into the list information, not into those copies, so they
 * show after the next LoadRows. Grid column numbers are zero-based positions among the loaded
 * columns and are translated to style columns before a width or field is changed. ReleaseManager
 * ends loading and saving for good, because the released flag is never reset.
 */
#include "quotelists/ui/QuoteListSource.h"

#include "quotelists/ColumnChooser.h"
#include "quotelists/ListPageCommands.h"
#include "quotelists/ReportListCtrlManager.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"

#include <algorithm>

CQuoteListSource::CQuoteListSource(CReportListCtrlManager* manager, CSecBlockManager* blocks) : m_pBlocks(blocks)
{
    m_info.manager = manager;
}

// The flag is tested before GetManager() is asked, so a released list gets null whatever manager
// its information would still find.
CReportListCtrlManager* CQuoteListSource::Manager() const { return m_bReleased ? nullptr : m_info.GetManager(); }

void CQuoteListSource::SavePage()
{
    if (Manager())
        m_info.SaveColumnsToStyle(true);
}

void CQuoteListSource::ReleaseManager()
{
    // The page is saved before the flag is set, because SavePage does nothing once Manager()
    // returns null.
    SavePage();
    m_bReleased = true;
}

bool CQuoteListSource::LoadRows(int firstRow, int rowsToLoad, int lastVisibleRow)
{
    CReportListCtrlManager* manager = Manager();
    // Rows count from 1, so a first row of 0 is refused. On refusal the columns and rows of the
    // previous load stay as they were.
    if (!manager || firstRow < 1 || rowsToLoad < 1)
        return false;
    const bool loaded = manager->LoadRowRange(m_info, static_cast<uint32_t>(firstRow), static_cast<uint32_t>(rowsToLoad));
    // A negative last row becomes 0 before the cast, which would otherwise turn -1 into a huge
    // unsigned number.
    m_info.lastRow = static_cast<uint32_t>(std::max(lastVisibleRow, 0));
    m_columns.clear();
    for (const SLoadedColumn& c : m_info.loadedColumns)
        m_columns.push_back({static_cast<uint16_t>(c.fieldId), c.caption,
                             c.styleColumn ? static_cast<int>(c.styleColumn->width) : 60});
    m_rows.clear();
    // Rows and their cells are parallel arrays; the loop ends with the shorter one so that neither
    // is read past its end.
    for (size_t i = 0; i < m_info.loadedRows.size() && i < m_info.loadedCells.size(); ++i) {
        SReportGridRow row;
        row.position = static_cast<int>(m_info.loadedRows[i].position);
        row.security = m_info.loadedRows[i].security;
        for (const SListCell& cell : m_info.loadedCells[i])
            row.cells.push_back({cell.state, cell.text});
        m_rows.push_back(std::move(row));
    }
    return loaded;
}

void CQuoteListSource::GoToFirstPage()
{
    if (CReportListCtrlManager* manager = Manager(); manager && !manager->styles.empty())
        m_info.pageName = manager->styles.front().Name;
    // The columns are loaded even when no manager or style gave a new page name; the list then
    // keeps the name it had.
    m_info.LoadColumnsFromStyle();
}

void CQuoteListSource::Reload()
{
    // A list in mode 0 keeps its own block pages; only a list following the manager's tabs
    // rebuilds them here.
    if (CReportListCtrlManager* manager = Manager(); manager && m_info.allMarkets)
        m_info.BuildTabsFrom(manager->tabLists);
}

void CQuoteListSource::SetSort(int column, uint32_t order)
{
    m_info.sortColumn = column;
    m_info.sortOrder = order;
}

void CQuoteListSource::MoveColumn(int from, int to)
{
    auto& columns = m_info.columns;
    const int n = static_cast<int>(columns.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    // The item is copied out before the erase, and the target index counts in the shortened list.
    // Moving 0 to 2 in A B C D leaves B C D, then gives B C A D, so the column ends at the index
    // asked for.
    tagSListColXmlItem moved = columns[static_cast<size_t>(from)];
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + to, std::move(moved));
    m_info.SetStyleField(1);
}

void CQuoteListSource::SetColumnWidth(int column, int width)
{
    // The loaded column names its style column (which may differ when a
    // column without a catalogue entry was skipped).
    if (column < 0 || static_cast<size_t>(column) >= m_info.loadedColumns.size() || width < 0)
        return;
    const uint32_t styleColumn = m_info.loadedColumns[static_cast<size_t>(column)].column;
    // Style columns count from 1, so 0 is rejected here and 1 is subtracted below.
    if (styleColumn < 1 || styleColumn > m_info.columns.size())
        return;
    m_info.columns[styleColumn - 1].width = static_cast<uint32_t>(width);
    m_info.SetStyleField(1);
}

void CQuoteListSource::MoveSecuritiesBefore(const std::vector<CSecurities*>& securities, CSecurities* target)
{
    CSecBlock* block = m_info.GetListBlock();
    if (!block)
        return;
    for (CSecurities* s : securities) {
        if (m_pBlocks) {
            m_pBlocks->MoveSecurityBefore(block, s, target);
            continue;
        }
        // The target's place is counted without the moved security: moving A before D in A B C D
        // looks in B C D and finds 2. A target that is not a member gives the end. The members are
        // read again for each security, as the previous move changed them.
        std::vector<CSecurities*> rest = block->Members();
        std::erase(rest, s);
        const auto at = std::find(rest.begin(), rest.end(), target) - rest.begin();
        block->MoveMemberTo(s, static_cast<int>(at));
    }
}

CSecBlockManager* CQuoteListSource::Blocks() const { return m_pBlocks ? m_pBlocks : CSecBlockManager::GetGlobal(); }

std::vector<CSecurities*> CQuoteListSource::ListSecurities() const
{
    std::vector<CSecurities*> securities;
    securities.reserve(m_info.rows.size());
    for (const SListRowItem& row : m_info.rows)
        if (row.security)
            securities.push_back(row.security);
    return securities;
}

bool CQuoteListSource::ShowBlock(CSecBlock* block)
{
    if (!block)
        return false;
    if (m_info.ShowBlockInTabs(block)) {
        m_info.tabMode = 1;
        return true;
    }
    // A block no tab holds is shown on its own.
    m_info.tabMode = 0;
    m_info.currentBlock = block;
    return true;
}

std::vector<uint32_t> CQuoteListSource::ColumnFields() const
{
    std::vector<uint32_t> ids;
    for (const tagSListColXmlItem& column : m_info.columns)
        ids.push_back(column.fieldId);
    return ids;
}

void CQuoteListSource::SetColumnField(int column, uint32_t fieldId)
{
    // The id is stored in 16 bits, so a larger one is refused rather than cut off.
    if (column < 0 || fieldId == 0 || fieldId > 0xFFFF)
        return;
    auto& columns = m_info.columns;
    // The loaded column names its style column, as for a width change.
    if (static_cast<size_t>(column) < m_info.loadedColumns.size()) {
        const uint32_t styleColumn = m_info.loadedColumns[static_cast<size_t>(column)].column;
        if (styleColumn < 1 || styleColumn > columns.size())
            return;
        columns[styleColumn - 1].fieldId = static_cast<uint16_t>(fieldId);
    } else if (static_cast<size_t>(column) == m_info.loadedColumns.size()) {
        // The position just past the last loaded column means a new column, which is built from
        // the field id in a list of one and then appended.
        std::vector<tagSListColXmlItem> added(1);
        RebuildColumnsFromFields(added, {fieldId});
        columns.push_back(std::move(added.front()));
    } else {
        return;
    }
    m_info.SetStyleField(1);
}

void CQuoteListSource::SetColumnFields(const std::vector<uint32_t>& fieldIds)
{
    // An empty choice changes nothing, so the list is not left without columns.
    if (fieldIds.empty())
        return;
    RebuildColumnsFromFields(m_info.columns, fieldIds);
    m_info.SetStyleField(1);
}

void CQuoteListSource::RestoreDefaultColumns()
{
    // A page without a built-in twin goes back to its stored columns.
    if (!Manager() || !RestoreDefaultListPage(m_info))
        m_info.LoadColumnsFromStyle();
}
