/*
 * Computes the figures of a box line from the bars between its two ends and formats them as one
 * line of text. Each end is first turned into a valid bar index, then a single pass gathers the
 * extremes and sums that the averages and percentages come from. The caller's result is written
 * only on success.
 */
#include "drawings/BoxLineStatistics.h"

#include "chartcore/data/ChartDataList.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The limits are applied while the value is still a double, so a position far outside the int
// range cannot overflow the cast. With 10 bars, 3.5 gives 4, -2 gives 0 and 25 gives 9.
int BarUnder(double bar, int count)
{
    if (!std::isfinite(bar))
        return 0;
    const double rounded = std::floor(bar + 0.5);
    return static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(count - 1)));
}

} // namespace

bool ComputeBoxLineStatistics(const SChartDataList& bars, float floatShares, double barA, double barB,
                              SBoxLineStatistics* out)
{
    const int count = bars.GetCount();
    if (count <= 0 || !out)
        return false;
    SBoxLineStatistics s;
    s.first = BarUnder(std::min(barA, barB), count);
    s.last = BarUnder(std::max(barA, barB), count);
    const SHisData& firstBar = bars.BarAt(s.first);
    const double base = s.first > 0 ? bars.BarAt(s.first - 1).close : firstBar.open;
    s.highest = firstBar.high;
    s.lowest = firstBar.low;
    double closeSum = 0, volumeSum = 0, closeVolume = 0;
    for (int i = s.first; i <= s.last; ++i) {
        const SHisData& b = bars.BarAt(i);
        s.highest = std::max(s.highest, b.high);
        s.lowest = std::min(s.lowest, b.low);
        closeSum += b.close;
        volumeSum += b.volume;
        closeVolume += static_cast<double>(b.close) * b.volume;
    }
    const int n = s.last - s.first + 1;
    const double lastClose = bars.BarAt(s.last).close;
    s.averageClose = static_cast<float>(closeSum / n);
    // Closes 10 and 20 with volumes 1 and 3 give 70 / 4 = 17.5 here, against a plain average of
    // 15.
    s.weightedAverage = volumeSum > 0 ? static_cast<float>(closeVolume / volumeSum) : s.averageClose;
    s.changePercent = base > FLT_MIN ? static_cast<float>((lastClose - base) / base * 100.0) : 0.0f;
    s.amplitudePercent = s.lowest > FLT_MIN ? static_cast<float>((double(s.highest) - s.lowest) / s.lowest * 100.0) : 0.0f;
    s.turnoverPercent = floatShares > FLT_MIN ? static_cast<float>(volumeSum / floatShares * 100.0) : 0.0f;
    *out = s;
    return true;
}

std::string BoxLineText(const SBoxLineStatistics& s)
{
    return Format("周期:%d 换:%.0f%% 涨:%.1f%% 振:%.1f%% 权均:%.2f 均:%.2f", s.last - s.first + 1, s.turnoverPercent,
                  s.changePercent, s.amplitudePercent, s.weightedAverage, s.averageClose);
}
