#pragma once
// A list of securities in a self-selected block with a few quote columns,
// answering the report grid as a quote list region would: it records which
// rows the grid asks for, sorts by the sort column's values and keeps the
// block's order when unsorted.

#include "quotelists/ui/ReportGridData.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace quotelisttest {

struct SRequest {
    int first = 0;
    int count = 0;
};

class CFakeGridData : public IReportGridData {
public:
    explicit CFakeGridData(int securities, uint16_t blockFlags = BLOCK_FLAG_SELF) : block("自选股", blockFlags)
    {
        marketgen::AddDefaultMarkets(list);
        for (int i = 0; i < securities; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH%06d", 600000 + i);
            CSecurities* s = list.AddSecurity(code, "证券" + std::to_string(i));
            block.AddSecurity(s, false);
            price[s] = 10.0 + i * 0.01;
        }
        columns = {{1, "代码", 70}, {2, "名称", 80}, {42, "涨幅", 60}, {7, "现价", 60}, {18, "成交额", 70}};
    }

    // ---- IReportGridData
    bool LoadRows(int firstRow, int rowsToLoad, int) override
    {
        requests.push_back({firstRow, rowsToLoad});
        rows.clear();
        std::vector<CSecurities*> order = block.Members();
        if (sortColumn > 0)
            std::stable_sort(order.begin(), order.end(), [&](CSecurities* a, CSecurities* b) {
                return sortOrder == kSortAscending ? price[a] < price[b] : price[a] > price[b];
            });
        // An empty list loads nothing, as a region's empty block does.
        if (firstRow > 1 && firstRow > static_cast<int>(order.size()))
            return false;
        for (int i = firstRow - 1; i < static_cast<int>(order.size()) && static_cast<int>(rows.size()) < rowsToLoad; ++i)
            rows.push_back(MakeRow(i + 1, order[static_cast<size_t>(i)]));
        return true;
    }
    int RowCount() const override { return static_cast<int>(block.Members().size()); }
    const std::vector<SReportGridColumn>& Columns() const override { return columns; }
    const std::vector<SReportGridRow>& Rows() const override { return rows; }
    int SortColumn() const override { return sortColumn; }
    uint32_t SortOrder() const override { return sortOrder; }
    void SetSort(int column, uint32_t order) override
    {
        sortColumn = column;
        sortOrder = order;
        sorts.emplace_back(column, order);
    }
    void MoveColumn(int from, int to) override
    {
        moves.emplace_back(from, to);
        if (from < 0 || to < 0 || from >= static_cast<int>(columns.size()) || to >= static_cast<int>(columns.size()))
            return;
        SReportGridColumn c = columns[static_cast<size_t>(from)];
        columns.erase(columns.begin() + from);
        columns.insert(columns.begin() + to, c);
    }
    void SetColumnWidth(int column, int width) override { widths.emplace_back(column, width); }
    CSecBlock* CurrentBlock() const override { return const_cast<CSecBlock*>(&block); }
    bool IsRangeStatisticsPage() const override { return rangeStatistics; }
    void MoveSecuritiesBefore(const std::vector<CSecurities*>& moved, CSecurities* target) override
    {
        for (CSecurities* s : moved) {
            std::vector<CSecurities*> rest = block.Members();
            std::erase(rest, s);
            const auto at = std::find(rest.begin(), rest.end(), target) - rest.begin();
            block.MoveMemberTo(s, static_cast<int>(at));
        }
    }
    int IndexOfSecurity(const CSecurities* security) const override { return block.IndexOfSecurity(security); }
    void OpenSecurity(CSecurities* security) override { opened.push_back(security); }
    std::vector<uint32_t> ColumnFields() const override
    {
        std::vector<uint32_t> ids;
        for (const SReportGridColumn& c : columns)
            ids.push_back(c.fieldId);
        return ids;
    }

    // The cell texts and colour states of one security.
    SReportGridRow MakeRow(int position, CSecurities* s)
    {
        SReportGridRow row;
        row.position = position;
        row.security = s;
        const double p = price[s];
        const double change = (p - 10.0) / 10.0 * 100.0;
        char text[32];
        const uint32_t dir = change > 0 ? 0x02u : change < 0 ? 0x04u : 0x08u;
        const uint32_t flash = changed.count(s) ? 0x40u : 0u;
        row.cells.push_back({0x200, s->GetCode()});
        row.cells.push_back({0x400, s->GetName()});
        std::snprintf(text, sizeof text, "%+.2f%%", change);
        row.cells.push_back({dir | flash, text});
        std::snprintf(text, sizeof text, "%.2f", p);
        row.cells.push_back({dir | flash, text});
        std::snprintf(text, sizeof text, "%.0f万", p * 1234.0);
        row.cells.push_back({0, text});
        return row;
    }
    CSecurities* At(int index) const { return block.Members()[static_cast<size_t>(index)]; }
    // A new price that the next load marks as just changed.
    void Quote(CSecurities* s, double p)
    {
        price[s] = p;
        changed[s] = true;
    }

    CSecuritiesList list;
    CSecBlock block;
    std::map<CSecurities*, double> price;
    std::map<CSecurities*, bool> changed;
    std::vector<SReportGridColumn> columns;
    std::vector<SReportGridRow> rows;
    int sortColumn = 0;
    uint32_t sortOrder = kSortAscending;
    bool rangeStatistics = false;
    std::vector<SRequest> requests;
    std::vector<std::pair<int, uint32_t>> sorts;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::pair<int, int>> widths;
    std::vector<CSecurities*> opened;
};

} // namespace quotelisttest
