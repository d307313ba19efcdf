#pragma once
// A generated market of day bars for the back-tests over many securities:
// securities of the default markets (with their lot sizes) and a seeded
// random walk of day bars for each.

#include "TradeTestFixtures.h"

#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

namespace tradetest {

struct SGeneratedMarket {
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    CFixtureBars source;

    explicit SGeneratedMarket(int count, int days = 500, uint64_t seed = 17)
    {
        marketgen::AddDefaultMarkets(list);
        securities = marketgen::PopulateSecurities(list, seed, count);
        for (size_t i = 0; i < securities.size(); ++i) {
            marketgen::SDayHistoryOptions options;
            options.firstDay = marketgen::ChinaDay(2018, 1, 2);
            options.tradingDays = days;
            options.startPrice = 5.0f + float(i % 13);
            options.dailyVolatility = 0.025f;
            source.history[securities[i]] = marketgen::MakeDayHistory(seed * 1000 + i, options).bars;
        }
    }
};

} // namespace tradetest
