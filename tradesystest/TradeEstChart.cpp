/*
 * Turns a back-test's trade list into the figures its charts draw, then answers lookups against
 * them. PrepareTradeEstChart runs first and fills one STradeEstChart; the year marks and the info
 * line only read it. They share one time scale, TradeEstPeriodOf, which counts whole days from the
 * chart's start. The lists returns and periodOf grow together, so index i means the same close in
 * both.
 */
#include "tradesystest/TradeEstChart.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "tradesystest/TradeKind.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

int64_t JanuaryFirst(int year) { return FromChinaTime(year, 1, 1); }

} // namespace

int TradeEstPeriodOf(const STradeEstChart& chart, int64_t time)
{
    // Times at or before the start stop here, so the subtraction below cannot give a negative day.
    if (time <= int64_t(chart.start))
        return 0;
    return int((time - int64_t(chart.start)) / kTradeEstPeriodSeconds);
}

STradeEstChart PrepareTradeEstChart(const std::vector<STradeRecord>& trades, int closes, float investment,
                                    uint32_t start, uint32_t end)
{
    STradeEstChart c;
    c.start = start;
    // An end before the start is raised to it, because the unsigned subtraction for periods would
    // otherwise wrap around. There is then still one day, so cumulative is not empty.
    c.end = std::max(end, start);
    c.startYear = ToChinaTime(c.start).year;
    c.endYear = ToChinaTime(c.end).year;
    // FLT_MIN is the smallest normal positive float, so the maxima stay above zero even when no
    // trade gains or loses.
    c.largestReturn = c.largestProfit = c.largestCumulativeReturn = c.largestCumulativeProfit = FLT_MIN;
    c.periods = int((c.end - c.start) / kTradeEstPeriodSeconds) + 1;
    c.closes = std::max(closes, 0);
    c.investment = investment;
    c.cumulative.assign(size_t(c.periods), 0.0f);
    // A chart without closes returns below with this placeholder histogram of 20 empty buckets.
    c.halfRange = 10;
    c.histogram.assign(size_t(2 * c.halfRange), 0);
    if (c.closes == 0)
        return c;
    for (const STradeRecord& t : trades) {
        if (IsOpeningTrade(t.kind))
            continue;
        // A close on the last day or later belongs to the last day.
        const int period = std::min(TradeEstPeriodOf(c, t.time), c.periods - 1);
        c.periodOf.push_back(period);
        c.cumulative[size_t(period)] += t.profit;
        // Closing records carry negative shares, hence the absolute value. A profit of 50 on 100
        // shares closed at 10 is a return of 5 percent.
        const float cost = std::fabs(t.shares) * t.price;
        const float r = cost > 0 ? t.profit / cost * 100.0f : 0.0f;
        c.returns.push_back(r);
        c.largestReturn = std::max(c.largestReturn, std::fabs(r));
        c.largestProfit = std::max(c.largestProfit, std::fabs(t.profit));
    }
    // The running sum turns each day's own profit into the total so far: 5, 0, -2 becomes 5, 5, 3.
    for (size_t i = 1; i < c.cumulative.size(); ++i)
        c.cumulative[i] += c.cumulative[i - 1];
    for (float v : c.cumulative)
        c.largestCumulativeProfit = std::max(c.largestCumulativeProfit, std::fabs(v));
    if (investment > 0)
        c.largestCumulativeReturn = std::max(FLT_MIN, c.largestCumulativeProfit / investment * 100.0f);
    // Goes up to a multiple of ten beyond the largest return: 23.4 gives trunc(3.34) = 3, so 30
    // percent each way and 60 buckets.
    c.halfRange = int(std::trunc(c.largestReturn * 0.1f + 1.0f)) * 10;
    c.histogram.assign(size_t(2 * c.halfRange), 0);
    int largest = 0;
    for (float r : c.returns) {
        // Truncation goes towards zero, so returns from just above -1 to just below 1 share the
        // bucket at halfRange. With a half range of 30, -4.7 lands in bucket 26.
        const int bucket = std::clamp(int(std::trunc(r)) + c.halfRange, 0, 2 * c.halfRange - 1);
        largest = std::max(largest, ++c.histogram[size_t(bucket)]);
    }
    c.largestBucket = std::max(10, largest) + 10;
    return c;
}

std::vector<STradeEstYearMark> TradeEstYearMarks(const STradeEstChart& chart)
{
    std::vector<STradeEstYearMark> marks;
    const bool years = chart.endYear - chart.startYear > 4;
    // The start year's own 1 January is not after the start, so the marks begin a year later; a
    // test within one year has none.
    for (int y = chart.startYear + 1; y <= chart.endYear; ++y) {
        const int64_t t = JanuaryFirst(y);
        marks.push_back({TradeEstPeriodOf(chart, t), years ? Format("%d", y) : Format("%04d/01/01", y)});
    }
    return marks;
}

STradeEstInfo TradeEstInfoLine(const STradeEstChart& chart, int mode, int column)
{
    STradeEstInfo info;
    if (column < 0) {
        info.text = LoadResString(62512);
        return info;
    }
    if (chart.closes == 0 || chart.returns.empty()) {
        info.text = LoadResString(62513);
        return info;
    }
    if (mode == TRADE_EST_DISTRIBUTION) {
        // In this mode the column is a bucket, not a day. With a half range of 30, column 37
        // covers buckets 30 to 39 and reads 0% to 10%.
        const int low = column / 10 * 10;
        int count = 0;
        for (int b = low; b < low + 10; ++b)
            count += b >= 0 && b < int(chart.histogram.size()) ? chart.histogram[size_t(b)] : 0;
        const int value = low - chart.halfRange;
        info.text = Format("收益分布在[%d%% - %d%%]之间的交易共%d次", value, value + 10, count);
        info.colour = value >= 0 ? kTradeEstUpColour : kTradeEstDownColour;
        return info;
    }
    // A year of the time axis: its first and one past its last day.
    const int64_t time = int64_t(chart.start) + int64_t(column) * kTradeEstPeriodSeconds;
    // A column beyond the last day still answers for the last year of the test.
    const int year = std::clamp(ToChinaTime(time).year, chart.startYear, chart.endYear);
    const int p0 = std::max(0, TradeEstPeriodOf(chart, JanuaryFirst(year)));
    // p1 is exclusive and cut at the number of days, so the last year ends with the test.
    const int p1 = std::min(chart.periods, TradeEstPeriodOf(chart, JanuaryFirst(year + 1)));
    if (mode == TRADE_EST_PROFIT) {
        const float first = p0 < int(chart.cumulative.size()) ? chart.cumulative[size_t(p0)] : 0;
        const float last = p1 >= 1 && p1 - 1 < int(chart.cumulative.size()) ? chart.cumulative[size_t(p1 - 1)] : first;
        // The 0.1 absorbs small rounding losses before the cut: 9999.95 shows as 10000, while
        // 9999.5 still shows as 9999.
        const int startValue = int(std::trunc(first + chart.investment + 0.1f));
        const int endValue = int(std::trunc(last + chart.investment + 0.1f));
        const int diff = endValue - startValue;
        const double rate = startValue > 0 ? double(diff) / startValue * 100.0 : 0.0;
        info.text = Format("%d年收益为:(%d - %d) = %d,收益率:%.2f%%", year, endValue, startValue, diff, rate);
        info.colour = rate > 0 ? kTradeEstUpColour : kTradeEstDownColour;
        return info;
    }
    int trades = 0, wins = 0, losses = 0;
    for (size_t i = 0; i < chart.returns.size(); ++i) {
        if (chart.periodOf[i] < p0 || chart.periodOf[i] >= p1)
            continue;
        // A return of exactly 0 counts as a trade but as neither win nor loss, so it lowers the
        // win rate.
        ++trades;
        wins += chart.returns[i] > 0 ? 1 : 0;
        losses += chart.returns[i] < 0 ? 1 : 0;
    }
    const double rate = trades > 0 ? double(wins) / trades * 100.0 : 0.0;
    info.text = Format("%d年交易%d次, 盈亏比%d/%d, 胜率:%.2f%%", year, trades, wins, losses, rate);
    return info;
}
