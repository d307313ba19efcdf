/*
 * Builds bars of longer cycles from shorter ones, and bars from ticks. GetCycleBase tells which
 * base cycle to use and how many of its bars make one; AggregateBars groups such bars in place, by
 * count for minutes and multi-day, by calendar for the week and longer, and folds them into the
 * open bar through MergeBar. Bars have to come in time order, as each start is decided against
 * what came before. Days and weekdays are those of China time.
 */
#include "securities/CycleBuilder.h"

#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"

namespace {

constexpr int64_t kSixDays = 518400;

int64_t DayOf(uint32_t t)
{
    return ChinaDayNumber(t);
}

int WeekdayOfDay(int64_t day)
{
    int64_t wd = (day + 4) % 7; // 1970-01-01 was a Thursday; 0 = Sunday
    return static_cast<int>(wd < 0 ? wd + 7 : wd);
}

// A number that changes exactly when the calendar period of the day changes.
int64_t CalendarKey(uint16_t cycle, int64_t day)
{
    int y, m, d;
    CivilFromDays(day, y, m, d);
    switch (cycle) {
    case CYCLE_MONTH:
        // The year is scaled so that different years do not share keys: December 2023 gives 24287
        // and January 2024 gives 24288.
        return y * 12LL + (m - 1);
    case CYCLE_YEAR:
        return y;
    case CYCLE_QUARTER:
        return y * 4LL + (m - 1) / 3;
    case CYCLE_HALFYEAR:
        return y * 2LL + (m - 1) / 6;
    default:
        return day;
    }
}

// The days [first, end) of the calendar month that holds a day.
void MonthSpan(int64_t day, int64_t& first, int64_t& end)
{
    int y, m, d;
    CivilFromDays(day, y, m, d);
    first = day - (d - 1);
    end = m == 12 ? DaysFromCivil(y + 1, 1, 1) : DaysFromCivil(y, m + 1, 1);
}

uint16_t SettingOr(int id, uint16_t fallback)
{
    const float v = GetMirrorSetting(id);
    // NaN fails both comparisons and so gives the fallback, as 0 does; a fraction is cut, so 7.9
    // gives 7.
    if (v >= 1 && v <= 65535)
        return static_cast<uint16_t>(v);
    return fallback;
}

} // namespace

bool GetCycleBase(uint16_t cycle, uint16_t param, SCycleBase& out)
{
    out = {};
    switch (cycle) {
    case CYCLE_MIN1:
        out.baseCycle = CYCLE_MIN1;
        return true;
    case CYCLE_MIN5:
        out.baseCycle = CYCLE_MIN5;
        return true;
    case CYCLE_MIN15:
        out = {CYCLE_MIN5, 3};
        return true;
    case CYCLE_MIN30:
        out = {CYCLE_MIN5, 6};
        return true;
    case CYCLE_MIN60:
        out = {CYCLE_MIN5, 12};
        return true;
    case CYCLE_DAY:
    case CYCLE_WEEK:
    case CYCLE_MONTH:
    case CYCLE_YEAR:
    case CYCLE_QUARTER:
    case CYCLE_HALFYEAR:
        out.baseCycle = CYCLE_DAY;
        return true;
    case CYCLE_MULTI_MIN: {
        const uint16_t m = param ? param : SettingOr(SET_MULTI_MINUTE_LENGTH, kDefaultMultiMinutes);
        // Five-minute bars are used when the length allows, which needs fewer of them: 15 minutes
        // take 3, while 7 minutes take 7 one-minute bars.
        if (m % 5 == 0)
            out = {CYCLE_MIN5, static_cast<uint16_t>(m / 5)};
        else
            out = {CYCLE_MIN1, m};
        return true;
    }
    case CYCLE_MULTI_DAY: {
        const uint16_t d = param ? param : SettingOr(SET_MULTI_DAY_LENGTH, kDefaultMultiDays);
        out = {CYCLE_DAY, d};
        return true;
    }
    default:
        return false; // realtime and tick come from ticks; multi-second cannot be built
    }
}

void MergeBar(const SHisData& bar, SHisData& into, bool futures)
{
    // open is left alone, so it stays that of the first bar, while time and close follow the
    // latest. For futures, amount is replaced by the latest value and not summed.
    into.time = bar.time;
    if (bar.high > into.high)
        into.high = bar.high;
    if (bar.low < into.low)
        into.low = bar.low;
    into.close = bar.close;
    into.volume += bar.volume;
    if (futures)
        into.amount = bar.amount;
    else
        into.amount += bar.amount;
}

void AggregateBars(uint16_t cycle, uint16_t group, std::vector<SHisData>& bars, bool futures)
{
    if (bars.empty())
        return;
    if (group == 0)
        group = 1;
    // This index does not run ahead of the loop's i, so writing bars[out] cannot overwrite a bar
    // still to be read.
    size_t out = 0;        // index of the bar being built
    size_t inGroup = 1;    // base bars merged into it
    int64_t prevDay = DayOf(bars[0].time);
    int64_t prevKey = CalendarKey(cycle, prevDay);
    int prevWeekday = WeekdayOfDay(prevDay);
    uint32_t weekStart = bars[0].time;
    int64_t spanFirst = 0, spanEnd = 0;
    MonthSpan(prevDay, spanFirst, spanEnd);

    for (size_t i = 1; i < bars.size(); ++i) {
        const SHisData& bar = bars[i];
        const int64_t day = DayOf(bar.time);
        bool start = false;
        switch (cycle) {
        case CYCLE_MIN15:
        case CYCLE_MIN30:
        case CYCLE_MIN60:
        case CYCLE_MULTI_MIN:
            // A new day closes the bar even when it is short: 50 five-minute bars in one day with
            // a group of 12 give bars of 12, 12, 12, 12 and 2.
            start = day != prevDay || inGroup >= group;
            break;
        case CYCLE_WEEK: {
            const int wd = WeekdayOfDay(day);
            // Friday to Monday drops from 5 to 1 and starts a week. Monday to Wednesday of the
            // next week rises from 1 to 3, so there it is the 9 days since the week's first bar,
            // more than 518400 seconds, that start one.
            start = wd < prevWeekday || static_cast<int64_t>(bar.time) - weekStart > kSixDays;
            prevWeekday = wd;
            break;
        }
        case CYCLE_MONTH:
        case CYCLE_YEAR:
        case CYCLE_QUARTER:
        case CYCLE_HALFYEAR: {
            // The calendar is consulted only when a bar leaves the month of the last one.
            if (day < spanFirst || day >= spanEnd) {
                const int64_t key = CalendarKey(cycle, day);
                // Leaving the month need not end the period: from January to February the
                // quarter's key stays the same and the bar is merged.
                start = key != prevKey;
                prevKey = key;
                MonthSpan(day, spanFirst, spanEnd);
            }
            break;
        }
        case CYCLE_MULTI_DAY:
            start = inGroup >= group;
            break;
        default:
            start = true; // nothing to group
            break;
        }
        prevDay = day;
        if (start) {
            bars[++out] = bar;
            inGroup = 1;
            weekStart = bar.time;
        } else {
            MergeBar(bar, bars[out], futures);
            ++inGroup;
        }
    }
    bars.resize(out + 1);
}

void FillMissingDays(std::vector<SHisData>& bars)
{
    if (bars.size() < 2)
        return;
    std::vector<SHisData> out;
    out.reserve(bars.size());
    out.push_back(bars[0]);
    for (size_t i = 1; i < bars.size(); ++i) {
        const SHisData& prev = bars[i - 1];
        const int64_t gapDays = DayOf(bars[i].time) - DayOf(prev.time);
        // Friday to Monday is a gap of 3 days and adds 2 flat bars at the previous close, so
        // weekends are filled too. Bars of the same day or of the next day add none.
        for (int64_t k = 1; k < gapDays; ++k) {
            SHisData flat;
            flat.time = static_cast<uint32_t>(prev.time + k * 86400);
            flat.open = flat.high = flat.low = flat.close = prev.close;
            out.push_back(flat);
        }
        out.push_back(bars[i]);
    }
    bars.swap(out);
}

void CompressTodayMinuteBars(uint16_t cycle, std::vector<SHisData>& bars, bool futures)
{
    size_t k = 0;
    switch (cycle) {
    case CYCLE_MIN5:
        k = 5;
        break;
    case CYCLE_MIN15:
        k = 15;
        break;
    case CYCLE_MIN30:
        k = 30;
        break;
    case CYCLE_MIN60:
        k = 60;
        break;
    default:
        return;
    }
    if (bars.empty())
        return;
    size_t out = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        // Groups are counted by position and not by the clock, so a missing minute shifts the
        // groups after it.
        if (i % k == 0) {
            bars[out++] = bars[i];
            continue;
        }
        MergeBar(bars[i], bars[out - 1], futures);
    }
    bars.resize(out);
    // An unfinished last bar is stamped with the end of its five minutes: a time of 1020 becomes
    // 1200, while 900 stays.
    if (cycle == CYCLE_MIN5 && bars.back().time % 300 != 0)
        bars.back().time = (bars.back().time / 300 + 1) * 300;
}

void BuildTradeBars(const std::vector<STickData*>& ticks, std::vector<SHisData>& out)
{
    out.clear();
    out.reserve(ticks.size());
    float prevVolume = 0, prevAmount = 0;
    for (const STickData* t : ticks) {
        if (!t)
            continue;
        SHisData b;
        b.time = t->time;
        b.open = b.high = b.low = b.close = t->price;
        // The ticks' volume and amount are taken as running totals, so a trade is the difference
        // from the tick before: totals of 100, 250 and 300 give 100, 150 and 50.
        b.volume = t->volume - prevVolume;
        b.amount = t->amount - prevAmount;
        prevVolume = t->volume;
        prevAmount = t->amount;
        out.push_back(b);
    }
}

void BuildTickListBars(const std::vector<STickData*>& ticks, std::vector<SHisData>& out)
{
    out.clear();
    out.reserve(ticks.size());
    for (const STickData* t : ticks) {
        if (!t)
            continue;
        SHisData b;
        b.time = t->time;
        b.open = b.high = b.low = b.close = t->price;
        // The tick's own figures are kept as they are here, with no difference taken as in
        // BuildTradeBars.
        b.volume = t->volume;
        b.amount = t->amount;
        out.push_back(b);
    }
}

void CopyBars(const std::vector<SHisData>& source, std::vector<SHisData>& destination)
{
    destination = source;
}
