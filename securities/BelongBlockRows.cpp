/*
 * Works out what part one security has in the blocks that hold it, and turns the results into
 * sorted rows and text. CollectBelongBlockRows picks the blocks for a kind choice and
 * BuildBelongBlockRow sums over their members. Sorting and text output use only the finished rows,
 * so the figures stay as they were when collected. Column 0 is the name and a column c above it
 * reads values[c - 1].
 */
#include "securities/BelongBlockRows.h"

#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "securities/FieldIds.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

constexpr uint32_t kChangePercentField = 42;
const char kSelfSelectedKind[] = "自选股";

// The membership test belongs here because BuildBelongBlockRow does not make it and would give
// figures for an outsider too.
void AddRowIfHeld(CSecBlock* block, CSecurities* security, std::vector<SBelongBlockRow>& rows)
{
    SBelongBlockRow row;
    if (block && block->Contains(security) && BuildBelongBlockRow(block, security, row))
        rows.push_back(row);
}

} // namespace

bool BuildBelongBlockRow(CSecBlock* block, CSecurities* security, SBelongBlockRow& row)
{
    // An empty block must be refused before the divisions by the member count below.
    if (!block || !security || block->Members().empty())
        return false;
    const auto n = static_cast<float>(block->Members().size());
    float sumPF = 0, sumF = 0, sumPT = 0, sumT = 0, sumC = 0;
    for (CSecurities* m : block->Members()) {
        const float f = m->GetFloatLots(), t = m->GetTotalShares(), p = m->GetRealFieldValue(kLastPriceField);
        sumPF += p * f;
        sumF += f;
        sumPT += p * t;
        sumT += t;
        sumC += m->GetRealFieldValue(kChangePercentField);
    }
    const float f = security->GetFloatLots(), t = security->GetTotalShares(),
                p = security->GetRealFieldValue(kLastPriceField);
    const float ratio = 100.0f / n;
    // With 4 members the ratio is 25. A security worth 1000 in a block worth 8000 gets 12.5; if
    // every price is 0 the sum is 0 and it gets 25 instead of a division by zero.
    const auto share = [ratio](float part, float sum) { return sum > 0 ? part / sum * 100.0f : ratio; };
    row.block = block;
    row.name = block->GetName();
    row.values[0] = n;
    row.values[1] = ratio;
    row.values[2] = share(p * f, sumPF);
    row.values[3] = share(f, sumF);
    row.values[4] = share(p * t, sumPT);
    row.values[5] = share(t, sumT);
    // A plain mean, not weighted by size: changes of 1, 2 and 6 give 3.
    row.values[6] = sumC / n;
    return true;
}

std::vector<std::string> BelongBlockKindNames(const CSecBlockManager& manager)
{
    std::vector<std::string> names;
    for (const CSecBlock* kind : manager.GetKindsByName())
        names.push_back(kind->GetName());
    return names;
}

std::vector<SBelongBlockRow> CollectBelongBlockRows(const CSecBlockManager& manager, CSecurities* security,
                                                   const std::string& kindName)
{
    std::vector<SBelongBlockRow> rows;
    if (!security)
        return rows;
    // Nothing here removes duplicates, so a block that is a child of two kinds gives two rows.
    if (kindName.empty()) {
        for (CSecBlock* kind : manager.GetKindList())
            for (CSecBlock* child : kind->Children())
                AddRowIfHeld(child, security, rows);
    } else if (kindName == kSelfSelectedKind) {
        for (CSecBlock* block : manager.GetSelfSelectedList())
            AddRowIfHeld(block, security, rows);
    } else if (CSecBlock* kind = manager.GetBlocksOfKind(kindName)) {
        for (CSecBlock* child : kind->Children())
            AddRowIfHeld(child, security, rows);
    }
    return rows;
}

void SortBelongBlockRows(std::vector<SBelongBlockRow>& rows, int column, bool ascending)
{
    if (column < 0 || column >= kBelongBlockColumns)
        return;
    // Descending order tests c > 0 instead of negating the ascending result, because the
    // comparison must be false for equal rows. The stable sort then keeps equal rows in their
    // earlier order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const SBelongBlockRow& a, const SBelongBlockRow& b) {
        const int c = column == 0 ? GbkCompare(a.name, b.name)
                                  : (a.values[column - 1] < b.values[column - 1]   ? -1
                                     : a.values[column - 1] > b.values[column - 1] ? 1
                                                                                   : 0);
        return ascending ? c < 0 : c > 0;
    });
}

std::string BelongBlockCellText(const SBelongBlockRow& row, int column)
{
    if (column == 0)
        return row.name;
    if (column < 0 || column >= kBelongBlockColumns)
        return {};
    // A count of 12 shows as "12"; column 3 with values[2] at 12.5 shows as "12.500%".
    return column == 1 ? Format("%.0f", row.values[0]) : Format("%.3f%%", row.values[column - 1]);
}

const char* const BelongBlockColumnTitles[kBelongBlockColumns] = {"板块名称", "证券数量", "比例",     "占市值",
                                                                  "占流通盘", "占总市值", "占总股本", "平均涨幅"};

std::string BelongBlockRowsText(const std::vector<SBelongBlockRow>& rows)
{
    std::string text;
    // The title line is written even when there are no rows.
    for (int c = 0; c < kBelongBlockColumns; ++c)
        text += std::string(c ? "\t" : "") + BelongBlockColumnTitles[c];
    text += "\r\n";
    for (const SBelongBlockRow& row : rows) {
        for (int c = 0; c < kBelongBlockColumns; ++c)
            text += (c ? "\t" : "") + BelongBlockCellText(row, c);
        text += "\r\n";
    }
    return text;
}
