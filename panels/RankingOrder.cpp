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
}

bool CRankLess::operator()(const SRankKeyRow& a, const SRankKeyRow& b) const
{
    if (a.traded != b.traded)
        return a.traded;
    if (a.traded) {
        const float va = a.values[column], vb = b.values[column];
        const bool na = std::isnan(va), nb = std::isnan(vb);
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
    if (column < 0)
        return;
    const CRankLess less{column, ascending};
    // The position breaks the last ties, which makes the order total and the
    // same on every run.
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        if (less(rows[x], rows[y]))
            return true;
        if (less(rows[y], rows[x]))
            return false;
        return x < y;
    });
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
