#pragma once
// The rules of the list-column dialog ("列表栏目定制"): which fields may be
// columns, how the two lists (available fields, current columns) change under
// its six buttons, when each button may be pressed, and how the chosen fields
// become the style's columns. The dialog only shows the lists.

#include "quotelists/ReportListStyle.h"

#include <cstdint>
#include <vector>

class CFieldCatalog;

// Width of a column that shows the name, the industry or a capital or
// finance value; other fresh columns keep the default 60.
constexpr uint32_t kWideColumnWidth = 85;

// The fields that may be columns, in the order the dialog offers them: 1, 2,
// 12..66, 411..427 and 451..484, those of the catalogue only.
std::vector<uint32_t> ColumnChooserFields(const CFieldCatalog& catalog);

// The offered fields not among the chosen ones, in offer order.
std::vector<uint32_t> AvailableColumnFields(const CFieldCatalog& catalog, const std::vector<uint32_t>& chosen);

struct SColumnChooserButtons {
    bool add = false;    // "→"
    bool remove = false; // "← "
    bool up = false;     // "↑"
    bool down = false;   // "↓"
    bool top = false;    // "△"
    bool bottom = false; // "▽"
    bool operator==(const SColumnChooserButtons&) const = default;
};

// The buttons for list sizes and selections (selected indexes ascending).
SColumnChooserButtons ColumnChooserButtonState(size_t available, size_t availableSelected, size_t current,
                                               const std::vector<int>& currentSelected);

// "→": the selected available fields leave that list and go into the current
// list in front of the last selected current item (at the top when none is
// selected), in the order they had. The indexes they take in current.
std::vector<int> MoveFieldsToCurrent(std::vector<uint32_t>& available, const std::vector<int>& availableSelected,
                                     std::vector<uint32_t>& current, const std::vector<int>& currentSelected);
// "← ": the selected current fields go to the top of the available list, in
// the order they had. The indexes they take in available.
std::vector<int> MoveFieldsToAvailable(std::vector<uint32_t>& available, std::vector<uint32_t>& current,
                                       const std::vector<int>& currentSelected);

enum class EColumnMove { Up, Down, Top, Bottom };
// Moves the current item at index; its new index (index itself when it cannot move).
int MoveCurrentField(std::vector<uint32_t>& current, int index, EColumnMove move);

// The style's columns become fresh records of the chosen fields in order
// (the list is cut or grown to their number): width 60, or 85 for the name,
// the industry and every field from 411 on; no flags, texts or extra items.
void RebuildColumnsFromFields(std::vector<tagSListColXmlItem>& columns, const std::vector<uint32_t>& fieldIds);
