#pragma once
// Every "local time" of the program is China time: UTC+8 with no daylight
// saving, whatever zone the machine is set to. All conversions go through here.

#include <cstdint>

constexpr int64_t kChinaUtcOffsetSeconds = 8 * 3600;

struct ChinaDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 4; // 0 = Sunday
    int dayOfYear = 1; // 1..366
};

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

// Seconds since 1970-01-01 00:00 UTC to China wall-clock fields, and back.
ChinaDateTime ToChinaTime(int64_t utcSeconds);
int64_t FromChinaTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// China day number of a time (days since 1970-01-01 in UTC+8).
inline int64_t ChinaDayNumber(int64_t utcSeconds)
{
    int64_t s = utcSeconds + kChinaUtcOffsetSeconds;
    return s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
}

// Current time, seconds since 1970-01-01 00:00 UTC.
int64_t CurrentTimeSeconds();

// Milliseconds from a monotonic clock, for tick counts and timeouts.
uint64_t MonotonicMilliseconds();
