// The back-test against an independent back-tester (trade_oracle.py, with
// pandas): the same bars and signal words, fees, price kinds, money rules
// and stops give the same trade list and statistics 0-50 for each of 50
// generated securities and for their total, over MASYS, MACDSYS and a
// system that trades both sides.

#include "TradeMarketFixture.h"
#include "TradeOracleJson.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tradetest;

namespace {

// Runs the model over a generated market and lets a separate program recompute the outcome. Each
// configuration is a function that changes a few settings of a freshly bound model, and the test
// crosses every configuration with three formulas. For each pair it simulates the securities one
// by one, adds their words, statistics and trades to a growing JSON text, then sums up and adds
// the total. The script runs once, after the last pair, and its printed summary decides the test.
struct SConfig {
    const char* name;
    std::function<void(CTradeSysBaseModel&)> apply;
};

// A configuration lists only what differs from the settings the test has already made. Between
// them they cover money modes 1 to 3 besides the default, and all three closing prices of a stop.
const SConfig kConfigs[] = {
    {"defaults", [](CTradeSysBaseModel&) {}},
    {"next open, part of the money, loss and drawdown stops by touch",
     [](CTradeSysBaseModel& m) {
         // Entries 0 and 1 are the prices of long trades, and 6 means the open of the next bar.
         m.m_nPriceKinds[0] = m.m_nPriceKinds[1] = 6;
         m.m_wMoneyMode = 1;
         m.m_wConsecutiveMode = 1;
         m.m_nStopFlags[TRADE_STOP_MAX_LOSS] = m.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
         // 1 closes at the stop's own price, 0 at the bar's close and 2 at the next bar's open.
         m.m_nStopClosingPrice = 1;
     }},
    {"fixed money, smaller repeats, target stops by the close, half closes",
     [](CTradeSysBaseModel& m) {
         m.m_wMoneyMode = 2;
         m.m_fAmountPerBuy = 200000;
         m.m_wConsecutiveMode = 2;
         m.m_bIgnoreRepeats = 1;
         m.m_nStopFlags[TRADE_STOP_TARGET_PROFIT] = m.m_nStopFlags[TRADE_STOP_TARGET_PERIOD] = 1;
         m.m_fCloseProportion[TRADE_STOP_TARGET_PROFIT] = 0.5f;
         // 0 lets a stop trigger on the close only, where 1 lets a touch within the bar do it.
         m.m_nStopConditionPrice = 0;
     }},
    {"fixed shares, larger repeats, sideways stop, next open closes",
     [](CTradeSysBaseModel& m) {
         m.m_wMoneyMode = 3;
         m.m_fAmountPerBuy = 5000;
         m.m_wConsecutiveMode = 3;
         m.m_nStopFlags[TRADE_STOP_SIDEWAYS] = m.m_nStopFlags[TRADE_STOP_TARGET_PERIOD] = 1;
         m.m_nSidewaysBars = 8;
         m.m_nStopClosingPrice = 2;
     }},
    {"every stop, next high and low, stop prices",
     [](CTradeSysBaseModel& m) {
         m.m_nPriceKinds[0] = 7;
         m.m_nPriceKinds[1] = 8;
         // Turning on every stop gives each of them a chance to book its own trade kind, which the
         // last expectation of the test asks for.
         for (int s = 0; s < kTradeStopCount; ++s)
             m.m_nStopFlags[s] = 1;
         m.m_fCloseProportion[TRADE_STOP_MAX_LOSS] = 0.3f;
         m.m_fCloseProportion[TRADE_STOP_DRAWDOWN] = 0.6f;
         m.m_nStopClosingPrice = 1;
         m.m_fBuyFee = 0.1f;
         m.m_fSellFee = 0.25f;
     }},
    {"odd lots, drawdown by the close, next open closes",
     [](CTradeSysBaseModel& m) {
         m.m_bOddLots = 1;
         m.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
         m.m_fDrawdown = 0.05f;
         m.m_nStopConditionPrice = 0;
         m.m_nStopClosingPrice = 2;
     }},
};

TEST(TradeOracle, TradesAndStatisticsAsAnIndependentBackTesterGivesThem)
{
    SGeneratedMarket market(50, 400);
    auto tree = SystemTradingSystems();
    // Both sides: short on the averages' cross down, long on the cross up.
    auto both = CompileFormulas("=== BOTHSIDES\nkind: tradesys\nsource:\n"
                                "ENTERLONG:CROSS(MA(CLOSE,5),MA(CLOSE,20));\n"
                                "EXITLONG:CROSS(MA(CLOSE,20),MA(CLOSE,10));\n"
                                "ENTERSHORT:CROSS(MA(CLOSE,20),MA(CLOSE,5));\n"
                                "EXITSHORT:CROSS(MA(CLOSE,10),MA(CLOSE,20));\n");
    // Times are in seconds, so the end lies 700 calendar days after the start.
    const uint32_t start = marketgen::ChinaDay(2018, 1, 2), end = start + 700 * kDay;

    // The bars are written once and shared by all runs, in the order of market.securities. The
    // results of each run follow the same order.
    std::string json = "{\"start\":" + JsonNumber(start) + ",\"end\":" + JsonNumber(end) + ",\"securities\":[";
    for (size_t s = 0; s < market.securities.size(); ++s)
        json += std::string(s ? "," : "") + OracleSecurity(*market.securities[s], market.source.history.at(market.securities[s]));
    json += "],\"runs\":[";
    int runs = 0;
    size_t trades = 0;
    for (const char* formula : {"MASYS", "MACDSYS", "BOTHSIDES"}) {
        for (const SConfig& config : kConfigs) {
            // A new model for each pair, so that neither settings nor booked trades carry over
            // from the run before.
            CTradeSysBaseModel model;
            model.SetBarSource(&market.source);
            model.m_arrSecurities = market.securities;
            BindModel(model, std::string(formula) == "BOTHSIDES" ? *both : *tree, formula, 2);
            model.m_dwStartDate = start;
            model.m_dwEndDate = end;
            model.m_nSuccessBars = 20;
            model.m_fSuccessProfit = 10;
            // Applied after the common settings, so that a configuration has the last word, and
            // before PrepareRun and OracleSettings, so that the simulation and the script work
            // from the same values.
            config.apply(model);
            model.PrepareRun();
            json += std::string(runs++ ? "," : "") + "{\"name\":\"" + config.name + "\",\"formula\":\"" + formula +
                    "\",\"settings\":" + OracleSettings(model) + ",\"results\":[";
            for (size_t s = 0; s < market.securities.size(); ++s) {
                CTradeSysEstItem* item = model.GetSecurityItem(int(s));
                // The model appends the trades of all securities to one list, so the size before
                // the test marks where this security's part begins. If the first books 12 trades,
                // the second one's start at index 12.
                const size_t before = model.m_arrTrades.size();
                ASSERT_TRUE(model.TestSecurity(item));
                ASSERT_EQ(model.m_nRunResult, 0);
                const std::vector<STradeRecord> booked(model.m_arrTrades.begin() + std::ptrdiff_t(before),
                                                       model.m_arrTrades.end());
                // The signal words belong to the security just tested, so they are written out
                // before the next one is run.
                json += std::string(s ? "," : "") + OracleResult(*item, model.SignalWords(), booked);
            }
            // The total item is complete only after all securities have been tested.
            model.Summarize();
            trades += model.m_arrTrades.size();
            json += "],\"total\":" + OracleStats(*model.GetTotalItem()) + "}";
        }
    }
    json += "]}";
    // Agreement over a handful of trades would prove little, so the market has to produce enough
    // of them.
    EXPECT_GT(trades, 2000u) << "the fixture should trade";

    const auto [status, out] = RunTradeOracle(json);
    EXPECT_EQ(status, 0) << out;
    // 3 formulas * 6 configurations * 50 securities = 900. The figure has to change along with any
    // of the three, and it also shows that the script did not stop halfway.
    EXPECT_NE(out.find("900 securities checked, 0 differences"), std::string::npos) << out;
    // Every kind of action, each stop of both sides among them, was checked.
    EXPECT_NE(out.find("trade kinds booked: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"), std::string::npos) << out;
}

} // namespace
