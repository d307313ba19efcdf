/*
 * Converts between seconds since 1970, day numbers, packed date numbers and date text, using
 * China's fixed offset from UTC. Most conversions from a date meet in ChinaMidnight, which also
 * normalises months and days out of range. Date numbers are year * 10000 + month * 100 + day, with
 * the year either full or counted from 1900.
 */
#include "foundation/util/DateForms.h"

#include "foundation/util/TextHelpers.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <vector>

namespace {

// C++ division rounds toward zero; this rounds down, so -1 / 12 gives -1 and not 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// 5 March 2024 becomes 1240305.
int ShortDateOfDay(int64_t day)
{
    int y, m, d;
    CivilFromDays(day, y, m, d);
    return (y - 1900) * 10000 + m * 100 + d;
}

// China midnight, or -1 for a date before 1970-01-01 (the runtime's failure).
int64_t MidnightOrFail(int year, int month, int day)
{
    int64_t t = ChinaMidnight(year, month, day);
    return t < -kChinaUtcOffsetSeconds ? -1 : t;
}

} // namespace

int64_t ChinaMidnight(int year, int month, int day)
{
    // Month 14 of 2023 becomes February 2024, and month 0 of 2024 becomes December 2023. The day
    // is added as a plain offset, so it may run past the month's end too.
    int64_t m0 = static_cast<int64_t>(month) - 1;
    int64_t y = year + FloorDiv(m0, 12);
    int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
    int64_t days = DaysFromCivil(static_cast<int>(y), m, 1) + day - 1;
    return days * 86400 - kChinaUtcOffsetSeconds;
}

int64_t TimeToDayNumber(int64_t time, int hours)
{
    return (time + static_cast<int64_t>(hours) * 3600) / 86400;
}

int DayNumberToDate(int64_t day)
{
    // Days past 9999-12-31 give that date: beyond it neither the seconds nor
    // the short date number would fit their integers.
    constexpr int64_t kLastDay = 2932896;
    if (day < 1)
        day = 1;
    if (day > kLastDay)
        day = kLastDay;
    // day * 86400 is 08:00 in China, inside the same calendar day. Day 0 and below were raised to
    // 1, which is 1970-01-02.
    return ShortDateOfDay(ChinaDayNumber(day * 86400));
}

int64_t DateToDayNumber(int shortDate)
{
    int64_t t = MidnightOrFail(shortDate / 10000 + 1900, shortDate / 100 % 100, shortDate % 100);
    // Adding the offset back makes a China midnight an exact multiple of 86400. The failure value
    // -1 ends up as day 0.
    return (t + kChinaUtcOffsetSeconds) / 86400;
}

std::string FormatDateNumber(int shortDate)
{
    int64_t t = MidnightOrFail(shortDate / 10000 + 1900, shortDate / 100 % 100, shortDate % 100);
    // The offset moves midnight to 08:00 of the same date; a date before 1970 comes out as
    // "19700101".
    ChinaDateTime c = ToChinaTime(t + kChinaUtcOffsetSeconds);
    return Format("%04d%02d%02d", c.year, c.month, c.day);
}

int DayIndexToDate(int dayIndex)
{
    return DayNumberToDate(static_cast<int64_t>(kDayIndexOrigin) + dayIndex);
}

int DateToDayIndex(int shortDate)
{
    return static_cast<int>(DateToDayNumber(shortDate) - kDayIndexOrigin);
}

int64_t DateNumberToTime(int dateNumber, bool fullYear)
{
    int year = dateNumber / 10000;
    if (!fullYear)
        year += 1900;
    // A year before 1970 yields the current time, not an error, so 0 means now.
    if (year < 1970)
        return CurrentTimeSeconds();
    return MidnightOrFail(year, dateNumber / 100 % 100, dateNumber % 100);
}

int64_t DateNumberToTimeValue(int fullDate)
{
    if (fullDate < 1)
        return 0;
    return MidnightOrFail(fullDate / 10000, fullDate / 100 % 100, fullDate % 100);
}

int64_t ParseDateString(const std::string& text, bool strict)
{
    if (text.empty())
        return -1;
    char separator = 0;
    size_t dash = text.find('-');
    size_t slash = text.find('/');
    // At least two characters must precede the separator, so a leading minus sign does not count
    // as one.
    if (dash != std::string::npos && dash >= 2)
        separator = '-';
    else if (slash != std::string::npos && slash >= 2)
        separator = '/';

    if (!separator) {
        if (strict || !IsNumberString(text, false))
            return -1;
        long long value = ParseInt(text);
        if (value > 2147483647LL || value < -2147483647LL)
            return -1;
        // Eight characters such as "20240305" carry a full year, while the seven of "1240305"
        // count it from 1900.
        return DateNumberToTime(static_cast<int>(value), text.size() > 7);
    }

    std::vector<std::string> fields;
    SplitString(text, fields, std::string(1, separator));
    if (fields.size() < 3)
        return -1;
    long long year = ParseInt(fields[0]);
    long long month = ParseInt(fields[1]);
    long long day = ParseInt(fields[2]);
    // These wide bounds keep the values within int but still let dates roll over: "2024-2-30"
    // gives 1 March 2024.
    if (year < 0 || month < -1200 || month > 1200 || day < -40000 || day > 40000)
        return -1;
    // 24 and 124 both mean 2024, and 99 means 1999.
    if (year < 70)
        year += 2000;
    else if (year < 200)
        year += 1900;
    if (year < 1970 || year > 2038)
        return -1;
    int64_t t = ChinaMidnight(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    // Tested again because rolling months or days over can leave the range the year check allowed.
    if (t < kLowerTimeLimit - kChinaUtcOffsetSeconds || t > kUpperTimeLimit)
        return -1;
    return t;
}

int64_t GetDayStart(int64_t time)
{
    if (time == 0)
        time = CurrentTimeSeconds();
    // Rounding down puts time -1 in day -1; the day is counted in UTC.
    int64_t utcDay = FloorDiv(time, 86400);
    return utcDay * 86400 - kChinaUtcOffsetSeconds;
}
