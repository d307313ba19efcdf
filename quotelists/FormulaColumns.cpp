/*
 * Manages which formula each list column shows and turns computed results into row order and cell
 * text. An entry ties a style and column to a slot, and the slot fixes the field id, so entries
 * can follow a column by field id when it moves. The sort chain only counts through the columns to
 * compute, while ordering and cell text read the finished values by slot. Slots are shared by all
 * styles of one entries object, so its limit of 30 applies across styles.
 */
#include "quotelists/FormulaColumns.h"

#include "formula/interp/ActionPerformer.h"
#include "platform/text/Gbk.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int CFormulaColumnEntries::AllocFormulaSlot() const
{
    for (int i = 0; i < kFormulaColumnSlots; ++i)
        if (!m_slotUsed[i])
            return i;
    return -1;
}

// Replacing a formula leaves slot and field id alone, so a column that already shows field 603
// still does. A new entry gets its field id from its slot: slot 3 gives 603. Adding may reallocate
// the vector, so pointers from FindByField or FindByColumn don't outlive this call.
int CFormulaColumnEntries::SetColumnFormula(const std::string& styleName, uint16_t column,
                                            const SFormulaColumnDef& def)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].styleName == styleName && m_entries[i].column == column) {
            m_entries[i].def = def;
            return int(i);
        }
    const int slot = AllocFormulaSlot();
    if (slot < 0)
        return -1;
    m_slotUsed[slot] = true;
    m_entries.push_back({styleName, column, slot, uint32_t(kFormulaColumnFirstField + slot), def});
    return int(m_entries.size() - 1);
}

bool CFormulaColumnEntries::RemoveFormulaEntry(size_t index)
{
    if (index >= m_entries.size())
        return false;
    // The slot has to be released before the erase, while the entry can still be read. Indexes
    // collected earlier by CollectStyleSortEntries no longer fit afterwards.
    m_slotUsed[m_entries[index].slot] = false;
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
    return true;
}

bool CFormulaColumnEntries::RemoveFormulaColumn(const std::string& styleName, uint32_t fieldId)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].styleName == styleName && m_entries[i].fieldId == fieldId)
            return RemoveFormulaEntry(i);
    return false;
}

// The style needn't be given: a slot belongs to one entry at a time, so its field id is unique
// across styles.
const SFormulaColumnEntry* CFormulaColumnEntries::FindByField(uint32_t fieldId) const
{
    for (const auto& e : m_entries)
        if (e.fieldId == fieldId)
            return &e;
    return nullptr;
}

const SFormulaColumnEntry* CFormulaColumnEntries::FindByColumn(const std::string& styleName, uint16_t column) const
{
    for (const auto& e : m_entries)
        if (e.styleName == styleName && e.column == column)
            return &e;
    return nullptr;
}

std::string CFormulaColumnEntries::GetFormulaColumnName(uint32_t fieldId) const
{
    const SFormulaColumnEntry* e = IsFormulaColumnField(fieldId) ? FindByField(fieldId) : nullptr;
    return e ? e->def.formulaName : std::string();
}

bool CFormulaColumnEntries::FollowColumns(const std::string& styleName, const std::vector<uint32_t>& fields)
{
    bool changed = false;
    // Runs backwards because removal shifts the later entries down; those have been visited
    // already, so none is skipped.
    for (size_t i = m_entries.size(); i-- > 0;) {
        SFormulaColumnEntry& e = m_entries[i];
        if (e.styleName != styleName)
            continue;
        const auto at = std::find(fields.begin(), fields.end(), e.fieldId);
        // A position above 65535 counts as gone, since it would wrap in the 16-bit column. With
        // fields {1, 601, 2} the entry of 601 gets column 1, and if an id occurs twice the first
        // position wins.
        if (at == fields.end() || at - fields.begin() > 0xFFFF) {
            RemoveFormulaEntry(i);
            changed = true;
        } else if (e.column != uint16_t(at - fields.begin())) {
            e.column = uint16_t(at - fields.begin());
            changed = true;
        }
    }
    return changed;
}

std::vector<size_t> CFormulaColumnEntries::CollectStyleSortEntries(const std::string& styleName) const
{
    std::vector<size_t> out;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].styleName == styleName)
            out.push_back(i);
    return out;
}

int CFormulaSortChain::Begin(size_t count)
{
    m_count = count;
    m_next = count ? 0 : -1;
    return m_next;
}

// After Begin(2) returned 0, this returns 1, then -1, and stays at -1 on further calls until Begin
// is called again.
int CFormulaSortChain::Next()
{
    if (m_next < 0)
        return -1;
    m_next = size_t(m_next) + 1 < m_count ? m_next + 1 : -1;
    return m_next;
}

void OrderByFormulaColumn(const CFormulaColumnResults& results, int slot, bool ascending,
                          std::vector<CSecurities*>& rows)
{
    struct SKeyed {
        float value;
        CSecurities* security;
    };
    // Each value is read once into a pair, so the sort compares fixed numbers and doesn't look up
    // results again.
    std::vector<SKeyed> valued;
    std::vector<CSecurities*> missing;
    valued.reserve(rows.size());
    for (CSecurities* s : rows) {
        const float v = results.Get(s, slot);
        if (IsFormulaColumnNoValue(v))
            missing.push_back(s);
        else
            valued.push_back({v, s});
    }
    // Descending swaps the operands rather than reversing the result, so equal values compare as
    // equal both ways and the stable sort keeps their order.
    std::stable_sort(valued.begin(), valued.end(), [ascending](const SKeyed& a, const SKeyed& b) {
        return ascending ? a.value < b.value : b.value < a.value;
    });
    // The rows without a value follow in ascending code order, whatever the
    // direction, as the list's other sorts place them.
    std::stable_sort(missing.begin(), missing.end(),
                     [](const CSecurities* a, const CSecurities* b) { return GbkCompare(a->GetCode(), b->GetCode()) < 0; });
    // Each row went into exactly one of the two vectors, so writing both back fills rows exactly.
    size_t i = 0;
    for (const SKeyed& k : valued)
        rows[i++] = k.security;
    for (CSecurities* s : missing)
        rows[i++] = s;
}

std::string FormulaColumnText(float value)
{
    if (IsFormulaColumnNoValue(value) || !std::isfinite(value))
        return {};
    char text[64];
    // A value that rounds to zero shows no sign.
    std::snprintf(text, sizeof text, "%.2f", double(value));
    // For example, -0.004 prints as "-0.00" and is returned as "0.00". The 64 bytes are enough for
    // the largest float, which has 39 digits before the point.
    return std::string(text) == "-0.00" ? "0.00" : text;
}

// An error takes precedence: the slot's value is read only when the error code is 0.
std::string FormulaColumnCellText(const CFormulaColumnResults& results, const CSecurities* security, int slot)
{
    const int error = results.GetError(security, slot);
    return error != 0 ? CActionPerformer::GetRunErrorText(error) : FormulaColumnText(results.Get(security, slot));
}
