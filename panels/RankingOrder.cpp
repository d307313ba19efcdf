/*
 * Reads the sort keys of a block's securities into rows, then sorts row positions by one ranking
 * at a time. Read and Assign both finish with RankCodes, so codeRank is set before RankOrder uses
 * it to break ties. RankOrder yields positions in the key table, and RankSecurities turns them
 * into the securities' pointers.
 */
#include "panels/RankingOrder.h"

#include "securities/Securities.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

void CRankingKeys::Read(const std::vector<CSecurities*>& members)
{
    m_rows.clear();
    m_rows.reserve(members.size());
    std::unordered_set<const CSecurities*> seen;
    seen.reserve(members.size());
    for (CSecurities* s : members) {
        // Null and repeated members get no row, so a row's position can be lower than the member's
        // index in the input.
        if (!s || !seen.insert(s).second)
            continue;
        SRankKeyRow row;
        row.security = s;
        row.code = s->GetCode();
        row.traded = s->HasTradedToday();
        for (int c = 0; c < kRankFieldCount; ++c)
            row.values[c] = s->GetRealFieldValue(kRankFields[c]);
        m_rows.push_back(std::move(row));
    }
    RankCodes();
}

void CRankingKeys::RankCodes()
{
    std::vector<uint32_t> byCode(m_rows.size());
    std::iota(byCode.begin(), byCode.end(), 0u);
    // Stability gives equal codes different ranks in row order: codes B, A, A get ranks 2, 0, 1.
    std::stable_sort(byCode.begin(), byCode.end(),
                     [&](uint32_t x, uint32_t y) { return m_rows[x].code < m_rows[y].code; });
    for (uint32_t r = 0; r < byCode.size(); ++r)
        m_rows[byCode[r]].codeRank = r;
}

bool CRankLess::operator()(const SRankKeyRow& a, const SRankKeyRow& b) const
{
    if (a.traded != b.traded)
        return a.traded;
    if (a.traded) {
        const float va = a.values[column], vb = b.values[column];
        const bool na = std::isnan(va), nb = std::isnan(vb);
        // NaN compares false with every number, so it must be settled before the values are
        // compared, or the ordering would be inconsistent.
        if (na != nb)
            return nb;
        if (!na && va != vb)
            return ascending ? va < vb : va > vb;
    }
    return a.code < b.code;
}

void RankOrder(const CRankingKeys& keys, int kind, bool ascending, std::vector<uint32_t>& order)
{
    const std::vector<SRankKeyRow>& rows = keys.Rows();
    order.resize(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    const int column = RankFieldColumn(kind);
    // The order already counts 0, 1, 2 and so on, so an unknown kind leaves the rows as they
    // stand.
    if (column < 0)
        return;
    // CRankLess flattened into numbers: the group (traded with a value,
    // traded without, untraded), the value signed by the direction, the
    // place in code order (which also breaks the ties of equal codes by
    // position, so the order is total and the same on every run).
    struct SKey {
        uint32_t group;
        float value;
        uint32_t code;
        uint32_t row;
    };
    std::vector<SKey> flat(rows.size());
    for (uint32_t i = 0; i < rows.size(); ++i) {
        const SRankKeyRow& r = rows[i];
        const float v = r.values[column];
        const uint32_t group = !r.traded ? 2u : std::isnan(v) ? 1u : 0u;
        // Negating the value lets one ascending sort serve both directions: descending 5 and 3
        // become -5 and -3, so 5 comes first. Groups 1 and 2 get 0 instead of their value, which
        // keeps NaN out of the comparison and leaves their order to the code rank.
        flat[i] = {group, group == 0 ? (ascending ? v : -v) : 0.0f, r.codeRank, i};
    }
    std::sort(flat.begin(), flat.end(), [](const SKey& a, const SKey& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.value != b.value)
            return a.value < b.value;
        return a.code < b.code;
    });
    for (size_t i = 0; i < flat.size(); ++i)
        order[i] = flat[i].row;
}

std::vector<CSecurities*> RankSecurities(const CRankingKeys& keys, int kind, bool ascending)
{
    std::vector<uint32_t> order;
    RankOrder(keys, kind, ascending, order);
    std::vector<CSecurities*> out;
    out.reserve(order.size());
    for (uint32_t i : order)
        out.push_back(keys.Rows()[i].security);
    return out;
}
