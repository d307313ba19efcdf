/*
 * Turns the day's ticks and the realtime record into today's bars, ready to follow stored history.
 * TodayBarsAfter picks the source by cycle, builds the bars and passes on those in a later period
 * than lastTime; AppendTodayBars wraps it for a list that grows in place. For minute cycles,
 * BuildTodayMinuteBars gathers minute ends, opening price and current minute from the market and
 * the security, and BuildMinuteBarsFromTicks does the arithmetic on its arguments alone. Ticks
 * must come in time order, since each is measured against the one before it.
 */
#include "securities/TodayBars.h"

#include "foundation/util/DataCycle.h"
#include "foundation/util/PeriodMath.h"
#include "platform/core/ChinaTime.h"
#include "securities/CycleBuilder.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"

void BuildMinuteBarsFromTicks(const std::vector<STickData*>& ticks, const std::vector<uint32_t>& minuteEnds,
                              uint32_t nowMinute, float openPrice, bool futures, std::vector<SHisData>& out)
{
    out.clear();
    if (ticks.empty())
        return;
    const size_t n = ticks.size();
    const uint32_t total = static_cast<uint32_t>(minuteEnds.size());
    out.reserve(total);
    size_t i = 0;             // next tick
    float prevVolume = 0;     // cumulative figures of the previous tick
    float prevAmount = 0;
    uint32_t lastMinute = 0;  // minute of the last bar built
    for (uint32_t m = 1; m <= total; ++m) {
        const uint32_t end = minuteEnds[m - 1];
        SHisData bar;
        bar.time = end;
        bool any = false;
        while (i < n && ticks[i]->time <= end) {
            const STickData& t = *ticks[i];
            if (!any) {
                bar.open = bar.high = bar.low = t.price;
                any = true;
            }
            if (t.price > bar.high)
                bar.high = t.price;
            if (t.price < bar.low)
                bar.low = t.price;
            bar.close = t.price;
            // Ticks carry the day's running total, so a bar sums the steps between them: after a
            // minute that ended at 200, ticks of 300 and 500 add 100 + 200 = 300.
            bar.volume += t.volume - prevVolume;
            if (futures)
                bar.amount = t.amount;
            else
                bar.amount += t.amount - prevAmount;
            prevVolume = t.volume;
            prevAmount = t.amount;
            ++i;
        }
        // Volume decides, not the presence of ticks: a minute whose ticks leave the total
        // unchanged has used them up but drops their prices, and is treated like one without
        // ticks.
        if (bar.volume != 0) {
            out.push_back(bar);
            lastMinute = m;
            continue;
        }
        if (i >= n)
            break; // no trade in this minute and none after it
        const float price = out.empty() ? openPrice : out.back().close;
        // No earlier close and no opening price: the minute gets no bar, so out can hold fewer
        // bars than minutes passed.
        if (price == 0)
            continue;
        SHisData flat;
        flat.time = end;
        flat.open = flat.high = flat.low = flat.close = price;
        out.push_back(flat);
        lastMinute = m;
    }
    if (!out.empty() && nowMinute > out.size()) {
        const float price = out.back().close;
        // Counts from lastMinute, not out.size(), because of skipped minutes: with no opening
        // price and a single trade in minute 3, out holds one bar, and nowMinute 5 adds minutes 4
        // and 5.
        for (uint32_t m = lastMinute + 1; m <= nowMinute && m <= total; ++m) {
            SHisData flat;
            flat.time = minuteEnds[m - 1];
            flat.open = flat.high = flat.low = flat.close = price;
            out.push_back(flat);
        }
    }
}

void BuildTodayMinuteBars(CSecurities& security, std::vector<SHisData>& out)
{
    out.clear();
    const std::vector<STickData*>& ticks = security.TickPointers();
    CSecMarket* market = security.GetMarket();
    if (ticks.empty() || !market)
        return;
    const uint32_t total = market->GetTotalMinutes();
    std::vector<uint32_t> ends(total);
    for (uint32_t m = 1; m <= total; ++m)
        ends[m - 1] = market->MinuteIndexToTime(m);
    const float open = security.HasTradedToday() ? security.GetRealFieldAt(REAL_OPEN) : 0.0f;
    const uint32_t now = market->GetMinuteIndex(static_cast<uint32_t>(market->Now()), false);
    BuildMinuteBarsFromTicks(ticks, ends, now, open, security.IsFutures(), out);
}

void ClearTodayMinuteBars(CSecurities& security)
{
    // Swapping with an empty vector releases the capacity, which clear() would keep.
    std::vector<SHisData>().swap(security.ScratchBars());
}

void AppendTodayBars(CSecurities& security, uint16_t cycle, std::vector<SHisData>& bars)
{
    std::vector<SHisData> today;
    TodayBarsAfter(security, cycle, bars.empty() ? 0 : bars.back().time, today);
    bars.insert(bars.end(), today.begin(), today.end());
}

void TodayBarsAfter(CSecurities& security, uint16_t cycle, uint32_t lastTime, std::vector<SHisData>& out)
{
    out.clear();
    if (cycle < CYCLE_MIN1 || cycle > CYCLE_DAY)
        return;
    std::vector<SHisData> today;
    if (cycle == CYCLE_DAY) {
        if (!security.HasTradedToday())
            return;
        const SRealData* rec = security.GetRealData();
        const int64_t t = rec->GetTime();
        SHisData bar;
        // Day number times 86400 less the UTC offset is midnight in China; 28800 seconds more make
        // it 08:00.
        bar.time = static_cast<uint32_t>((ChinaDayNumber(t) * 86400 - kChinaUtcOffsetSeconds) + 28800);
        bar.open = rec->Get(REAL_OPEN);
        bar.high = rec->Get(REAL_HIGH);
        bar.low = rec->Get(REAL_LOW);
        bar.close = rec->Get(REAL_LAST);
        bar.volume = rec->Get(REAL_VOLUME);
        bar.amount = rec->Get(REAL_AMOUNT);
        today.push_back(bar);
    } else {
        if (security.TickPointers().empty())
            return;
        BuildTodayMinuteBars(security, today);
        if (cycle != CYCLE_MIN1)
            CompressTodayMinuteBars(cycle, today, security.IsFutures());
    }
    // A bar in the same period as lastTime is left out, so the caller's last bar is neither
    // repeated nor replaced.
    for (const SHisData& bar : today)
        if (CompareTimeByPeriod(lastTime, bar.time, static_cast<DataCycle>(cycle), false) < 0)
            out.push_back(bar);
}
