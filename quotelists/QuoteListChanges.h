#pragma once
// What a batch of realtime quotes changed in one list, so a view repaints
// only the rows and cells that changed (and only those on screen), and
// knows when the order may have changed. The listener bumps the manager's
// update counter once per batch, at the quote-list stage.

#include "acquisition/RealtimeBatchListener.h"

#include <cstdint>
#include <vector>

class CReportListCtrlManager;
class CSecReportListInfoBase;

struct SQuoteCellChange {
    int row = 0;    // 0-based position in the list order (info.rows)
    int column = 0; // 0-based style column
};

struct SQuoteListChangeSet {
    // Positions (0-based, ascending) of the rows whose security the batch changed.
    std::vector<int> rows;
    // The cells of those rows whose realtime value differs from the previous
    // snapshot, by row then column.
    std::vector<SQuoteCellChange> cells;
    // A changed security's sort field changed: the order may change, so the
    // list should be ordered again (a list in its own order never is).
    bool orderMayChange = false;

    void Clear();
    bool Empty() const { return rows.empty(); }
    // True when a changed row lies in [firstRow, firstRow + count) (0-based).
    bool TouchesRows(int firstRow, int count) const;
};

// Collects the changes of the batch in the list's current order (info.rows).
void CollectListChanges(const CSecReportListInfoBase& info, const SRealtimeBatch& batch, SQuoteListChangeSet& out);

// Adds 1 to the manager's update counter for every batch.
class CQuoteListUpdateCounter : public IRealtimeBatchListener {
public:
    explicit CQuoteListUpdateCounter(CReportListCtrlManager& manager) : m_manager(manager) {}
    void OnRealtimeBatch(const SRealtimeBatch& batch) override;

private:
    CReportListCtrlManager& m_manager;
};
