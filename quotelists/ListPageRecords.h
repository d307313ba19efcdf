#pragma once
// The records a list holds about what it shows: its tabs, its rows in list
// order, and the loaded page (columns with their captions, row heads and the
// cells of the rows on screen). Shared by the quote list, the report grid
// and the report regions.

#include <cstdint>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;
class tagSListColXmlItem;

// Sort orders and the header marks they put on the sorted column's caption.
constexpr uint32_t kSortAscending = 16;  // "↑"
constexpr uint32_t kSortDescending = 8;  // "↓"

// One tab of a list: the blocks it can show, in menu order (a block may be a
// group with child blocks), and the block it shows now (its name is the caption).
struct SListTabItem {
    std::vector<CSecBlock*> blocks;
    CSecBlock* currentBlock = nullptr;
};

// One row of the list in list order: the security, and the value and text it
// was ordered by. A self-selected list in its own order has the position
// ("1", "2", ...) as text; a value sort keeps the code as text for the rows
// without a value (they come last by code) and no text for the others.
struct SListRowItem {
    CSecurities* security = nullptr;
    float sortValue = 0;
    std::string sortText;
};

// A column of the loaded page.
struct SLoadedColumn {
    uint32_t column = 0;   // 1-based style column number
    uint32_t sortMark = 0; // kSortAscending or kSortDescending on the sorted column, else 0
    uint32_t fieldId = 0;
    const tagSListColXmlItem* styleColumn = nullptr; // into the list's columns
    std::string caption;   // with "↑" or "↓" on the sorted column
};

// The head of a loaded row.
struct SLoadedRowHead {
    uint32_t position = 0; // 1-based position in the list order
    uint32_t reserved = 0;
    CSecurities* security = nullptr;
};

// One cell: its colour state (CellColorState.h) and text.
struct SListCell {
    uint32_t state = 0;
    std::string text;
    bool operator==(const SListCell&) const = default;
};
using SListRowCells = std::vector<SListCell>; // one per style column

// A key record of the report regions' sub-lists (the third word is the key).
struct SSubListKey {
    uint32_t words[2] = {};
    uint32_t key = 0;
};

// One item of a tab's block menu: a block (command 5000 + index), or a group
// with its children as a submenu (children numbered on after the tab's blocks).
constexpr uint32_t kFirstBlockMenuCommand = 5000;
constexpr uint32_t kLastBlockMenuCommand = 6500;
constexpr int kBlockMenuColumnRows = 35; // a new menu column every 35 items
struct SBlockMenuItem {
    uint32_t commandId = 0; // 0 for a submenu
    std::string text;
    bool newColumn = false; // starts a new menu column
    CSecBlock* block = nullptr;
    std::vector<SBlockMenuItem> children;
};
