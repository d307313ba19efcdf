/*
 * Holds the list logic of the column dialog as free functions without state of their own. The
 * catalogue filters the offered ids, the two move functions shift ids between the caller's vectors
 * and return the indexes to select next, and RebuildColumnsFromFields turns the final ids into
 * columns. Selections are cleaned by Descending before anything is erased.
 */
#include "quotelists/ColumnChooser.h"

#include "quotelists/FieldCatalog.h"

#include <algorithm>

namespace {

struct SRange {
    uint32_t first, last;
};
// Both ends are inclusive, and the order of the ranges is the offer order.
constexpr SRange kOffered[] = {{1, 2}, {12, 66}, {411, 427}, {451, 484}};

bool IsValidIndex(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The valid indexes, descending and distinct.
std::vector<int> Descending(std::vector<int> indexes, size_t size)
{
    // Bad or repeated indexes would erase outside the list or take a second item. Descending order
    // keeps the indexes still to be taken valid after each erase.
    std::erase_if(indexes, [size](int i) { return !IsValidIndex(i, size); });
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

} // namespace

std::vector<uint32_t> ColumnChooserFields(const CFieldCatalog& catalog)
{
    std::vector<uint32_t> ids;
    for (const SRange& r : kOffered)
        for (uint32_t id = r.first; id <= r.last; ++id)
            if (catalog.FindFieldDef(id))
                ids.push_back(id);
    return ids;
}

std::vector<uint32_t> AvailableColumnFields(const CFieldCatalog& catalog, const std::vector<uint32_t>& chosen)
{
    std::vector<uint32_t> ids = ColumnChooserFields(catalog);
    std::erase_if(ids, [&](uint32_t id) { return std::find(chosen.begin(), chosen.end(), id) != chosen.end(); });
    return ids;
}

SColumnChooserButtons ColumnChooserButtonState(size_t available, size_t availableSelected, size_t current,
                                               const std::vector<int>& currentSelected)
{
    SColumnChooserButtons b;
    b.add = available > 0 && availableSelected >= 1;
    const size_t s = currentSelected.size();
    if (current >= 2) {
        b.remove = s >= 1;
        // Moving needs exactly one selected item. With 3 current fields and index 0 selected, down
        // and bottom are enabled while up and top stay off.
        if (s == 1 && IsValidIndex(currentSelected[0], current)) {
            b.up = b.top = currentSelected[0] > 0;
            b.down = b.bottom = static_cast<size_t>(currentSelected[0]) < current - 1;
        }
    } else {
        b.remove = current > 0 && s > 0;
    }
    return b;
}

std::vector<int> MoveFieldsToCurrent(std::vector<uint32_t>& available, const std::vector<int>& availableSelected,
                                     std::vector<uint32_t>& current, const std::vector<int>& currentSelected)
{
    int at = 0;
    for (int i : currentSelected)
        if (IsValidIndex(i, current.size()))
            at = std::max(at, i);
    const std::vector<int> taken = Descending(availableSelected, available.size());
    // Inserting at the same place from last to first restores the original order. Available {10,
    // 11, 12} with 0 and 2 selected, current {1, 2} with 1 selected: at is 1, current becomes {1,
    // 12, 2}, then {1, 10, 12, 2}, and the result is {1, 2}.
    for (int i : taken) {
        current.insert(current.begin() + at, available[static_cast<size_t>(i)]);
        available.erase(available.begin() + i);
    }
    std::vector<int> placed;
    for (size_t k = 0; k < taken.size(); ++k)
        placed.push_back(at + static_cast<int>(k));
    return placed;
}

std::vector<int> MoveFieldsToAvailable(std::vector<uint32_t>& available, std::vector<uint32_t>& current,
                                       const std::vector<int>& currentSelected)
{
    const std::vector<int> taken = Descending(currentSelected, current.size());
    // Last to first again, here at the front: current {1, 2, 3} with 0 and 2 selected and
    // available {5} gives {3, 5}, then {1, 3, 5}. The offer order is not restored.
    for (int i : taken) {
        available.insert(available.begin(), current[static_cast<size_t>(i)]);
        current.erase(current.begin() + i);
    }
    std::vector<int> placed;
    for (size_t k = 0; k < taken.size(); ++k)
        placed.push_back(static_cast<int>(k));
    return placed;
}

int MoveCurrentField(std::vector<uint32_t>& current, int index, EColumnMove move)
{
    if (!IsValidIndex(index, current.size()))
        return index;
    const int last = static_cast<int>(current.size()) - 1;
    int to = index;
    switch (move) {
    case EColumnMove::Up: to = std::max(0, index - 1); break;
    case EColumnMove::Down: to = std::min(last, index + 1); break;
    case EColumnMove::Top: to = 0; break;
    case EColumnMove::Bottom: to = last; break;
    }
    // The target counts in the finished list, so no correction is needed after the erase: {7, 8,
    // 9} with index 0 moved down becomes {8, 9}, then {8, 7, 9}. For Bottom the target equals the
    // shortened size, which inserts at the end.
    const uint32_t id = current[static_cast<size_t>(index)];
    current.erase(current.begin() + index);
    current.insert(current.begin() + to, id);
    return to;
}

void RebuildColumnsFromFields(std::vector<tagSListColXmlItem>& columns, const std::vector<uint32_t>& fieldIds)
{
    columns.resize(fieldIds.size());
    for (size_t i = 0; i < fieldIds.size(); ++i) {
        // A new record replaces the old one whole, so widths and other settings of earlier columns
        // do not survive, even for a field that stays.
        tagSListColXmlItem fresh;
        fresh.fieldId = static_cast<uint16_t>(fieldIds[i]);
        if (fieldIds[i] == kFieldName || fieldIds[i] == kFieldIndustry || fieldIds[i] >= 411)
            fresh.width = kWideColumnWidth;
        columns[i] = std::move(fresh);
    }
}
