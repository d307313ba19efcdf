// The orders of the optimisation page's list: a 12-run result sorted by
// each measure puts the runs without trades first, then ascends; equal keys
// keep the run order.

#include "tradesystest/TradeOptResults.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Run r: parameter value r; its measures; trade count 0 for runs 2, 5 and 9.
std::vector<STradeOptResult> TwelveRuns()
{
    const float net[] = {5, -3, 9, 0, 2, 7, -1, 4, 2, 6, 8, -5};
    const float annual[] = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};
    const float win[] = {50, 40, 0, 60, 55, 0, 30, 70, 45, 0, 65, 20};
    const float success[] = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 5};
    const float trades[] = {4, 3, 0, 6, 2, 0, 5, 8, 1, 0.5f, 7, 9};
    std::vector<STradeOptResult> runs(12);
    for (int r = 0; r < 12; ++r) {
        runs[size_t(r)].params[0] = float(r);
        runs[size_t(r)].netProfitRate = net[r];
        runs[size_t(r)].annualReturn = annual[r];
        runs[size_t(r)].winRate = win[r];
        runs[size_t(r)].successRate = success[r];
        runs[size_t(r)].tradeCount = trades[r];
    }
    return runs;
}

std::vector<int> Order(const std::vector<STradeOptResult>& runs)
{
    std::vector<int> order;
    for (const STradeOptResult& r : runs)
        order.push_back(int(r.params[0]));
    return order;
}

} // namespace

TEST(TradeOptResults, TwelveRunsSortedByEachMeasure)
{
    struct SCase {
        int measure;
        std::vector<int> order;
    };
    const SCase cases[] = {
        {TRADE_OPT_NET_PROFIT_RATE, {2, 5, 9, 11, 1, 6, 3, 4, 8, 7, 0, 10}},
        {TRADE_OPT_ANNUAL_RETURN, {2, 5, 9, 0, 11, 1, 10, 3, 8, 4, 7, 6}},
        {TRADE_OPT_WIN_RATE, {2, 5, 9, 11, 6, 1, 8, 0, 4, 3, 10, 7}},
        {TRADE_OPT_SUCCESS_RATE, {2, 5, 9, 11, 0, 1, 3, 4, 6, 7, 8, 10}},
        {TRADE_OPT_TRADE_COUNT, {2, 5, 9, 8, 4, 1, 0, 6, 3, 10, 7, 11}},
    };
    for (const SCase& c : cases) {
        std::vector<STradeOptResult> runs = TwelveRuns();
        SortOptResults(runs, c.measure);
        EXPECT_EQ(Order(runs), c.order) << "measure " << c.measure;
    }
}
