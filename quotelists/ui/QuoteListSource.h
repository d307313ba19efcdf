#pragma once
// The list of a quote list region, from the quote-list core: a list
// information of its own, whose visible rows the style manager loads, and
// whose column, sort and order changes are written back into the list (and
// through it into the page when the page is saved).

#include "quotelists/SecReportListInfoBase.h"
#include "quotelists/ui/ReportGridData.h"
#include "shell/workspace/QuoteListPages.h"

class CReportListCtrlManager;
class CSecBlockManager;

class CQuoteListSource : public IReportGridData, public IQuoteListRegion {
public:
    // Null managers: the global ones (a block reorder then only changes the block).
    explicit CQuoteListSource(CReportListCtrlManager* manager = nullptr, CSecBlockManager* blocks = nullptr);

    CSecReportListInfoBase& Info() { return m_info; }

    bool LoadRows(int firstRow, int rowsToLoad, int lastVisibleRow) override;
    int RowCount() const override { return static_cast<int>(m_info.rowCount); }
    const std::vector<SReportGridColumn>& Columns() const override { return m_columns; }
    const std::vector<SReportGridRow>& Rows() const override { return m_rows; }
    int SortColumn() const override { return m_info.sortColumn; }
    uint32_t SortOrder() const override { return m_info.sortOrder; }
    void SetSort(int column, uint32_t order) override;
    void MoveColumn(int from, int to) override;
    void SetColumnWidth(int column, int width) override;
    CSecBlock* CurrentBlock() const override { return m_info.GetListBlock(); }
    bool IsRangeStatisticsPage() const override { return m_info.IsRangeStatistics(); }
    CSecReportListInfoBase* RangeStatisticsList() override { return m_info.IsRangeStatistics() ? &m_info : nullptr; }
    void MoveSecuritiesBefore(const std::vector<CSecurities*>& securities, CSecurities* target) override;
    int IndexOfSecurity(const CSecurities* security) const override { return m_info.IndexOfSecurity(security); }
    void OpenSecurity(CSecurities*) override {}
    void SavePage() override;
    std::vector<CSecurities*> ListSecurities() const override;
    bool ShowBlock(CSecBlock* block) override;
    std::vector<uint32_t> ColumnFields() const override;
    void SetColumnField(int column, uint32_t fieldId) override;
    void SetColumnFields(const std::vector<uint32_t>& fieldIds) override;
    std::string CurrentStyleName() const override { return m_info.pageName; }
    void SetFormulaColumns(const CFormulaColumnEntries* entries, const CFormulaColumnResults* values) override
    {
        m_info.formulaColumns = entries;
        m_info.formulaValues = values;
    }
    void RestoreDefaultColumns() override;
    // The manager goes before the list: the page is written and the list
    // loads nothing more.
    void ReleaseManager();
    CReportListCtrlManager* Manager() const;
    // The block manager the list's often-used blocks come from (the global one when none was given).
    CSecBlockManager* Blocks() const;

    // The tabs and page a workspace gives a list: its own block pages (mode
    // 0) or the manager's tab list (mode 1); the first page of the manager.
    void SetListMode(uint32_t mode) override { m_info.allMarkets = mode; }
    void GoToFirstPage() override;
    void SetPages(const std::vector<SecBlockPage>& pages) override { m_info.BuildTabsFrom(pages); }
    void Reload() override;

private:
    CSecReportListInfoBase m_info;
    CSecBlockManager* m_pBlocks;
    std::vector<SReportGridColumn> m_columns;
    std::vector<SReportGridRow> m_rows;
    bool m_bReleased = false;
};
