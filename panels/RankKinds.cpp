/*
 * Keeps the ranking table and two lookups on it: kind number to table row, and kind to the column
 * its field takes in a key row.
 */
#include "panels/RankKinds.h"

namespace {

// Row i must hold kind i, because RankKindAt indexes by position.
const SRankKind kKinds[kRankKindCount] = {
    {0, 42, "今日涨幅排名", false},      {1, 42, "今日跌幅排名", true},        {2, 43, "今日振幅排名", false},
    {3, 18, "今日成交额排名", false},    {4, 17, "今日成交量排名", false},     {5, 54, "今日换手率排名", false},
    {6, 51, "今日量比排名", false},      {7, 49, "今日委比排名", false},       {8, 50, "今日委差排名", false},
    {9, 44, "今日涨速正序排名", false},  {10, 44, "今日涨速逆序排名", true},
};

} // namespace

const uint32_t kRankFields[kRankFieldCount] = {42, 43, 18, 17, 54, 51, 49, 50, 44};

const SRankKind* RankKindAt(int kind)
{
    return kind >= 0 && kind < kRankKindCount ? &kKinds[kind] : nullptr;
}

int RankFieldColumn(int kind)
{
    const SRankKind* k = RankKindAt(kind);
    if (!k)
        return -1;
    // Kinds that rank one field share a column: 0 and 1 both give 0, 9 and 10 both give 8.
    for (int c = 0; c < kRankFieldCount; ++c)
        if (kRankFields[c] == k->fieldId)
            return c;
    return -1;
}
