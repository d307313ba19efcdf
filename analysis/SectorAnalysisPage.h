#pragma once
// The page records of the hot-sector list: the columns, the row heads and
// the cell texts of the rows on screen, as the page load builds them from
// the block analysis's rows, and what the region asks that load for.

#include "quotelists/ListPageRecords.h" // the sort directions

#include <cstdint>
#include <string>
#include <vector>

class CSecBlock;

// Cell states (as the quote cells use them) that the page sets.
enum SectorCellState : uint32_t {
    SECTOR_CELL_PLAIN = 0x1,
    SECTOR_CELL_UP = 0x2,
    SECTOR_CELL_DOWN = 0x4,
    SECTOR_CELL_FLAT = 0x8,
    SECTOR_CELL_AMOUNT = 0x100,
    SECTOR_CELL_NAME = 0x400,
};


struct SSectorColumn {
    uint32_t number = 0;   // 1-based
    uint32_t sortMark = 0; // 16 or 8 on the sort column, else 0
    uint32_t index = 0;    // 0-based column index
    std::string caption;   // with "↑" or "↓" on the sort column
};

struct SSectorRowHead {
    uint32_t row = 0; // 1-based position in the sorted rows
    uint32_t reserved = 0;
    CSecBlock* block = nullptr;
};

struct SSectorCell {
    uint32_t state = 0;
    std::string text;
};

struct SSectorAnalysisPage {
    // In: the fixed-set word, the sort, and the page to load.
    uint16_t fixedSet = 0;
    uint32_t sortColumn = 0;                 // 0 unsorted, else a column number
    uint32_t sortOrder = kSortAscending;
    uint32_t firstRow = 1;                   // 1-based
    uint32_t lastRow = 0;
    uint32_t rowsToLoad = 0;
    // Out.
    std::vector<SSectorColumn> columns;
    std::vector<SSectorRowHead> heads;
    std::vector<std::vector<SSectorCell>> cells;
    uint32_t rowCount = 0;
};
