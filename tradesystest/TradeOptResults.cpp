/*
 * Reads one of a run's measures by its number, and sorts runs through that same reader.
 */
#include "tradesystest/TradeOptResults.h"

#include <algorithm>

float OptMeasure(const STradeOptResult& run, int measure)
{
    switch (measure) {
    case TRADE_OPT_NET_PROFIT_RATE: return run.netProfitRate;
    case TRADE_OPT_ANNUAL_RETURN: return run.annualReturn;
    case TRADE_OPT_WIN_RATE: return run.winRate;
    case TRADE_OPT_SUCCESS_RATE: return run.successRate;
    case TRADE_OPT_TRADE_COUNT: return run.tradeCount;
    // An unknown measure reads 0 for every run, so sorting by it only moves the tradeless runs.
    default: return 0;
    }
}

void SortOptResults(std::vector<STradeOptResult>& runs, int measure)
{
    std::stable_sort(runs.begin(), runs.end(), [measure](const STradeOptResult& a, const STradeOptResult& b) {
        const bool aNone = a.tradeCount < 1, bNone = b.tradeCount < 1;
        if (aNone != bNone)
            return aNone;
        // Two tradeless runs must compare false both ways to count as equal.
        if (aNone)
            return false;
        // NaN never reaches here from a run, and sorts as equal if it did.
        return OptMeasure(a, measure) < OptMeasure(b, measure);
    });
}
