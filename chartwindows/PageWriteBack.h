#pragma once
// A chart page written back from its live cells: the page's items give way to
// copies of the cells' own items, in the order the cells are listed, and the
// page goes to its file (through the page's checked path, written to a
// temporary file and renamed over the old one).

#include <cstdint>
#include <vector>

class CLayoutItemGroup;
class CLayoutItemObj;

// The main chart's item carries its mode in the flags word: set for the
// intraday chart (kind 3), clear for the K-line chart.
constexpr uint32_t kLayoutFlagIntradayMain = 0x20;
// A container item carries its display flag here.
constexpr uint32_t kLayoutFlagContainerShown = 0x10;
void SetMainChartModeFlag(CLayoutItemObj& item, uint16_t kind);

// Replaces the page's items by copies of these (null entries skipped) and
// writes the page. False when the page has no place to go or the file could
// not be written; the page then holds the new items but its file is as it
// was, so the caller keeps the page marked changed.
bool WritePageItems(CLayoutItemGroup& page, const std::vector<const CLayoutItemObj*>& items);
// Writes the page as it is; false as above.
bool WritePage(CLayoutItemGroup& page);
