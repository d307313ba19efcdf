// The back-test against an independent back-tester (trade_oracle.py, with
// pandas): the same bars and signal words, fees, price kinds, money rules
// and stops give the same trade list and statistics 0-50 for each of 50
// generated securities and for their total, over MASYS and MACDSYS.

#include "TradeMarketFixture.h"

#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <functional>

using namespace tradetest;

namespace {

struct SConfig {
    const char* name;
    std::function<void(CTradeSysBaseModel&)> apply;
};

const SConfig kConfigs[] = {
    {"defaults", [](CTradeSysBaseModel&) {}},
    {"next open, part of the money, loss and drawdown stops by touch",
     [](CTradeSysBaseModel& m) {
         m.m_nPriceKinds[0] = m.m_nPriceKinds[1] = 6;
         m.m_wMoneyMode = 1;
         m.m_wConsecutiveMode = 1;
         m.m_nStopFlags[TRADE_STOP_MAX_LOSS] = m.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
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

std::string Num(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return "null";
    return Format("%.9g", v);
}

std::string SettingsJson(const CTradeSysBaseModel& m)
{
    std::string j = "{";
    j += "\"buyFee\":" + Num(m.m_fBuyFee) + ",\"sellFee\":" + Num(m.m_fSellFee);
    j += ",\"capital\":" + Num(m.m_nInitialCapital) + ",\"moneyMode\":" + Num(m.m_wMoneyMode);
    j += ",\"consecutiveMode\":" + Num(m.m_wConsecutiveMode) + ",\"consecutiveChange\":" + Num(m.m_fConsecutiveChange);
    j += ",\"amount\":" + Num(m.m_fAmountPerBuy) + ",\"ignoreRepeats\":" + Num(m.m_bIgnoreRepeats);
    j += ",\"ignoreWindow\":" + Num(m.m_nIgnoreWindow) + ",\"oddLots\":" + Num(m.m_bOddLots);
    j += ",\"priceKinds\":[" + Num(m.m_nPriceKinds[0]) + "," + Num(m.m_nPriceKinds[1]) + "," +
         Num(m.m_nPriceKinds[2]) + "," + Num(m.m_nPriceKinds[3]) + "]";
    j += ",\"stopFlags\":[";
    for (int s = 0; s < kTradeStopCount; ++s)
        j += (s ? "," : "") + Num(m.m_nStopFlags[s]);
    j += "],\"proportions\":[";
    for (int s = 0; s < kTradeStopCount; ++s)
        j += (s ? "," : "") + Num(m.m_fCloseProportion[s]);
    j += "],\"stopConditionPrice\":" + Num(m.m_nStopConditionPrice) +
         ",\"stopClosingPrice\":" + Num(m.m_nStopClosingPrice);
    j += ",\"targetPeriod\":" + Num(m.m_nTargetPeriod) + ",\"targetProfit\":" + Num(m.m_fTargetProfit);
    j += ",\"maxLoss\":" + Num(m.m_fMaxLoss) + ",\"drawdown\":" + Num(m.m_fDrawdown);
    j += ",\"drawdownBars\":" + Num(m.m_nDrawdownBars) + ",\"sidewaysRise\":" + Num(m.m_fSidewaysRise);
    j += ",\"sidewaysBars\":" + Num(m.m_nSidewaysBars) + ",\"successBars\":" + Num(m.m_nSuccessBars);
    j += ",\"successProfit\":" + Num(m.m_fSuccessProfit) + "}";
    return j;
}

std::string StatsJson(const CTradeSysEstItem& item)
{
    std::string j = "[";
    for (int s = 0; s < kTradeStatCount; ++s)
        j += (s ? "," : "") + Num(item.Stat(s));
    return j + "]";
}

TEST(TradeOracle, TradesAndStatisticsAsAnIndependentBackTesterGivesThem)
{
    SGeneratedMarket market(50, 400);
    auto tree = SystemTradingSystems();
    const uint32_t start = marketgen::ChinaDay(2018, 1, 2), end = start + 700 * kDay;

    std::string json = "{\"start\":" + Num(start) + ",\"end\":" + Num(end) + ",\"securities\":[";
    for (size_t s = 0; s < market.securities.size(); ++s) {
        const CSecurities* security = market.securities[s];
        json += std::string(s ? "," : "") + "{\"code\":\"" + security->GetFullCode() +
                "\",\"lot\":" + Num(security->GetLotSize()) + ",\"bars\":[";
        const auto& bars = market.source.history.at(security);
        for (size_t i = 0; i < bars.size(); ++i)
            json += std::string(i ? "," : "") + "[" + Num(bars[i].time) + "," + Num(bars[i].open) + "," +
                    Num(bars[i].high) + "," + Num(bars[i].low) + "," + Num(bars[i].close) + "]";
        json += "]}";
    }
    json += "],\"runs\":[";
    int runs = 0;
    size_t trades = 0;
    for (const char* formula : {"MASYS", "MACDSYS"}) {
        for (const SConfig& config : kConfigs) {
            CTradeSysBaseModel model;
            model.SetBarSource(&market.source);
            model.m_arrSecurities = market.securities;
            BindModel(model, *tree, formula, 2);
            model.m_dwStartDate = start;
            model.m_dwEndDate = end;
            model.m_nSuccessBars = 20;
            model.m_fSuccessProfit = 10;
            config.apply(model);
            model.PrepareRun();
            json += std::string(runs++ ? "," : "") + "{\"name\":\"" + config.name + "\",\"formula\":\"" + formula +
                    "\",\"settings\":" + SettingsJson(model) + ",\"results\":[";
            for (size_t s = 0; s < market.securities.size(); ++s) {
                CTradeSysEstItem* item = model.GetSecurityItem(int(s));
                const size_t before = model.m_arrTrades.size();
                ASSERT_TRUE(model.TestSecurity(item));
                ASSERT_EQ(model.m_nRunResult, 0);
                json += std::string(s ? "," : "") + "{\"first\":" + Num(item->m_nStartBar) +
                        ",\"last\":" + Num(item->m_nEndBar) + ",\"signals\":[";
                for (int i = item->m_nStartBar; i <= item->m_nEndBar; ++i)
                    json += std::string(i > item->m_nStartBar ? "," : "") + Num(model.SignalWords()[size_t(i)]);
                json += "],\"stats\":" + StatsJson(*item) + ",\"trades\":[";
                for (size_t t = before; t < model.m_arrTrades.size(); ++t) {
                    const STradeRecord& r = model.m_arrTrades[t];
                    json += std::string(t > before ? "," : "") + "[" + Num(r.time) + "," + Num(r.kind) + "," +
                            Num(r.price) + "," + Num(r.shares) + "," + Num(r.profit) + "]";
                }
                json += "]}";
            }
            model.Summarize();
            trades += model.m_arrTrades.size();
            json += "],\"total\":" + StatsJson(*model.GetTotalItem()) + "}";
        }
    }
    json += "]}";
    EXPECT_GT(trades, 2000u) << "the fixture should trade";

    TempDir dir;
    const std::string input = dir.Path() + "/backtest.json";
    ASSERT_TRUE(WriteFileAtomically(input, json));
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/tradesystest/trade_oracle.py";
    FILE* p = popen((PythonCommand() + " '" + script + "' '" + input + "' 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("600 securities checked, 0 differences"), std::string::npos) << out;
    // Every long action, each stop among them, was checked.
    EXPECT_NE(out.find("trade kinds booked: 0 1 4 6 7 8 9 10\n"), std::string::npos) << out;
}

} // namespace
