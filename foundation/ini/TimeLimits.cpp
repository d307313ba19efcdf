/*
 * Converts times to China calendar fields and back, so day boundaries don't depend on the
 * machine's time zone.
 */
#include "foundation/ini/TimeLimits.h"

#include "platform/core/ChinaTime.h"

namespace {

// Keeps t's China date and replaces its clock. Time 0 is 08:00 in China, so midnight of that day
// is -28800, below GetMinTime.
int64_t AtClock(int64_t t, int hour, int minute, int second)
{
    ChinaDateTime d = ToChinaTime(t);
    return FromChinaTime(d.year, d.month, d.day, hour, minute, second);
}

} // namespace

int64_t GetMaxTime()
{
    return FromChinaTime(2038, 1, 1);
}

int64_t GetMinTime()
{
    return FromChinaTime(1970, 1, 1, 8, 0, 0);
}

int64_t GetDateOnly(int64_t t)
{
    return AtClock(t, 0, 0, 0);
}

int64_t GetDayEnd(int64_t t)
{
    return AtClock(t, 23, 59, 59);
}

int64_t GetTodayAt(int hour, int minute, int second)
{
    return AtClock(CurrentTimeSeconds(), hour, minute, second);
}

int64_t GetTodayStart()
{
    return GetDateOnly(CurrentTimeSeconds());
}

int64_t GetTodayEnd()
{
    return GetDayEnd(CurrentTimeSeconds());
}
