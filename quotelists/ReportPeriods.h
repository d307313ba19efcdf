#pragma once
// The periods of the range-statistics and history reports, in China days:
// the last weekday, the menu's fixed periods ("最近一周" .. "两年"), the
// trading-day steps of the history report and the title texts that name a
// period. Every function takes "now" so a period never depends on the clock
// of the machine that runs a test.

#include <cstdint>
#include <string>

struct SReportPeriod {
    int64_t start = 0;
    int64_t end = 0;
};

// Now on a weekday; moved back one day on a Saturday and two on a Sunday.
int64_t LastWeekday(int64_t now);

// Commands 23410 "最近一周" .. 23416 "两年": the end is the last weekday
// and the start that many days earlier. False for any other id.
constexpr unsigned kFirstPeriodCommand = 23410;
constexpr unsigned kLastPeriodCommand = 23416;
bool PeriodOfCommand(unsigned id, int64_t now, SReportPeriod& period);

// The history report's day moved by step trading days: a day that is not
// positive becomes today at 09:30 (a weekend going back to Friday); a step
// forward skips the weekend and never passes today, a step back skips it
// backwards. Step 0 keeps the day.
int64_t StepTradingDay(int64_t day, int step, int64_t now);

// The last N trading days up to now (weekdays; holidays are not known here):
// the start is the first of those days at 00:00, the end now.
SReportPeriod LastTradingDays(int days, int64_t now);

// "日" "一" .. "六" of the time's China weekday.
const char* WeekdayCharacter(int64_t t);
// "2024/06/03,一": the date and its weekday character.
std::string DateWithWeekday(int64_t t);
// "2024/06/03,一 - 2024/06/28,五"
std::string PeriodText(const SReportPeriod& period);
