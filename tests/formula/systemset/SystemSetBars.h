#pragma once
// The generated security the system indicators are checked on: 400 trading
// days of a seeded random walk (with suspended and ex-rights days). The bar
// dump tool (bars/) writes the same bars for the Python reference script.

#include "tests/support/marketgen/MarketGen.h"

#include <vector>

inline std::vector<SHisData> MakeSystemSetBars()
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2023, 1, 3);
    options.tradingDays = 400;
    options.startPrice = 12.0f;
    return marketgen::MakeDayHistory(3939, options).bars;
}
