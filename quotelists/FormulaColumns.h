#pragma once
// A quote list grid's formula columns: which column of which list style
// shows which indicator, in one of 30 slots (field ids 600..629), and the
// chain that computes the columns of the current style one after another.
// Each grid keeps its own entries and its own values (CFormulaColumnResults),
// so two lists never read each other's slots.

#include "formula/interp/FormulaColumnRun.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSecurities;

// What computes a column: the indicator by name, its output line, period and
// parameter values (empty: the formula's defaults).
struct SFormulaColumnDef {
    std::string formulaName;
    int line = 0;
    uint16_t period = 8; // day
    std::vector<float> params;
};

struct SFormulaColumnEntry {
    std::string styleName;
    uint16_t column = 0; // 0-based column of the style
    int slot = 0;        // 0..29
    uint32_t fieldId = kFormulaColumnFirstField;
    SFormulaColumnDef def;
};

inline bool IsFormulaColumnField(uint32_t fieldId)
{
    return fieldId >= uint32_t(kFormulaColumnFirstField) &&
           fieldId < uint32_t(kFormulaColumnFirstField + kFormulaColumnSlots);
}

class CFormulaColumnEntries {
public:
    // The first free slot, -1 when all 30 are taken.
    int AllocFormulaSlot() const;
    // The column of the style shows def: an existing entry for it keeps its
    // slot and takes the new formula, else a new entry takes a free slot.
    // The entry's index, or -1 when every slot is taken (nothing changes).
    int SetColumnFormula(const std::string& styleName, uint16_t column, const SFormulaColumnDef& def);
    // Frees the slot; later entries move up. False for an index outside.
    bool RemoveFormulaEntry(size_t index);
    // Removes the entry of the style with that field id.
    bool RemoveFormulaColumn(const std::string& styleName, uint32_t fieldId);
    // The formula's name for a formula field held by an entry, else empty.
    std::string GetFormulaColumnName(uint32_t fieldId) const;
    const SFormulaColumnEntry* FindByField(uint32_t fieldId) const;
    const SFormulaColumnEntry* FindByColumn(const std::string& styleName, uint16_t column) const;
    // After the style's columns moved or changed (fields: the field id of
    // each column): each entry of the style takes the column that now holds
    // its field id, and one whose field id no column holds any more goes.
    // True when an entry changed.
    bool FollowColumns(const std::string& styleName, const std::vector<uint32_t>& fields);
    // The indexes of the style's entries, in entry order.
    std::vector<size_t> CollectStyleSortEntries(const std::string& styleName) const;

    const std::vector<SFormulaColumnEntry>& Entries() const { return m_entries; }

private:
    std::vector<SFormulaColumnEntry> m_entries;
    bool m_slotUsed[kFormulaColumnSlots] = {};
};

// One tick of the sort: every formula column of the current style in turn,
// the list ending sorted by the last one computed.
class CFormulaSortChain {
public:
    // Starts over the given number of columns; the first to compute, -1 for none.
    int Begin(size_t count);
    // The run of the current column ended: the next, -1 when the chain is done.
    int Next();
    int Current() const { return m_next; }

private:
    size_t m_count = 0;
    int m_next = -1;
};

// A cell's text: two decimals, empty without a value.
std::string FormulaColumnText(float value);
// The text of a security's cell in the slot: its value, or the text of the
// error that ended its run (公式运行时间过长...), empty while none is known.
std::string FormulaColumnCellText(const CFormulaColumnResults& results, const CSecurities* security, int slot);

// Orders the rows by the slot's values (ascending or descending), the rows
// without a value last in ascending code order, whatever the direction;
// equal values keep their given order.
void OrderByFormulaColumn(const CFormulaColumnResults& results, int slot, bool ascending,
                          std::vector<CSecurities*>& rows);
