#pragma once
// The program's time limits and day helpers. Times are seconds since
// 1970-01-01 00:00 UTC; days are China days (UTC+8, no daylight saving).

#include <cstdint>

// China time 2038-01-01 00:00:00, the time value 2145888000.
int64_t GetMaxTime();
// China time 1970-01-01 08:00:00, the time value 0.
int64_t GetMinTime();
// The time's China date at 00:00:00.
int64_t GetDateOnly(int64_t t);
// The time's China date at 23:59:59.
int64_t GetDayEnd(int64_t t);
// Today's China date at the clock time.
int64_t GetTodayAt(int hour, int minute, int second);
int64_t GetTodayStart();
int64_t GetTodayEnd();
