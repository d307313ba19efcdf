// A trading system's signal words: its output lines by name, then the exits
// of its stop rules, checked against bar series worked out by hand (entry
// prices are the entry bar's close, price kind 4).

#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "foundation/util/HisData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::unique_ptr<CFormulaResultObj> Line(const char* name, std::vector<float> values, int first = 0)
{
    auto line = std::make_unique<CFormulaResultObj>();
    line->m_strName = name;
    CDataObjArr* v = line->Values();
    v->SetSize(static_cast<int>(values.size()), -1);
    for (size_t i = 0; i < values.size(); ++i)
        (*v)[static_cast<int>(i)] = values[i];
    v->SetFirstValid(first);
    return line;
}

TEST(TradeSysSignalsTest, LinesBecomeBitsByTheirNameInAnyCase)
{
    auto buy = Line("buy", {0, 1, 0, 1, 0});
    auto exitShort = Line("EXITSHORT", {0, 0, 0, 5, 0});
    auto sell = Line("Sell", {0, 0, 1, 0, 1}, 3); // bar 2 lies before its first valid bar
    auto other = Line("ENTERLONGX", {1, 1, 1, 1, 1});
    std::vector<float> signals(5, 99.0f);
    CTradeSysFormula::BuildSignals({buy.get(), exitShort.get(), sell.get(), other.get(), nullptr}, signals.data(), 0, 4);
    EXPECT_EQ(signals, (std::vector<float>{0, 2, 0, 18, 4}));
}

struct SScenario {
    const char* what;
    std::vector<float> closes;
    std::vector<float> signals;      // the formula's words
    std::function<void(TradeStopRules&)> rules;
    std::vector<float> expected;
};

class TradeSysStopRules : public ::testing::TestWithParam<SScenario> {};

TEST_P(TradeSysStopRules, AddExitsOnBarsWithoutAFormulaSignal)
{
    const SScenario& s = GetParam();
    std::vector<SHisData> bars(s.closes.size());
    std::vector<SHisData*> list;
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].open = bars[i].high = bars[i].low = bars[i].close = s.closes[i];
        list.push_back(&bars[i]);
    }
    CTradeSysFormula sys;
    sys.m_priceKinds = {4, 4, 4, 4};
    sys.m_stopRules = TradeStopRules();
    s.rules(sys.m_stopRules);
    std::vector<float> signals = s.signals;
    sys.ApplyStopRules(signals.data(), list, 0, static_cast<int>(list.size()) - 1);
    EXPECT_EQ(signals, s.expected);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, TradeSysStopRules,
    ::testing::Values(
        // P = 10: 11 is a gain of exactly 0.1 (no exit), 11.01 is above it; the
        // next entry (P = 10.5) is accepted and 9.6 loses 8.6 % > 8.1 %.
        SScenario{"target profit, then maximum loss after a new entry",
                  {10, 11, 11.01f, 10.5f, 9.6f, 9.0f},
                  {2, 0, 0, 2, 0, 0},
                  [](TradeStopRules& r) { r.m_bTargetProfit = r.m_bMaxLoss = 1; },
                  {2, 0, 0x40, 2, 0x80, 0}},
        // Long from 10, short from 20: at 11.5 the long has gained 15 % and the
        // short 42.5 %, each against its own entry price.
        SScenario{"each side its own entry price",
                  {10, 20, 11.5f},
                  {2, 8, 0},
                  [](TradeStopRules& r) { r.m_bTargetProfit = r.m_bMaxLoss = 1; },
                  {2, 8, 0x40 | 0x800}},
        // The long exit signal at 5 carries no stop bit though the loss breaks the rule.
        SScenario{"a formula signal is never given a stop bit",
                  {10, 5, 5},
                  {2, 4, 0},
                  [](TradeStopRules& r) { r.m_bMaxLoss = 1; },
                  {2, 4, 0}},
        // Holding days 0, 1, 2 do not exceed 2; on bar 4 they are 3 and the
        // lowest close 9.4 lies 6 % under the entry.
        SScenario{"pull-back after more holding days than its count",
                  {10, 9.4f, 9.4f, 9.4f, 9.4f},
                  {2, 0, 0, 0, 0},
                  [](TradeStopRules& r) {
                      r.m_bPullBack = 1;
                      r.m_nPullBackDays = 2;
                      r.m_fPullBackRatio = 0.05f;
                  },
                  {2, 0, 0, 0, 0x100}},
        // The short side mirrored: entry 10, the highest close 10.6 is 6 % above;
        // holding days reach 2 (> 1) on bar 3, where 10.1 is also a gain below 5 %.
        SScenario{"short pull-back and sideways",
                  {10, 10.6f, 10.1f, 10.1f},
                  {8, 0, 0, 0},
                  [](TradeStopRules& r) {
                      r.m_bPullBack = r.m_bSideways = 1;
                      r.m_nPullBackDays = 1;
                      r.m_fPullBackRatio = 0.05f;
                      r.m_nSidewaysDays = 1;
                      r.m_fSidewaysRatio = 0.05f;
                  },
                  {8, 0, 0, 0x2000 | 0x4000}},
        SScenario{"every rule disabled leaves the words alone",
                  {10, 30, 1},
                  {2, 0, 0},
                  [](TradeStopRules&) {},
                  {2, 0, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TradeSysStopRulesArguments, OutOfRangeCallsChangeNothing)
{
    std::vector<SHisData> bars(3);
    std::vector<SHisData*> list{&bars[0], &bars[1], &bars[2]};
    CTradeSysFormula sys;
    sys.m_stopRules.m_bMaxLoss = 1;
    std::vector<float> signals{2, 0, 0};
    sys.ApplyStopRules(signals.data(), list, 0, 3);
    sys.ApplyStopRules(signals.data(), list, 2, 1);
    sys.ApplyStopRules(nullptr, list, 0, 2);
    EXPECT_EQ(signals, (std::vector<float>{2, 0, 0}));
}

} // namespace
