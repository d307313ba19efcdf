#pragma once
// The five measures of an optimisation run and the orders the optimisation
// page lists the runs in.

#include "tradesystest/TradeRecords.h"

#include <vector>

enum TradeOptMeasure : int {
    TRADE_OPT_NET_PROFIT_RATE = 0,
    TRADE_OPT_ANNUAL_RETURN = 1,
    TRADE_OPT_WIN_RATE = 2,
    TRADE_OPT_SUCCESS_RATE = 3,
    TRADE_OPT_TRADE_COUNT = 4,
};
inline constexpr int kTradeOptMeasures = 5;

float OptMeasure(const STradeOptResult& run, int measure);
// Runs without a trade (trade count below 1) first, then the others by the
// measure ascending; runs of equal keys keep their order.
void SortOptResults(std::vector<STradeOptResult>& runs, int measure);
