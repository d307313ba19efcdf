#pragma once
// The field menu: the popup from which the user picks the quote field of a
// list column, grouped as basic quotes, share capital, finance, other data
// and, for the securities pool's list, the pool state. Its items are the
// catalogue's fields, numbered 6601 + n where n counts the items built so
// far across the groups (a field the catalogue lacks is skipped and takes no
// number); an item at a positive multiple of 35 within its group opens a new
// menu column.
//
// The model is plain data: the windows turn it into a menu and hand the
// chosen command back to FieldOfMenuCommand.

#include <cstdint>
#include <string>
#include <vector>

class CFieldCatalog;

constexpr unsigned ID_FIELD_MENU_FIRST = 6601;
constexpr unsigned ID_FIELD_MENU_LAST = 6900;
// Items per menu column.
constexpr int kFieldMenuColumnItems = 35;

struct SFieldMenuItem {
    unsigned command = 0;
    uint32_t fieldId = 0;
    std::string caption;
    bool columnBreak = false; // starts a new menu column
};

struct SFieldMenuGroup {
    std::string caption; // "基本行情", "股本数据", ...
    std::vector<SFieldMenuItem> items;
};

struct SFieldMenuModel {
    std::vector<SFieldMenuGroup> groups; // in menu position order
    // n at the start of each group, then at the end (groups + 1 values).
    std::vector<int> groupStart;
    bool withPoolFields = false;
};

// The groups over the catalogue; the pool group only when asked.
SFieldMenuModel BuildFieldMenuModel(const CFieldCatalog& catalog, bool withPoolFields);

// The field id of a command of the model; 0 for a command outside it (beyond
// the last group, or not a field command at all).
uint32_t FieldOfMenuCommand(const SFieldMenuModel& model, unsigned command);
