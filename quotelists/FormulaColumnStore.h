#pragma once
// Where the quote lists keep what their formula columns compute between
// runs of the program (the stored definitions belong to a later subsystem,
// which installs itself here at start-up). Keyed by list style and column.

#include "quotelists/FormulaColumns.h"

#include <string>
#include <vector>

class IFormulaColumnStore {
public:
    virtual ~IFormulaColumnStore() = default;
    // The definition of the style's column; false when none is stored.
    virtual bool FindColumn(const std::string& styleName, int column, SFormulaColumnDef& out) const = 0;
    // The style's column computes def from now on (replacing what was stored).
    virtual void StoreColumn(const std::string& styleName, int column, const SFormulaColumnDef& def) = 0;
    // The style's columns changed (fields: each column's field id; entries:
    // the grid's formula columns after FollowColumns): what is stored for the
    // style follows its columns, and goes where no formula column is left.
    virtual void SyncColumns(const std::string& styleName, const std::vector<uint32_t>& fields,
                             const std::vector<SFormulaColumnEntry>& entries) = 0;
};

// Null while none is installed: formula columns then last as long as their grid.
void SetFormulaColumnStore(IFormulaColumnStore* store);
IFormulaColumnStore* GetFormulaColumnStore();
