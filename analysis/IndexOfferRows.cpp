/*
 * Works out how many index points each member of a market adds to or takes from its index, and
 * prepares the result as a sortable table. BuildMarketContributions fills the custom index,
 * RankedIndexOfferRows then copies its members into rows, and the sort and text functions work on
 * those rows by the same column numbers. The rows keep plain pointers to the securities, which
 * must outlive them.
 */
#include "analysis/IndexOfferRows.h"

#include "acquisition/CustomIndex.h"
#include "analysis/TimeRangeStatTexts.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"

#include <algorithm>

bool BuildMarketContributions(CCustomIndex& index, CSecMarket* market, uint32_t weightMode, bool equalWhenZero)
{
    index.Reset();
    index.m_dwWeightMode = weightMode;
    index.m_bEqualWhenZero = equalWhenZero ? 1 : 0;
    index.m_pIndexSecurity = market ? market->GetIndexSecurity() : nullptr;
    if (!market || !index.m_pIndexSecurity)
        return false;
    for (CSecurities* s : market->GetSecuritiesInCodeOrder())
        index.AddMemberChecked(s);
    if (index.m_members.empty())
        return false;
    // Each member gets its weight before NormalizeWeights runs, since a share of the sum needs the
    // whole sum.
    for (CCustomIndexSecuItem& m : index.m_members)
        m.SetWeight(index.m_dwWeightMode);
    index.NormalizeWeights();
    index.CalcDivisor();
    index.CalcContributions();
    return true;
}

std::vector<SIndexOfferRow> RankedIndexOfferRows(const CCustomIndex& index)
{
    std::vector<SIndexOfferRow> rows;
    rows.reserve(index.m_members.size());
    for (const CCustomIndexSecuItem& m : index.m_members) {
        SIndexOfferRow r;
        r.security = m.m_pSecurity;
        r.contribution = m.m_fContribution;
        r.prevClose = m.m_pSecurity ? m.m_pSecurity->GetRealFieldAt(REAL_PREVCLOSE) : 0;
        // The names cross here: the row's shares come from m_fWeight, its weight from m_fShare.
        r.shares = m.m_fWeight;
        r.weight = m.m_fShare;
        rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SIndexOfferRow& a, const SIndexOfferRow& b) { return a.contribution < b.contribution; });
    // Equal contributions keep member order and still get different ranks: -3, 0.5 and 0.5 become
    // 1, 2 and 3. Later sorts leave the rank alone, so column 6 can restore this order.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = int(i) + 1;
    return rows;
}

bool SortIndexOfferRows(std::vector<SIndexOfferRow>& rows, int column, bool ascending)
{
    if (column < 0 || column > 6)
        return false;
    const auto text = [column](const SIndexOfferRow& r) {
        return r.security ? (column == 0 ? r.security->GetCode() : r.security->GetName()) : std::string();
    };
    const auto number = [column](const SIndexOfferRow& r) {
        switch (column) {
        case 2: return r.contribution;
        case 3: return r.prevClose;
        case 4: return r.shares;
        case 5: return r.weight;
        default: return float(r.rank);
        }
    };
    // Descending order swaps the comparison instead of reversing the result, so equal rows keep
    // their previous order both ways. Rows without a security compare as empty text.
    std::stable_sort(rows.begin(), rows.end(), [&](const SIndexOfferRow& a, const SIndexOfferRow& b) {
        if (column <= 1) {
            const int c = GbkCompare(text(a), text(b));
            return ascending ? c < 0 : c > 0;
        }
        return ascending ? number(a) < number(b) : number(a) > number(b);
    });
    return true;
}

std::string IndexOfferCellText(const SIndexOfferRow& r, int column)
{
    switch (column) {
    case 0: return r.security ? r.security->GetCode() : std::string();
    case 1: return r.security ? r.security->GetName() : std::string();
    case 2: return Format("%.3f", double(r.contribution));
    case 3: return Format("%.*f", SecurityPriceDecimals(r.security), double(r.prevClose));
    case 4: return Format("%.2f", double(r.shares));
    case 5: return Format("%.4f", double(r.weight));
    case 6: return Format("%.0f", double(r.rank));
    default: return {};
    }
}

uint32_t WeightModeOfKind(int kind)
{
    switch (kind) {
    case 1: return CIW_FLOAT_SHARES;
    case 2: return CIW_FLOAT_VALUE;
    case 3: return CIW_EQUAL;
    // Kind 0 and unknown kinds both end here.
    default: return CIW_TOTAL_SHARES;
    }
}
