#pragma once
// What the report grid needs of the list it shows (the quote list region
// answers it from its list information): a page of the rows on screen with
// their cell texts and colour states, the columns, the sort state, and the
// changes the user makes through the grid.

#include "quotelists/ListPageRecords.h" // the sort orders

#include <cstdint>
#include <string>
#include <vector>

class CFormulaColumnEntries;
class CFormulaColumnResults;
class CSecBlock;
class CSecReportListInfoBase;
class CSecurities;

struct SReportGridColumn {
    uint16_t fieldId = 0;
    std::string caption; // with the sort mark of the sorted column
    int width = 60;
};

struct SReportGridCell {
    uint32_t colorState = 0;
    std::string text;
};

struct SReportGridRow {
    int position = 0; // 1-based place in the ordered list, which is also the grid row
    CSecurities* security = nullptr;
    std::vector<SReportGridCell> cells; // one per column
};


class IReportGridData {
public:
    virtual ~IReportGridData() = default;

    // Loads the columns and at most rowsToLoad rows from the 1-based firstRow;
    // false when there is nothing to show (the grid then keeps what it shows).
    virtual bool LoadRows(int firstRow, int rowsToLoad, int lastVisibleRow) = 0;
    // Rows of the whole list.
    virtual int RowCount() const = 0;
    virtual const std::vector<SReportGridColumn>& Columns() const = 0;
    // The loaded rows, ascending and contiguous by position.
    virtual const std::vector<SReportGridRow>& Rows() const = 0;

    // 1-based column (0 none) and order (16 ascending, 8 descending).
    virtual int SortColumn() const = 0;
    virtual uint32_t SortOrder() const = 0;
    virtual void SetSort(int column, uint32_t order) = 0;
    // Moves the column at from (0-based) to the place to; marks the page changed.
    virtual void MoveColumn(int from, int to) = 0;
    // The user dragged the width of the 0-based column.
    virtual void SetColumnWidth(int column, int width) = 0;

    // The block shown; null when none.
    virtual CSecBlock* CurrentBlock() const = 0;
    // The range-statistics page: its header cells only resize.
    virtual bool IsRangeStatisticsPage() const = 0;
    // The list whose range the range-statistics dialog sets; null when none.
    virtual CSecReportListInfoBase* RangeStatisticsList() { return nullptr; }
    // Moves each security directly in front of the target in the current
    // block, in the given order, and stores the block.
    virtual void MoveSecuritiesBefore(const std::vector<CSecurities*>& securities, CSecurities* target) = 0;
    // 0-based place of the security in the ordered list; -1 when absent.
    virtual int IndexOfSecurity(const CSecurities* security) const = 0;
    // The user opened the security (Enter, double click, "打开").
    virtual void OpenSecurity(CSecurities* security) = 0;
    // "打开新窗口": a new chart window linked to the list shows it; false when none opened.
    virtual bool OpenInNewWindow(CSecurities*) { return false; }
    // The list goes: a page whose columns the user changed is written.
    virtual void SavePage() {}

    // ---- what the grid's menu commands change (a list that has no pages or
    // blocks of its own keeps the defaults, which change nothing)
    // Every security of the list, in list order.
    virtual std::vector<CSecurities*> ListSecurities() const { return {}; }
    // Shows the block; false when the list cannot show it.
    virtual bool ShowBlock(CSecBlock*) { return false; }
    // The field ids of the page's columns, in order.
    virtual std::vector<uint32_t> ColumnFields() const { return {}; }
    // The 0-based grid column takes the field (one past the last: a new
    // column at the end); the page is marked changed.
    virtual void SetColumnField(int, uint32_t) {}
    // The page's columns become fresh columns of the fields, in order.
    virtual void SetColumnFields(const std::vector<uint32_t>&) {}
    // The page's columns go back to those it is built with.
    virtual void RestoreDefaultColumns() {}
    // The name of the page (list style) shown; empty when none.
    virtual std::string CurrentStyleName() const { return {}; }
    // The showing grid's formula columns and their values, which the list's
    // captions, cells and order of fields 600..629 come from.
    virtual void SetFormulaColumns(const CFormulaColumnEntries*, const CFormulaColumnResults*) {}
};
