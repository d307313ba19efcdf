/*
 * Lays the runs of a parameter optimisation out on a grid and reads runs and legend labels back
 * from it. BuildTradeOptMap asks the model for the run number of each combination and keeps that
 * number beside the measured value. TradeOptRunAt relies on the same row-by-row layout. The
 * numbers index the results vector given to the build, so a map goes stale when that vector is
 * reordered.
 */
#include "tradesystest/TradeOptMap.h"

#include "foundation/util/NumberFormat.h"
#include "platform/text/Format.h"
#include "tradesystest/TradeOptResults.h"
#include "tradesystest/TradeSysBaseModel.h"

#include <algorithm>
#include <cstdint>

namespace {

// Compared with a 64-bit product, since two axes of 100000 values make 10^10 cells, more than an
// int holds.
constexpr int64_t kTradeOptMaxCells = 4'000'000;

// The graph's own count: 0.1 more before truncation, and one more for a
// partial last step, as the page's sliders count.
int ValueCount(const STradeParamRange& r)
{
    // The negated comparisons are also true for NaN, which therefore gives one value.
    if (!(r.step > 0) || !(r.maximum >= r.minimum))
        return 1;
    // For 1 to 10 by 2, v is 5.5: n starts as 5 and the remainder makes it 6. If rounding leaves v
    // at 5.9999, n is already 6 and nothing is added.
    const double v = double(r.maximum - r.minimum) / double(r.step) + 1.0;
    int n = int(v + 0.1);
    if (v - double(n) > 1.1754944e-38)
        ++n;
    return std::clamp(n, 1, 100000);
}

} // namespace

STradeOptMap BuildTradeOptMap(const CTradeSysBaseModel& model, const std::vector<STradeOptResult>& results,
                              bool twoParams, int xParam, int yParam, const int* fixed)
{
    STradeOptMap map;
    map.twoParams = twoParams;
    map.xParam = xParam;
    map.yParam = twoParams ? yParam : -1;
    // The early return leaves nx at 0, so TradeOptRunAt answers -1 for every column.
    if (xParam < 0 || xParam >= kTradeParamCount || (twoParams && (yParam < 0 || yParam >= kTradeParamCount)))
        return map;
    int positions[kTradeParamCount];
    // A missing array or a position of -1 falls back to position 0.
    for (int p = 0; p < kTradeParamCount; ++p)
        positions[p] = fixed ? std::max(fixed[p], 0) : 0;
    map.nx = ValueCount(model.m_paramRanges[xParam]);
    map.ny = twoParams ? ValueCount(model.m_paramRanges[yParam]) : kTradeOptMeasures;
    // Ranges no optimisation could have run (the settings refuse more than
    // 50,000 runs) draw nothing rather than a map beyond any screen.
    if (int64_t(map.nx) * map.ny > kTradeOptMaxCells) {
        map.nx = map.ny = 0;
        return map;
    }
    // Each call overwrites only the axis slots of positions, so the fixed parameters keep their
    // place from cell to cell. A run number outside the results or an unfinished run becomes -1.
    auto runOf = [&](int ix, int iy) {
        positions[xParam] = ix;
        if (twoParams)
            positions[yParam] = iy;
        const int run = model.GetRunIndex(positions);
        const bool inside = run >= 0 && run < int(results.size()) && (results[size_t(run)].word & kTradeOptRunFinished);
        return inside ? run : -1;
    };
    if (twoParams) {
        // The first measure whose flag is set is mapped, and measure 0 when none is.
        map.measure = 0;
        for (int m = 0; m < kTradeOptMeasures; ++m)
            if (model.m_bMeasureFlags[m]) {
                map.measure = m;
                break;
            }
        map.runs.assign(size_t(map.nx) * size_t(map.ny), -1);
        map.cells.assign(map.runs.size(), 0.0f);
        for (int iy = 0; iy < map.ny; ++iy)
            for (int ix = 0; ix < map.nx; ++ix) {
                const int run = runOf(ix, iy);
                if (run < 0)
                    continue;
                const size_t cell = size_t(iy) * size_t(map.nx) + size_t(ix);
                const float v = OptMeasure(results[size_t(run)], map.measure);
                map.runs[cell] = run;
                map.cells[cell] = v;
                // Both extremes start at 0, so zero stays on the scale: values from 5 to 12 give a
                // range of 0 to 12.
                map.maximum = std::max(map.maximum, v);
                map.minimum = std::min(map.minimum, v);
            }
        // The levels need the final extremes, so they come after the last cell.
        map.levels = TradeOptColourLevels(map.maximum, map.minimum);
        return map;
    }
    // Curves keep all five measures side by side per column: measure 2 of column 3 is cell 17.
    map.runs.assign(size_t(map.nx), -1);
    map.cells.assign(size_t(map.nx) * kTradeOptMeasures, 0.0f);
    for (int ix = 0; ix < map.nx; ++ix) {
        const int run = runOf(ix, 0);
        map.runs[size_t(ix)] = run;
        if (run < 0)
            continue;
        for (int m = 0; m < kTradeOptMeasures; ++m)
            map.cells[size_t(ix) * kTradeOptMeasures + size_t(m)] = OptMeasure(results[size_t(run)], m);
    }
    return map;
}

int TradeOptRunAt(const STradeOptMap& map, int column, int row)
{
    if (column < 0 || column >= map.nx)
        return -1;
    // The row has no meaning for curves, where one run covers the whole column.
    if (!map.twoParams)
        return map.runs[size_t(column)];
    if (row < 0 || row >= map.ny)
        return -1;
    return map.runs[size_t(row) * size_t(map.nx) + size_t(column)];
}

std::vector<std::string> TradeOptRunInfo(int paramCount, const STradeOptResult& run)
{
    return {Format("%s:%s", "计算参数", FormatParamList(paramCount, run.params).c_str()),
            Format("%s:%.2f", "净利润率", double(run.netProfitRate)),
            Format("%s:%.2f", "年回报率", double(run.annualReturn)),
            Format("%s:%.2f%%/%.0f", "胜率/交易数", double(run.winRate), double(run.tradeCount)),
            Format("%s:%.2f", "成功率", double(run.successRate))};
}

std::string TradeOptLegendLabel(const STradeOptMap& map, int j)
{
    const float hi = map.levels.maximum, lo = map.levels.minimum;
    // Each label is a quarter of the range below the one before: from 40 down to -10, label 1 is
    // 27.5.
    const double v = double(hi) - double(hi - lo) * j * 0.25;
    return map.measure == TRADE_OPT_TRADE_COUNT ? Format("%.0f", v) : Format("%.2f%%", v);
}
