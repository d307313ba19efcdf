#pragma once
// Date forms and their conversions, all in China time (UTC+8, no daylight
// saving). Time values are seconds since 1970-01-01 00:00 UTC.
//   full date number   year * 10000 + month * 100 + day        (20240517)
//   short date number  (year - 1900) * 10000 + month * 100 + day (1240517)
//   day number         days since 1970-01-01 counted in UTC+8
//   day index          days since 1990-12-19 (index 0)
// Months and days are not checked: day 32 rolls into the next month.

#include <cstdint>
#include <string>

constexpr int kDayIndexOrigin = 7657;              // day number of 1990-12-19
constexpr int64_t kUpperTimeLimit = 2145888000;    // 2038-01-01 00:00 China time
constexpr int64_t kLowerTimeLimit = 0;             // 1970-01-01 08:00 China time

// (time + hours * 3600) / 86400, truncated; pass 8 to count days in UTC+8.
int64_t TimeToDayNumber(int64_t time, int hours);
// The short date number of a day number; day 1 (1970-01-02) is the least.
int DayNumberToDate(int64_t day);
// The day number of a short date number; 0 for a date before 1970.
int64_t DateToDayNumber(int shortDate);
// The date as "YYYYMMDD".
std::string FormatDateNumber(int shortDate);
// Day index <-> short date number.
int DayIndexToDate(int dayIndex);
int DateToDayIndex(int shortDate);

// China midnight of a full (fullYear) or short date number; the current time
// for a year before 1970.
int64_t DateNumberToTime(int dateNumber, bool fullYear);
// China midnight of a full date number; 0 for a number below 1.
int64_t DateNumberToTimeValue(int fullDate);

// China midnight of a date written "Y-M-D", "Y/M/D" or (not strict) as a full
// or short date number; -1 for anything else. Two-digit years 00-69 are
// 2000-2069 and 70-99 are 1970-1999; years 100-199 count from 1900. The date
// must lie between 1970 and the upper time limit.
int64_t ParseDateString(const std::string& text, bool strict);

// China midnight of the calendar date the time has in UTC (0 = now): the
// previous day's midnight for times between 00:00 and 08:00 China time.
int64_t GetDayStart(int64_t time);

// China midnight of a date; months and days outside their range roll over.
int64_t ChinaMidnight(int year, int month, int day);
