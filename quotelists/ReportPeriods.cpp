/*
 * Works out report periods and day steps from times in seconds, judged by the China calendar, and
 * formats them as text. Only Saturday and Sunday count as days off, so a public holiday on a
 * weekday passes as a trading day.
 */
#include "quotelists/ReportPeriods.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

namespace {

constexpr int64_t kDay = 86400;

int Weekday(int64_t t)
{
    return ToChinaTime(t).dayOfWeek;
}

int64_t DateOnly(int64_t t)
{
    return ChinaDayNumber(t) * kDay - kChinaUtcOffsetSeconds;
}

struct SFixedPeriod {
    unsigned id;
    int days;
};
const SFixedPeriod kFixedPeriods[] = {{23410, 7},   {23411, 14},  {23412, 30}, {23413, 90},
                                      {23414, 180}, {23415, 365}, {23416, 730}};

} // namespace

int64_t LastWeekday(int64_t now)
{
    const int wd = Weekday(now);
    // Saturday goes back one day and Sunday two, both to Friday, with the time of day kept.
    return wd == 6 ? now - kDay : wd == 0 ? now - 2 * kDay : now;
}

bool PeriodOfCommand(unsigned id, int64_t now, SReportPeriod& period)
{
    for (const SFixedPeriod& p : kFixedPeriods)
        if (p.id == id) {
            period.end = LastWeekday(now);
            // These are calendar days: for 23410 on Sunday the 10th, the end is Friday the 8th and
            // the start Friday the 1st.
            period.start = period.end - int64_t(p.days) * kDay;
            return true;
        }
    return false;
}

int64_t StepTradingDay(int64_t day, int step, int64_t now)
{
    if (day <= 0) {
        const int64_t today = DateOnly(now) + 9 * 3600 + 30 * 60;
        return LastWeekday(today);
    }
    int64_t t = day + int64_t(step) * kDay;
    const int wd = Weekday(t);
    // A weekend is left in the direction of the step: Friday plus 1 gives Monday, Monday minus 1
    // gives Friday.
    if (step > 0) {
        if (wd == 0)
            t += kDay;
        else if (wd == 6)
            t += 2 * kDay;
        if (t > now)
            t = DateOnly(now);
    } else if (step < 0) {
        if (wd == 0)
            t -= 2 * kDay;
        else if (wd == 6)
            t -= kDay;
    }
    return t;
}

SReportPeriod LastTradingDays(int days, int64_t now)
{
    SReportPeriod period{0, now};
    int64_t t = DateOnly(LastWeekday(now));
    // The last weekday itself counts as the first day, so 5 days on a Wednesday reach back to
    // Thursday of the week before.
    for (int counted = 1; counted < days;) {
        t -= kDay;
        const int wd = Weekday(t);
        if (wd != 0 && wd != 6)
            ++counted;
    }
    period.start = t;
    return period;
}

const char* WeekdayCharacter(int64_t t)
{
    static const char* const kChars[7] = {"日", "一", "二", "三", "四", "五", "六"};
    // The table starts with Sunday because dayOfWeek is 0 then.
    return kChars[Weekday(t)];
}

std::string DateWithWeekday(int64_t t)
{
    const ChinaDateTime c = ToChinaTime(t);
    return Format("%04d/%02d/%02d,", c.year, c.month, c.day) + WeekdayCharacter(t);
}

std::string PeriodText(const SReportPeriod& period)
{
    return DateWithWeekday(period.start) + " - " + DateWithWeekday(period.end);
}
