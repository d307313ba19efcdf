#pragma once
// The rules the report regions share that need no window: the header sort
// cycles, the state colours of cells, the auto-refresh interval typed by the
// user, and the timer ids the regions take.

#include <cstdint>
#include <string>

struct SReportSort {
    uint32_t column = 0;     // 0 unsorted, else a header column
    uint32_t direction = 16; // 8 descending, 16 ascending
};

// A click on header column `clicked` of the hot-sector list: the same
// column switches ascending to descending and anything else to ascending;
// another column becomes the sort column, descending.
SReportSort NextSectorSort(SReportSort now, uint32_t clicked);
// The list regions: the same column goes descending -> ascending -> unsorted;
// another column becomes the sort column, descending.
SReportSort NextListSort(SReportSort now, uint32_t clicked);

// The entry of the colour table for a cell's state flags (amount colour 0x100 only in the hot-sector list).
int ReportStateColor(uint32_t state, bool sectorList);

// The interval of the auto refresh from the seconds typed: at least one
// second; nothing usable (empty, not a number, 0 or negative) gives 60 s.
uint32_t RefreshIntervalFromText(const std::string& seconds);
// The interval a layout record holds, kept to what a timer can use.
uint32_t ClampRefreshInterval(uint32_t ms);

// Timer ids of the hot-sector, range-statistics and star-field regions: 30050, 30051, ...
uint32_t NextRegionTimerId();
