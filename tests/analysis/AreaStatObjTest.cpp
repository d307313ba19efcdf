// The area statistics: runs of marked bars, their place on the chart's bars
// (day runs over an intraday chart reach the end of the day), and the
// condition evaluated over generated day bars, checked against pandas.

#include "analysis/AreaStatObj.h"

#include "foundation/ini/TimeLimits.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "screening/Condition.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDay = 86400;

// Wraps bars in a list with the given cycle. In these tests 8 stands for day bars and 3 for minute
// bars.
SHisDataList ListOf(std::vector<SHisData> bars, uint16_t cycle)
{
    SHisDataList list;
    list.Assign(std::move(bars));
    list.SetCycle(cycle);
    return list;
}

// Day bars stamped at 15:00 on consecutive days from 2020-03-02.
SHisDataList DayBars(int count)
{
    std::vector<SHisData> bars(static_cast<size_t>(count));
    // China keeps one clock offset all year, so adding whole days of 86400 seconds keeps each
    // stamp at 15:00. Weekends are not skipped.
    const uint32_t first = uint32_t(FromChinaTime(2020, 3, 2, 15));
    for (int i = 0; i < count; ++i)
        bars[size_t(i)].time = first + uint32_t(i) * kDay;
    return ListOf(std::move(bars), 8);
}

TEST(AreaStatRuns, EachRunOfMarkedBarsBecomesOneRange)
{
    const SHisDataList bars = DayBars(6);
    const auto t = [&](int i) { return bars.GetTimeAt(i); };
    // A flag other than zero marks its bar, as the 3 shows. Both ends of a range are times of
    // marked bars, so a run of one bar has equal ends: flags 1 0 0 0 1 1 give t(0) to t(0) and
    // t(4) to t(5).
    const struct {
        const char* what;
        std::vector<int> flags;
        std::vector<SAreaTimeRange> runs;
    } cases[] = {
        {"none", {0, 0, 0, 0, 0, 0}, {}},
        {"every bar", {1, 1, 1, 1, 1, 1}, {{t(0), t(5)}}},
        {"a run of one bar", {0, 0, 3, 0, 0, 0}, {{t(2), t(2)}}},
        {"a run on the last bar closes there", {1, 0, 0, 0, 1, 1}, {{t(0), t(0)}, {t(4), t(5)}}},
        {"flags beyond the bars are not read", {0, 0, 0, 0, 0, 1, 1, 1}, {{t(5), t(5)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AreaRunsOfFlags(c.flags, bars), c.runs);
    }
}

TEST(AreaStatRuns, RunsLandOnTheChartsBarsAndDayRunsCoverWholeDaysOfAnIntradayChart)
{
    const SHisDataList days = DayBars(10);
    // A weekly-like chart of every other day: a run starts at the next bar
    // from its start and ends at the last bar up to its end.
    std::vector<SHisData> sparse;
    // Takes days 1, 3, 5, 7 and 9 as chart bars 0 to 4. A run over days 2 to 5 then starts at day
    // 3, bar 1, and ends at day 5, bar 2. A run of day 2 alone would start at bar 1 and end at bar
    // 0, so nothing is left of it.
    for (int i = 1; i < 10; i += 2)
        sparse.push_back(SHisData{days.GetTimeAt(i)});
    const SHisDataList chart = ListOf(sparse, 8);
    EXPECT_EQ(MapAreaRunsToChart({{days.GetTimeAt(2), days.GetTimeAt(5)}}, chart, 8),
              (std::vector<SAreaIndexRange>{{1, 2}}));
    // A run between two chart bars holds none: dropped.
    EXPECT_TRUE(MapAreaRunsToChart({{days.GetTimeAt(2), days.GetTimeAt(2)}}, chart, 8).empty());
    // Past the chart's last bar: dropped.
    EXPECT_TRUE(MapAreaRunsToChart({{days.GetTimeAt(9) + kDay, days.GetTimeAt(9) + 2 * kDay}}, chart, 8).empty());

    // Minute bars of two days; a day run of the first day ends at 23:59:59
    // and so covers its afternoon bars, though the day bar is stamped 15:00.
    const uint32_t day1 = uint32_t(FromChinaTime(2020, 3, 2)), day2 = day1 + kDay;
    // Bars at 10:00, 14:30 and 15:59 on each day. The 15:59 bar lies after the day bar's 15:00
    // stamp, so it tells an end at the stamp from an end at midnight.
    std::vector<SHisData> minutes;
    for (uint32_t day : {day1, day2})
        for (int m : {10 * 60, 14 * 60 + 30, 15 * 60 + 59})
            minutes.push_back(SHisData{day + uint32_t(m) * 60});
    const SHisDataList intraday = ListOf(minutes, 3);
    const uint32_t dayBar = day1 + 15 * 3600;
    // The last argument is the cycle of the runs, not of the chart. With 8 the end moves to the
    // end of the day and takes in bar 2 at 15:59; with 3 it stays at 15:00 and stops at bar 1.
    EXPECT_EQ(MapAreaRunsToChart({{day1, dayBar}}, intraday, 8), (std::vector<SAreaIndexRange>{{0, 2}}));
    // The same run of minute bars ends at its own time.
    EXPECT_EQ(MapAreaRunsToChart({{day1, dayBar}}, intraday, 3), (std::vector<SAreaIndexRange>{{0, 1}}));
    EXPECT_TRUE(MapAreaRunsToChart({{day1, dayBar}}, SHisDataList{}, 8).empty());
}

// Parses and builds one formula of each kind the tests need. The second line of UPS, C>O+1000, can
// hold only where the first already does, so "any line" of UPS marks the same bars as UP.
std::unique_ptr<CFormulaTree> Formulas()
{
    const char* text = "=== AVG5\nkind: indicator\nsource:\nP:CLOSE;\nM:MA(CLOSE,5);\n"
                       "=== UP\nkind: screening\nsource:\nCLOSE>OPEN;\n"
                       "=== UPS\nkind: colorcandle\nsource:\nC>O;\nC>O+1000,COLORBLUE;\n"
                       "=== SYS\nkind: tradesys\nsource:\nENTERLONG:CLOSE>OPEN;\nEXITLONG:CLOSE<OPEN;\n";
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(ParseSystemFormulaText(text, "test", &sources, &error)) << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
    return tree;
}

// The runs pandas finds for the named condition over the bars.
std::vector<SAreaTimeRange> PandasRuns(const SHisDataList& bars, const std::string& condition)
{
    TempDir dir;
    const std::string csv = dir.File("bars.csv");
    {
        // The inner block closes the stream, and so flushes the file, before the script opens it.
        std::ofstream out(csv);
        // The stream's default of six significant digits could round a close and an open that
        // differ slightly to the same text, and the script would then judge the bar differently
        // from the formula.
        out.precision(10);
        out << "time,open,close\n";
        for (int i = 0; i < bars.GetCount(); ++i) {
            const auto* b = static_cast<const SHisData*>(bars.GetAt(i));
            out << b->time << ',' << b->open << ',' << b->close << '\n';
        }
    }
    const std::string command = "/usr/bin/python3 " + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/analysis/area_stat_expected.py " + csv + " " + condition;
    // If the script cannot be started the result is empty. The callers therefore require some runs
    // before they compare, or a missing script could pass for "no runs".
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<SAreaTimeRange> runs;
    if (!pipe)
        return runs;
    std::string output;
    char buffer[256];
    // Reads to the end before pclose, so the script can write all its output and its exit status
    // is the one checked below.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    std::istringstream lines(output);
    SAreaTimeRange run;
    // The script prints pairs of start and end times; reading stops at the end or at the first
    // text that is not a number.
    while (lines >> run.start >> run.end)
        runs.push_back(run);
    return runs;
}

// Fixture with 300 generated day bars, the formula tree and an area statistic that loads its bars
// through a lambda instead of from a data folder. The tests compare its runs with those the Python
// script finds over the same bars.
class AreaStatCalculation : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = Formulas();
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2019, 1, 2);
        options.tradingDays = 300;
        // Without suspensions and ex-rights events the history is a plain run of trading days; the
        // fixed seed 17 makes it the same for each test.
        options.suspendChance = 0;
        options.exRightsChance = 0;
        bars = ListOf(marketgen::MakeDayHistory(17, options).bars, 8);
        stat.SetFormulaTree(tree.get());
        stat.SetBarLoader([this](CSecurities& security, uint16_t period, SHisDataList& out) {
            // Logged before the period is checked, so refused requests are recorded too. Whatever
            // security is asked for, the loader hands out the same bars; the log is what tells
            // them apart.
            loads.push_back({&security, period});
            if (period != 8 || bars.GetCount() == 0)
                return false;
            std::vector<SHisData> copy;
            for (int i = 0; i < bars.GetCount(); ++i)
                copy.push_back(*static_cast<const SHisData*>(bars.GetAt(i)));
            out.Assign(std::move(copy));
            out.SetCycle(8);
            return true;
        });
    }
    // Sets the formula and its line but leaves the source and the comparison as they were. A test
    // that changes the source has to set it back itself.
    void Use(const char* formula, int lineIndex = 0)
    {
        stat.m_condition.SetFormula(tree->FindFormula(formula, KindOf(formula)), 8);
        stat.m_condition.m_test.m_wLineIndex = uint16_t(lineIndex);
    }
    // The numbers follow the kinds in the text of Formulas: indicator 0, screening 1, trading
    // system 2, colour candle 3. A name not listed here falls to 3, so a new formula of another
    // kind needs its own case.
    static int KindOf(const std::string& name)
    {
        return name == "AVG5" ? 0 : name == "UP" ? 1 : name == "SYS" ? 2 : 3;
    }
    // Every bar of the evaluated list, one chart bar each.
    std::vector<SAreaIndexRange> IndexesOf(const std::vector<SAreaTimeRange>& runs) const
    {
        return MapAreaRunsToChart(runs, bars, 8);
    }

    // Declared before stat, which gets a plain pointer to the tree, so the tree is destroyed after
    // it.
    std::unique_ptr<CFormulaTree> tree;
    SHisDataList bars;
    CAreaStatObj stat;
    std::vector<std::pair<CSecurities*, uint16_t>> loads;
    CSecurities security{nullptr, "600000", "样本"};
};

TEST_F(AreaStatCalculation, ALineAboveAnotherMarksTheRunsPandasFinds)
{
    Use("AVG5");
    stat.m_condition.m_test.m_wOperator = COND_OP_GREATER;
    stat.m_condition.m_test.m_fValue1 = 1; // line 1, the average
    stat.m_condition.m_test.m_bValue1IsLine = 1;
    ASSERT_TRUE(stat.Calculate(&security, &bars));
    const std::vector<SAreaTimeRange> want = PandasRuns(bars, "above");
    // Guards the comparisons below against a script that ran but found next to nothing.
    ASSERT_GT(want.size(), 10u);
    EXPECT_EQ(stat.m_arrTimeRanges, want);
    EXPECT_EQ(stat.m_arrIndexRanges, IndexesOf(want));
    EXPECT_EQ(stat.m_pEvaluated, &security);
    EXPECT_EQ(int(stat.Flags().size()), bars.GetCount());
}

TEST_F(AreaStatCalculation, TrueFalseLinesMarkByFormulaKindAndATradingSystemMarksNothing)
{
    const std::vector<SAreaTimeRange> rising = PandasRuns(bars, "rising");
    ASSERT_FALSE(rising.empty());
    // A screening formula by its line; a colour candle formula by any of its lines.
    for (const char* formula : {"UP", "UPS"}) {
        SCOPED_TRACE(formula);
        Use(formula);
        ASSERT_TRUE(stat.Calculate(&security, &bars));
        EXPECT_EQ(stat.m_arrTimeRanges, rising);
    }
    // The statistic still holds the runs of UPS here, so the empty ranges below show that a
    // refused formula clears the earlier result.
    Use("SYS");
    EXPECT_FALSE(stat.Calculate(&security, &bars));
    EXPECT_TRUE(stat.m_arrIndexRanges.empty());
    // The chosen line of an indicator past its lines marks nothing.
    Use("AVG5", 2);
    EXPECT_FALSE(stat.Calculate(&security, &bars));
}

TEST_F(AreaStatCalculation, MissingPartsLeaveNoBands)
{
    Use("UP");
    ASSERT_TRUE(stat.Calculate(&security, &bars));
    ASSERT_FALSE(stat.m_arrIndexRanges.empty());

    SHisDataList empty;
    // Each case breaks one thing: either an argument passed to Calculate, or the state of the
    // statistic through its change function.
    const struct {
        const char* what;
        CSecurities* chartSecurity;
        const SDataList* chartBars;
        std::function<void()> change;
    } cases[] = {
        {"no security", nullptr, &bars, [] {}},
        {"no chart bars", &security, nullptr, [] {}},
        {"an empty chart", &security, &empty, [] {}},
        {"a chosen security not chosen", &security, &bars,
         [this] { stat.m_nSource = CAreaStatObj::AREA_SOURCE_CHOSEN; }},
        {"a market without its index", &security, &bars, [this] { stat.m_nSource = CAreaStatObj::AREA_SOURCE_INDEX; }},
        {"a formula that is gone", &security, &bars, [this] { stat.m_condition.m_strName = "GONE"; }},
        {"no bars of the period", &security, &bars, [this] { stat.m_condition.m_wPeriod = 9; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Use("UP");
        // Every case starts again from a valid set-up and a successful calculation. Without the
        // reset, the source left by an earlier case would make the next ASSERT_TRUE fail, and
        // without the calculation there would be no ranges to clear.
        stat.m_nSource = CAreaStatObj::AREA_SOURCE_CHART;
        ASSERT_TRUE(stat.Calculate(&security, &bars));
        c.change();
        EXPECT_FALSE(stat.Calculate(c.chartSecurity, c.chartBars));
        EXPECT_TRUE(stat.m_arrTimeRanges.empty());
        EXPECT_TRUE(stat.m_arrIndexRanges.empty());
    }
}

TEST_F(AreaStatCalculation, TheIndexOrAChosenSecurityIsEvaluatedInsteadOfTheCharts)
{
    marketgen::CTestMarket market;
    CSecurities* stock = market.Add("SH600000", "浦发银行");
    CSecurities* index = market.Add("SH000001", "上证指数");
    CSecurities* other = market.Add("SZ000002", "万科A");
    ASSERT_TRUE(stock && index && other);
    ASSERT_EQ(stock->GetMarket()->GetIndexSecurity(), index);
    Use("UP");
    stat.m_nSource = CAreaStatObj::AREA_SOURCE_INDEX;
    ASSERT_TRUE(stat.Calculate(stock, &bars));
    EXPECT_EQ(stat.m_pEvaluated, index);
    stat.m_nSource = CAreaStatObj::AREA_SOURCE_CHOSEN;
    stat.m_pChosen = other;
    ASSERT_TRUE(stat.Calculate(stock, &bars));
    EXPECT_EQ(stat.m_pEvaluated, other);
    // Two loads for two calculations: the bars of the charted stock itself were never asked for.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].first, index);
    EXPECT_EQ(loads[1].first, other);
}

TEST_F(AreaStatCalculation, DayBandsOfAnIntradayChartCoverItsDay)
{
    Use("UP");
    const std::vector<SAreaTimeRange> rising = PandasRuns(bars, "rising");
    ASSERT_FALSE(rising.empty());
    // Minute bars of the first rising day.
    const uint32_t day = uint32_t(GetDateOnly(rising.front().start));
    std::vector<SHisData> minutes;
    // From 09:31 in steps of 30 minutes up to 15:00 gives 11 bars, the last at 14:31. The band
    // must run from 0 to 10, and later rising days have no bars here, so one range remains.
    for (int m = 9 * 60 + 31; m <= 15 * 60; m += 30)
        minutes.push_back(SHisData{day + uint32_t(m) * 60, 1, 1, 1, 1});
    const SHisDataList chart = ListOf(minutes, 3);
    ASSERT_TRUE(stat.Calculate(&security, &chart));
    ASSERT_EQ(stat.m_arrIndexRanges.size(), 1u);
    EXPECT_EQ(stat.m_arrIndexRanges[0], (SAreaIndexRange{0, chart.GetCount() - 1}));
}

} // namespace
