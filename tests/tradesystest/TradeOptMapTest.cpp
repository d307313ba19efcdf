// The optimisation graph's data: the map of 3 x 4 runs with run 0 drawn
// like any other, the legend's top and bottom labels, and the cells and
// curve points whose run lies outside the results or did not finish.

#include "TradeTestFixtures.h"

#include "tradesystest/TradeOptMap.h"
#include "tradesystest/TradeSysBaseModel.h"

#include <gtest/gtest.h>

using namespace tradetest;

namespace {

// Builds optimisation maps from a small hand-filled result list and checks which run each cell
// stands for. The fixture compiles a two-parameter system, binds a model to it, sets both ranges
// and then asks the model for the parameters of runs 0 to 11, giving each run measures that follow
// from its number. The tests change the results, the fixed values or the ranges, pass them to
// BuildTradeOptMap and read the map back through TradeOptRunAt. Every test has a fixture of its
// own, so such changes do not reach another test.
struct SMapFixture {
    std::unique_ptr<CFormulaTree> tree = CompileFormulas("=== TWOPARAMS\nkind: tradesys\nparam: A 1 1 3 1\n"
                                                         "param: B 10 10 40 10\nsource:\nENTERLONG:VOL=A;\nEXITLONG:VOL=B;\n");
    CTradeSysBaseModel model;
    std::vector<STradeOptResult> results;
    int fixed[kTradeParamCount];

    SMapFixture()
    {
        BindModel(model, *tree, "TWOPARAMS", 2);
        model.m_bOptimiseFlags[0] = model.m_bOptimiseFlags[1] = 1;
        // The last three numbers are minimum, maximum and step: A takes 1, 2, 3 and B takes 10,
        // 20, 30, 40, which makes the 12 runs. The loop below needs the flags and ranges in place,
        // since GetRunParams derives a run's values from them.
        model.m_paramRanges[0] = {1, 1, 3, 1};
        model.m_paramRanges[1] = {10, 10, 40, 10};
        std::fill(std::begin(fixed), std::end(fixed), -1);
        // Run r: net profit rate r - 4 (run 4 exactly 0), r trades.
        results.resize(12);
        for (int r = 0; r < 12; ++r) {
            model.GetRunParams(results[size_t(r)].params, r);
            results[size_t(r)].netProfitRate = float(r - 4);
            results[size_t(r)].winRate = float(10 * r);
            results[size_t(r)].tradeCount = float(r);
            // A record without this word counts as unfinished and gets no cell, whatever its
            // measures say.
            results[size_t(r)].word = kTradeOptRunFinished;
        }
    }
};

TEST(TradeOptMap, TwoParametersMapEveryRunRunZeroToo)
{
    SMapFixture f;
    // A varies fastest, so the run of a cell is ix + 3 * iy: cell (1, 2) holds 1 + 6 = run 7 and
    // cell (2, 3) holds run 11.
    const STradeOptMap map = BuildTradeOptMap(f.model, f.results, true, 0, 1, f.fixed);
    ASSERT_EQ(map.nx, 3);
    ASSERT_EQ(map.ny, 4);
    EXPECT_EQ(TradeOptRunAt(map, 0, 0), 0) << "the first combination is drawn";
    EXPECT_EQ(TradeOptRunAt(map, 2, 3), 11);
    EXPECT_EQ(TradeOptRunAt(map, 1, 2), 7);
    EXPECT_EQ(TradeOptRunAt(map, 1, 1), 4) << "a run of value 0 has its cell";
    EXPECT_FLOAT_EQ(map.maximum, 7);
    EXPECT_FLOAT_EQ(map.minimum, -4);
    // Legend labels count from the top, so label 0 is the maximum, while colour levels count from
    // the bottom: run 0 with -4 has level 0 and run 11 with 7 has level 9.
    EXPECT_EQ(TradeOptLegendLabel(map, 0), "7.00%");
    EXPECT_EQ(TradeOptLegendLabel(map, 4), "-4.00%");
    EXPECT_EQ(TradeOptLevelOf(map.levels, map.cells[0]), 0);
    EXPECT_EQ(TradeOptLevelOf(map.levels, map.cells[11]), 9);
    // Positions beside the grid answer -1, the same as a cell without a run.
    EXPECT_EQ(TradeOptRunAt(map, 3, 0), -1);
    EXPECT_EQ(TradeOptRunAt(map, -1, 0), -1);
}

TEST(TradeOptMap, RunsOutsideTheResultsOrUnfinishedAreLeftOut)
{
    struct SCase {
        const char* what;
        bool twoParams;
        size_t results;           // the records there are
        std::vector<int> unfinished;
        std::vector<int> missingColumns; // one parameter: columns without a run
        int cellsWithRuns;               // two parameters
    };
    const SCase cases[] = {
        {"a map over fewer results", true, 7, {}, {}, 7},
        {"a map with unfinished runs", true, 12, {3, 9}, {}, 10},
        {"curves over fewer results", false, 2, {}, {2}, 0},
        {"curves with an unfinished run", false, 12, {1}, {1}, 0},
    };
    for (const SCase& c : cases) {
        SMapFixture f;
        f.results.resize(c.results);
        for (int r : c.unfinished)
            f.results[size_t(r)].word = 0;
        // The entry is an index into B's values, not the value itself, so column ix of the curve
        // is run ix.
        f.fixed[1] = 0; // B at 10 for the curves over A
        const STradeOptMap map = BuildTradeOptMap(f.model, f.results, c.twoParams, 0, 1, f.fixed);
        if (c.twoParams) {
            EXPECT_EQ(int(std::count_if(map.runs.begin(), map.runs.end(), [](int r) { return r >= 0; })), c.cellsWithRuns)
                << c.what;
            // Only the upper bound is checked, because -1 is a valid entry for a cell left out.
            for (size_t i = 0; i < map.runs.size(); ++i)
                EXPECT_TRUE(map.runs[i] < int(c.results)) << c.what;
        } else {
            std::vector<int> missing;
            for (int ix = 0; ix < map.nx; ++ix)
                if (TradeOptRunAt(map, ix, 0) < 0)
                    missing.push_back(ix);
            EXPECT_EQ(missing, c.missingColumns) << c.what;
        }
    }
}

TEST(TradeOptMap, RangesBeyondAnyOptimisationDrawNothing)
{
    SMapFixture f;
    // Each range has about ten million values, so the product of the two, near 10 to the 14th,
    // does not fit a 32-bit int. The map must come out empty instead of being sized from it.
    f.model.m_paramRanges[0] = {1, 1, 100000, 0.01f};
    f.model.m_paramRanges[1] = {1, 1, 100000, 0.01f};
    const STradeOptMap map = BuildTradeOptMap(f.model, f.results, true, 0, 1, f.fixed);
    EXPECT_EQ(map.nx, 0);
    EXPECT_TRUE(map.runs.empty());
    EXPECT_EQ(TradeOptRunAt(map, 0, 0), -1);
}

TEST(TradeOptMap, TheInfoLinesOfARun)
{
    SMapFixture f;
    // Run 5 is column 2 of row 1, hence A = 3 and B = 20, and its net profit rate is 5 - 4 = 1.
    // The fixture sets no annual return or success rate, so both read 0.00.
    const std::vector<std::string> lines = TradeOptRunInfo(2, f.results[5]);
    const std::vector<std::string> expected = {"计算参数:(3, 20)", "净利润率:1.00", "年回报率:0.00", "胜率/交易数:50.00%/5",
                                               "成功率:0.00"};
    EXPECT_EQ(lines, expected);
}

} // namespace
