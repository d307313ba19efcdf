// A trading system's signal words: its output lines by name, then the exits
// of its stop rules, checked against bar series worked out by hand (entry
// prices are the entry bar's close, price kind 4).

#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "foundation/util/HisData.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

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
        // Long from 10, short from 20: both sides are measured against the one
        // entry price, the short's 20 that came last; at 11.5 that is a loss of
        // 42.5 % for the long and a gain of 42.5 % for the short.
        SScenario{"one entry price, the latest entry's, for both sides",
                  {10, 20, 11.5f},
                  {2, 8, 0},
                  [](TradeStopRules& r) { r.m_bTargetProfit = r.m_bMaxLoss = 1; },
                  {2, 8, 0x80 | 0x800}},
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

// Random systems trading both sides at once, against an independent
// computation of the stop rules (tests/formula/stop_rules_expected.py); the
// long side enters at the open (price kind 1), the short side at the low (3).
TEST(TradeSysStopRulesBothSides, AgreeWithAnIndependentComputation)
{
    struct SCase {
        TradeStopRules rules;
        std::vector<SHisData> bars;
        std::vector<float> words;
    };
    std::mt19937 random(1217);
    std::uniform_real_distribution<float> step(-0.04f, 0.04f), spread(0.0f, 0.03f);
    std::uniform_int_distribution<int> pick(0, 15), flag(0, 1);
    const float kWords[] = {2, 8, 10, 4, 16, 20, 2, 8};
    std::vector<SCase> cases;
    for (int k = 0; k < 48; ++k) {
        SCase c;
        c.rules.m_bTargetProfit = flag(random);
        c.rules.m_bMaxLoss = flag(random);
        c.rules.m_bPullBack = flag(random);
        c.rules.m_bSideways = k % 4 == 0 ? 1u : static_cast<uint32_t>(flag(random));
        c.rules.m_fTargetProfitRatio = 0.05f + 0.01f * static_cast<float>(k % 5);
        c.rules.m_fMaxLossRatio = 0.03f + 0.01f * static_cast<float>(k % 4);
        c.rules.m_fPullBackRatio = 0.02f + 0.01f * static_cast<float>(k % 3);
        c.rules.m_nPullBackDays = k % 4;
        c.rules.m_fSidewaysRatio = k % 6 == 5 ? 0.0f : 0.03f;
        c.rules.m_nSidewaysDays = 2 + k % 3;
        float close = 10;
        for (int i = 0; i < 30; ++i) {
            close *= 1 + step(random);
            SHisData b{};
            b.close = close;
            b.open = close * (1 + spread(random));
            b.low = close * (1 - spread(random));
            b.high = b.open;
            c.bars.push_back(b);
            const int p = pick(random);
            c.words.push_back(i == 0 ? 10.0f : (p < 8 ? kWords[p] : 0.0f));
        }
        cases.push_back(std::move(c));
    }
    TempDir dir;
    {
        std::ofstream out(dir.File("cases.txt"));
        out.precision(9);
        for (const SCase& c : cases) {
            const TradeStopRules& r = c.rules;
            out << c.bars.size() << ' ' << r.m_bTargetProfit << ' ' << r.m_bMaxLoss << ' ' << r.m_bPullBack << ' '
                << r.m_bSideways << ' ' << r.m_fTargetProfitRatio << ' ' << r.m_fMaxLossRatio << ' '
                << r.m_fPullBackRatio << ' ' << r.m_nPullBackDays << ' ' << r.m_fSidewaysRatio << ' '
                << r.m_nSidewaysDays;
            for (float w : c.words)
                out << ' ' << w;
            for (const SHisData& b : c.bars)
                out << ' ' << b.open;
            for (const SHisData& b : c.bars)
                out << ' ' << b.low;
            for (const SHisData& b : c.bars)
                out << ' ' << b.close;
            out << '\n';
        }
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/formula/stop_rules_expected.py";
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + dir.File("cases.txt") + "' '" + dir.File("words.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("words.txt"));
    std::string line;
    size_t k = 0, stopped = 0;
    for (; std::getline(in, line); ++k) {
        ASSERT_LT(k, cases.size());
        SCase& c = cases[k];
        std::vector<float> expected;
        std::istringstream words(line);
        for (float w; words >> w;)
            expected.push_back(w);
        std::vector<SHisData*> list;
        for (SHisData& b : c.bars)
            list.push_back(&b);
        CTradeSysFormula sys;
        sys.m_priceKinds = {1, 4, 3, 4};
        sys.m_stopRules = c.rules;
        std::vector<float> signals = c.words;
        sys.ApplyStopRules(signals.data(), list, 0, static_cast<int>(list.size()) - 1);
        EXPECT_EQ(signals, expected) << "case " << k;
        stopped += signals != c.words;
    }
    EXPECT_EQ(k, cases.size());
    EXPECT_GT(stopped, cases.size() / 2); // the rules fire in most systems
}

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
