/*
 * Works out which rows and cells of a list a realtime batch touched and whether the list may need
 * sorting again. CollectListChanges maps the style's columns to realtime slots, compares each
 * updated security's slots with its previous snapshot, and sorts the result for TouchesRows.
 */
#include "quotelists/QuoteListChanges.h"

#include "quotelists/FieldCatalog.h"
#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/SecReportListInfoBase.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>

void SQuoteListChangeSet::Clear()
{
    rows.clear();
    cells.clear();
    orderMayChange = false;
}

bool SQuoteListChangeSet::TouchesRows(int firstRow, int count) const
{
    // Relies on rows being ascending. For rows {2, 9} and the range 3 to 8 (count 6), the first
    // row not below 3 is 9, which is outside, so the answer is false.
    auto it = std::lower_bound(rows.begin(), rows.end(), firstRow);
    return it != rows.end() && *it < firstRow + count;
}

void CollectListChanges(const CSecReportListInfoBase& info, const SRealtimeBatch& batch, SQuoteListChangeSet& out)
{
    out.Clear();
    // The realtime slots of the style's columns (-1 for other fields).
    std::vector<int> slots(info.columns.size(), -1);
    for (size_t c = 0; c < info.columns.size(); ++c) {
        const uint32_t id = info.columns[c].fieldId;
        if (id >= kFieldPrevClose && id <= kLastRealFieldId)
            slots[c] = static_cast<int>(id - kFirstRealFieldId);
    }
    // sortColumn is 1-based, so 3 reads slots[2]. A sort column without a realtime slot leaves -1,
    // which no compared cell matches.
    int sortSlot = -1;
    if (info.sortColumn > 0 && static_cast<size_t>(info.sortColumn) <= slots.size())
        sortSlot = slots[static_cast<size_t>(info.sortColumn - 1)];
    else if (info.sortColumn == 0 && !slots.empty())
        sortSlot = slots[0]; // unsorted lists follow their first column (a self-selected block excepted)
    for (const CSecMarket* market : batch.markets) {
        if (!market)
            continue;
        for (CSecurities* s : market->GetLastUpdateList()) {
            const int row = info.IndexOfSecurity(s);
            if (row < 0 || !s->GetRealData())
                continue;
            // The row is recorded even if none of the shown columns differ.
            out.rows.push_back(row);
            const SRealData& now = *s->GetRealData();
            const SRealData& before = s->GetPrevSnapshot();
            for (size_t c = 0; c < slots.size(); ++c)
                if (slots[c] >= 0 && now.GetBits(slots[c]) != before.GetBits(slots[c])) {
                    out.cells.push_back({row, static_cast<int>(c)});
                    if (slots[c] == sortSlot)
                        out.orderMayChange = true;
                }
        }
    }
    const CSecBlock* block = info.GetListBlock();
    if (info.sortColumn == 0 && block && block->HasFlags(BLOCK_FLAG_SELF))
        out.orderMayChange = false;
    // Ordering serves the binary search in TouchesRows, and unique needs equal rows side by side.
    std::sort(out.rows.begin(), out.rows.end());
    out.rows.erase(std::unique(out.rows.begin(), out.rows.end()), out.rows.end());
    std::sort(out.cells.begin(), out.cells.end(), [](const SQuoteCellChange& a, const SQuoteCellChange& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
}

void CQuoteListUpdateCounter::OnRealtimeBatch(const SRealtimeBatch&)
{
    ++m_manager.updateCounter;
}
