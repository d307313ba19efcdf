// The periods of the range-statistics and history reports: the fixed menu
// periods end on the last weekday, the history day steps over weekends and
// never past today, and the title texts name the days with their weekdays.

#include "quotelists/ReportPeriods.h"
#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

namespace {

int64_t At(int y, int m, int d, int h = 0, int min = 0)
{
    return FromChinaTime(y, m, d, h, min, 0);
}

TEST(ReportPeriods, TheLastWeekOnASundayEndsOnTheFridayBefore)
{
    const int64_t sunday = At(2024, 6, 9, 15, 20); // a Sunday afternoon
    SReportPeriod week;
    // The end rolls back two days to Friday the 7th and keeps the clock time 15:20; the start is 7
    // days before that end, not before the Sunday.
    ASSERT_TRUE(PeriodOfCommand(23410, sunday, week));
    EXPECT_EQ(week.end, At(2024, 6, 7, 15, 20));
    EXPECT_EQ(week.start, At(2024, 5, 31, 15, 20)) << "the Friday a week earlier";
    EXPECT_EQ(PeriodText(week), "2024/05/31,五 - 2024/06/07,五");
}

TEST(ReportPeriods, EveryMenuPeriodHasItsLength)
{
    const int64_t wednesday = At(2024, 6, 12, 10);
    const struct {
        unsigned id;
        int days;
    } cases[] = {{23410, 7}, {23411, 14}, {23412, 30}, {23413, 90}, {23414, 180}, {23415, 365}, {23416, 730}};
    for (const auto& c : cases) {
        SReportPeriod p;
        ASSERT_TRUE(PeriodOfCommand(c.id, wednesday, p)) << c.id;
        EXPECT_EQ(p.end, wednesday) << c.id;
        EXPECT_EQ(p.end - p.start, int64_t(c.days) * 86400) << c.id;
    }
    // The ids just outside 23410 to 23416 are refused, and the caller's period must stay as it
    // was.
    SReportPeriod untouched{1, 2};
    EXPECT_FALSE(PeriodOfCommand(23409, wednesday, untouched));
    EXPECT_FALSE(PeriodOfCommand(23417, wednesday, untouched));
    EXPECT_EQ(untouched.start, 1);
}

TEST(ReportPeriods, LastWeekdayByWeekday)
{
    // 2024-06-03 is a Monday.
    for (int d = 3; d <= 9; ++d) {
        const int64_t t = At(2024, 6, d, 11);
        // Saturday the 8th goes back one day, Sunday the 9th two. China time has no clock change
        // here, so whole days of 86400 seconds keep the hour.
        const int back = d == 8 ? 1 : d == 9 ? 2 : 0;
        EXPECT_EQ(LastWeekday(t), t - back * 86400) << "June " << d;
    }
}

TEST(ReportPeriods, StepTradingDayTable)
{
    const int64_t now = At(2024, 6, 12, 14); // Wednesday
    // A day of 0 means none is chosen: the result is 09:30 on the last weekday and the step is not
    // applied, so a Sunday with -1 gives Friday, not Thursday. A step past today yields midnight
    // of today, dropping the 09:30. Step 0 keeps even a Saturday.
    const struct {
        const char* name;
        int64_t day;
        int step;
        int64_t expected;
    } cases[] = {
        {"Fri +1 is Mon", At(2024, 6, 7, 9, 30), 1, At(2024, 6, 10, 9, 30)},
        {"Mon -1 is Fri", At(2024, 6, 10, 9, 30), -1, At(2024, 6, 7, 9, 30)},
        {"Tue +1 is Wed", At(2024, 6, 11, 9, 30), 1, At(2024, 6, 11, 9, 30) + 86400},
        {"today +1 stays today's date", At(2024, 6, 12, 9, 30), 1, At(2024, 6, 12)},
        {"Thu -1 is Wed", At(2024, 6, 6, 9, 30), -1, At(2024, 6, 5, 9, 30)},
        {"step 0 keeps the day", At(2024, 6, 8, 9, 30), 0, At(2024, 6, 8, 9, 30)},
        {"no day: today at 09:30", 0, 0, At(2024, 6, 12, 9, 30)},
        {"no day on a Saturday: Friday", 0, 0, At(2024, 6, 7, 9, 30)},
        {"no day on a Sunday: Friday", 0, -1, At(2024, 6, 7, 9, 30)},
    };
    // Runs parallel to the cases by index: a new row there needs its own entry here, or the loop
    // reads past the end.
    const int64_t nowOf[] = {now, now, now, now, now, now, now, At(2024, 6, 8, 20), At(2024, 6, 9, 8)};
    int i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(StepTradingDay(c.day, c.step, nowOf[i++]), c.expected) << c.name;
}

TEST(ReportPeriods, LastTradingDaysSkipWeekends)
{
    const int64_t now = At(2024, 6, 12, 14); // Wednesday
    // The last weekday counts as day one, so 3 days from Wednesday the 12th reach back to Monday
    // the 10th. The start falls on midnight, while the end keeps the time of now.
    EXPECT_EQ(LastTradingDays(1, now).start, At(2024, 6, 12));
    EXPECT_EQ(LastTradingDays(3, now).start, At(2024, 6, 10));
    EXPECT_EQ(LastTradingDays(5, now).start, At(2024, 6, 6)) << "Thu, Fri, Mon, Tue, Wed";
    EXPECT_EQ(LastTradingDays(5, now).end, now);
    EXPECT_EQ(LastTradingDays(1, At(2024, 6, 9, 10)).start, At(2024, 6, 7)) << "a Sunday counts from Friday";
}

TEST(ReportPeriods, DatesCarryTheirWeekdayCharacter)
{
    EXPECT_EQ(DateWithWeekday(At(2024, 6, 9, 23, 59)), "2024/06/09,日");
    // Midnight in China is 16:00 UTC of the day before, so a date taken in UTC would read
    // 2024/06/09 here.
    EXPECT_EQ(DateWithWeekday(At(2024, 6, 10, 0, 0)), "2024/06/10,一");
    EXPECT_EQ(DateWithWeekday(At(2024, 6, 15, 8)), "2024/06/15,六");
}

} // namespace
