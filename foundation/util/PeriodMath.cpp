#include "foundation/util/PeriodMath.h"

#include "platform/core/ChinaTime.h"


namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 604800;
constexpr int64_t kMaxTime = 2147483647;
constexpr int64_t kOverflowTime = kMaxTime - kDay;       // 2147397247
constexpr int64_t kWeekOverflowTime = kMaxTime - kWeek;  // 2146878847

// Day of the week in China time, 0 = Sunday.
int ChinaWeekday(int64_t t)
{
    int64_t wd = (ChinaDayNumber(t) + 4) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(wd < 0 ? wd + 7 : wd);
}

// Days to add so a time on a weekend lands on the Monday.
int64_t WeekendSkip(int64_t t)
{
    switch (ChinaWeekday(t)) {
    case 0:
        return kDay;
    case 6:
        return 2 * kDay;
    default:
        return 0;
    }
}

int64_t IntradayStep(DataCycle cycle)
{
    switch (cycle) {
    case CYCLE_TICK:
    case CYCLE_MIN1:
        return 60;
    case CYCLE_MIN5:
        return 300;
    case CYCLE_MIN15:
        return 900;
    case CYCLE_MIN30:
        return 1800;
    case CYCLE_MIN60:
        return 3600;
    case CYCLE_MULTI_SEC:
        return 3;
    case CYCLE_MULTI_MIN:
        return 180;
    default:
        return 0;
    }
}

int64_t DayStepDays(DataCycle cycle)
{
    switch (cycle) {
    case CYCLE_WEEK:
        return 7;
    case CYCLE_MONTH:
        return 30;
    case CYCLE_YEAR:
        return 365;
    case CYCLE_MULTI_DAY:
        return 10;
    default:
        return 1;
    }
}

int64_t StepTradingDays(int64_t t, unsigned n, bool calendar)
{
    if (calendar)
        return t + static_cast<int64_t>(n) * kDay;
    t += static_cast<int64_t>(n / 5) * kWeek;
    if (t > kMaxTime)
        t = kWeekOverflowTime;
    for (unsigned i = 0; i < n % 5; ++i) {
        t += kDay;
        t += WeekendSkip(t);
    }
    return t;
}

int64_t StepInSessions(int64_t t, int64_t step, STradingSessionTimes s, unsigned n, bool calendar)
{
    if (s.count <= 0) {
        // A market without sessions: plain steps over the trading days.
        for (unsigned i = 0; i < n; ++i) {
            t += step;
            if (!calendar)
                t += WeekendSkip(t);
        }
        return t;
    }
    auto firstOpen = [&] { return s.sessions[0].open; };
    auto lastClose = [&] { return s.sessions[s.count - 1].close; };
    auto inDay = [&] { return t > firstOpen() && t <= lastClose(); };
    for (unsigned i = 0; i < n; ++i) {
        t += step;
        if (!calendar)
            t += WeekendSkip(t);
        if (!inDay()) {
            // Move the sessions to the day of the result: to the next day
            // once the result is past the last close, back to the result's
            // own day when it lies earlier.
            int64_t d = t - lastClose() - 1;
            int64_t days = d >= 0 ? d / kDay + 1 : d / kDay;
            int64_t shift = days * kDay;
            if (!calendar)
                shift += WeekendSkip(firstOpen() + shift);
            for (int k = 0; k < s.count; ++k) {
                s.sessions[k].open += shift;
                s.sessions[k].close += shift;
            }
        }
        if (inDay()) {
            for (int k = 0; k < s.count; ++k) {
                if (t <= s.sessions[k].open) {
                    t = s.sessions[k].open + step; // in the gap before this session
                    break;
                }
                if (t <= s.sessions[k].close)
                    break; // inside a session
            }
        } else {
            t = firstOpen() + step; // the first bar of that trading day
        }
    }
    return t;
}

// The China days [first, end) of the month or year that holds a day. Bar
// lists are walked in order, so the span of the last lookup usually holds the
// next day too: one per thread is kept and the calendar is computed only when
// a walk leaves it.
struct DaySpan {
    int64_t first = 1;
    int64_t end = 0;
};

DaySpan CalendarSpanOf(int64_t day, bool wholeYear)
{
    thread_local DaySpan monthSpan, yearSpan;
    DaySpan& span = wholeYear ? yearSpan : monthSpan;
    if (day >= span.first && day < span.end)
        return span;
    int y, m, d;
    CivilFromDays(day, y, m, d);
    if (wholeYear) {
        span.first = DaysFromCivil(y, 1, 1);
        span.end = DaysFromCivil(y + 1, 1, 1);
    } else {
        span.first = day - (d - 1);
        span.end = m == 12 ? DaysFromCivil(y + 1, 1, 1) : DaysFromCivil(y, m + 1, 1);
    }
    return span;
}

} // namespace

int64_t AddPeriodsToTime(int64_t time, DataCycle cycle, const STradingSessionTimes& sessions, uint16_t count,
                         bool calendar)
{
    if (time < kDay)
        time = CurrentTimeSeconds();
    int64_t t;
    if (cycle == CYCLE_DAY)
        t = StepTradingDays(time, count, calendar);
    else if (int64_t step = IntradayStep(cycle))
        t = StepInSessions(time, step, sessions, count, calendar);
    else
        t = time + static_cast<int64_t>(count) * DayStepDays(cycle) * kDay;
    if (t < 0 || t > kMaxTime)
        t = kOverflowTime;
    return t;
}

int64_t AddPeriodsToTime(int64_t time, DataCycle cycle, const ITradingSessions* market, uint16_t count,
                         bool calendar)
{
    STradingSessionTimes sessions;
    if (market && IntradayStep(cycle))
        sessions = market->GetTradingSessionTimes();
    return AddPeriodsToTime(time, cycle, sessions, count, calendar);
}

int CompareTimeByPeriod(int64_t a, int64_t b, DataCycle cycle, bool calendar)
{
    if (a == b)
        return 0;
    const int order = a < b ? -1 : 1;
    if (cycle == CYCLE_TICK)
        return order;
    if (a <= kDay)
        return -1;
    if (b <= kDay)
        return 1;

    bool same = false;
    switch (cycle) {
    case CYCLE_REALTIME:
    case CYCLE_MIN1:
        same = a / 60 == b / 60;
        break;
    case CYCLE_MIN5:
    case CYCLE_MIN15:
    case CYCLE_MIN30:
    case CYCLE_MIN60:
        same = (a - 1) / 300 == (b - 1) / 300;
        break;
    case CYCLE_DAY:
        same = calendar ? a / kDay == b / kDay : ChinaDayNumber(a) == ChinaDayNumber(b);
        break;
    case CYCLE_WEEK:
        same = (a - 259200) / kWeek == (b - 259200) / kWeek; // weeks begin Sunday 00:00 UTC
        break;
    case CYCLE_MONTH:
    case CYCLE_YEAR: {
        const int64_t da = ChinaDayNumber(a);
        const int64_t db = ChinaDayNumber(b);
        const DaySpan span = CalendarSpanOf(da, cycle == CYCLE_YEAR);
        same = db >= span.first && db < span.end;
        break;
    }
    default:
        break; // quarter, half-year and the multiple periods never share a bar
    }
    return same ? 0 : order;
}
