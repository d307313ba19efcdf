/*
 * Turns UTC second counts into China wall-clock fields and back by integer arithmetic, and reads
 * the system clocks. ToChinaTime adds the fixed offset, splits the sum into a day number and the
 * seconds within that day, and gives the day to CivilFromDays. FromChinaTime takes the same path
 * backwards through DaysFromCivil.
 */
#include "platform/core/ChinaTime.h"

#include <chrono>

// Howard Hinnant's civil-calendar algorithms: exact for every proleptic
// Gregorian date, with no table and no time-zone database.
int64_t DaysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day last: 1 January 1970 becomes month 10
    // of year 1969, and the sum below comes to day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

ChinaDateTime ToChinaTime(int64_t utcSeconds)
{
    int64_t local = utcSeconds + kChinaUtcOffsetSeconds;
    // Rounds down, not towards zero: a local value of -1 gives day -1 and leaves secs at 86399.
    int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
    int64_t secs = local - days * 86400;
    ChinaDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    int64_t wd = (days + 4) % 7; // 1970-01-01 was a Thursday
    t.dayOfWeek = static_cast<int>(wd < 0 ? wd + 7 : wd);
    t.dayOfYear = static_cast<int>(days - DaysFromCivil(t.year, 1, 1) + 1);
    return t;
}

int64_t FromChinaTime(int year, int month, int day, int hour, int minute, int second)
{
    // No field is range-checked; hour 24 simply gives midnight of the next day.
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
        - kChinaUtcOffsetSeconds;
}

int64_t CurrentTimeSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint64_t MonotonicMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
