#pragma once
// The blocks that hold one security, each with the security's share of the
// block: its member count, the even share (100 / n) and the security's part
// of the block's float value, float, total value and total shares, and the
// members' average change. Built headless so the window only shows rows.

#include <string>
#include <vector>

class CSecBlock;
class CSecBlockManager;
class CSecurities;

struct SBelongBlockRow {
    CSecBlock* block = nullptr;
    // The block's name when the row was made: a window that keeps rows finds
    // the block again by it (the block may be deleted meanwhile).
    std::string name;
    // member count, ratio, share of float value, share of float, share of
    // total value, share of total shares, average change (column order)
    float values[7] = {};
};
constexpr int kBelongBlockColumns = 8; // the name, then the seven values

// The row of block for security; false (nothing made) when either is none or
// the block has no members. A share whose block sum is not above 0 is the ratio.
bool BuildBelongBlockRow(CSecBlock* block, CSecurities* security, SBelongBlockRow& row);

// The kinds the window offers after "全部类型": every kind, by name.
std::vector<std::string> BelongBlockKindNames(const CSecBlockManager& manager);

// The rows for the kind choice: "" (全部类型) every kind's children in user
// order, "自选股" the self-selected blocks, any other name that kind's children;
// only blocks that hold the security and have members.
std::vector<SBelongBlockRow> CollectBelongBlockRows(const CSecBlockManager& manager, CSecurities* security,
                                                   const std::string& kindName);

// Sorts by column (0 the block name byte-wise in GBK, else the value);
// ascending or descending.
void SortBelongBlockRows(std::vector<SBelongBlockRow>& rows, int column, bool ascending);

// The cell text: the name, the count with "%.0f", the others with "%.3f%%".
std::string BelongBlockCellText(const SBelongBlockRow& row, int column);

// The column titles in order ("板块名称" ... "平均涨幅").
extern const char* const BelongBlockColumnTitles[kBelongBlockColumns];
// The titles and the rows as text: cells separated by tabs, rows by CR LF.
std::string BelongBlockRowsText(const std::vector<SBelongBlockRow>& rows);
