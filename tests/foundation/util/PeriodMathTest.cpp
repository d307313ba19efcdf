/*
 * Tests how chart periods are named, how a time moves forward by a number of bars, and when two
 * times fall in the same bar. FakeMarket supplies the trading sessions of one Friday, and
 * AddPeriodsToTime has to apply those hours to other dates as well. Stepping and comparing are
 * driven by tables in China time, each row with a label that is printed on failure. The last test
 * compares the day, week, month and year rules with dates worked out elsewhere.
 */
#include "foundation/util/DataCycle.h"
#include "foundation/util/PeriodMath.h"

#include "platform/core/ChinaTime.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// China wall-clock time to seconds. With three arguments it gives midnight of the date.
int64_t PeriodTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return FromChinaTime(y, mo, d, h, mi, s); }

// A stock market's two sessions, given for one trading date.
class FakeMarket : public ITradingSessions {
public:
    explicit FakeMarket(int64_t dayStart)
    {
        // Hours and minutes as hhmm numbers: 9:30 to 11:30 and 13:00 to 15:00, together 240
        // trading minutes a day.
        static const int hhmm[][2] = {{930, 1130}, {1300, 1500}};
        times_ = MakeTradingSessionTimes(hhmm, 2, dayStart);
    }
    STradingSessionTimes GetTradingSessionTimes() const override { return times_; }

private:
    STradingSessionTimes times_;
};

// 2024-05-17 is a Friday.
const FakeMarket kFridayMarket(PeriodTime(2024, 5, 17));

TEST(DataCycle, NamesAndMenuOrder)
{
    EXPECT_EQ(GetCycleName(CYCLE_REALTIME), "实时");
    EXPECT_EQ(GetCycleName(CYCLE_DAY), "日线");
    EXPECT_EQ(GetCycleName(CYCLE_MULTI_DAY), "多日");
    EXPECT_EQ(GetCycleNameId(CYCLE_HALFYEAR), 62306u);
    // The values just outside the range, 0 and 17, give an empty name rather than reading past a
    // table.
    EXPECT_EQ(GetCycleName(static_cast<DataCycle>(0)), "");
    EXPECT_EQ(GetCycleName(static_cast<DataCycle>(17)), "");

    // The menus list 1..10, then quarter, half-year, year, multi-day, multi-minute.
    const int menuOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 16, 15};
    for (int pos = 0; pos < 15; ++pos)
        EXPECT_EQ(GetPeriodDisplayIndex(static_cast<DataCycle>(menuOrder[pos])), pos) << menuOrder[pos];
    // -1 marks a cycle that has no place in the menus, and 0 is a real position.
    EXPECT_EQ(GetPeriodDisplayIndex(CYCLE_MULTI_SEC), -1);
    EXPECT_EQ(GetPeriodDisplayIndex(static_cast<DataCycle>(0)), -1);
    for (int c = 1; c <= kCycleCount; ++c)
        EXPECT_FALSE(GetCycleName(static_cast<DataCycle>(c)).empty()) << c;
}

// One step forward: count bars of the cycle, starting at from.
struct StepCase {
    const char* what;
    int64_t from;
    DataCycle cycle;
    uint16_t count;
    // True counts Saturdays and Sundays as trading days. False moves on to Monday.
    bool calendar;
    int64_t expected;
};

// Day bars skip weekends: seven bars from Friday the 17th are one whole week to the 24th, then
// Monday the 27th and Tuesday the 28th. The longer cycles add fixed spans instead, 30 days for a
// month and 365 for a year, which is why a month from May 17 ends on June 16. A realtime step is
// one plain day and may land on a Saturday.
TEST(AddPeriodsToTime, StepsThroughSessionsAndWeekends)
{
    // Minute bars carry the time of their end, so the first bar after the break is 13:01 and the
    // first of a day is 9:31. Three five-minute bars from 11:25 end at 11:30, 13:05 and 13:10. A
    // step that passes a close, even by a second as from 14:59:01, goes to the first bar of the
    // next session. Thursday 15:00 plus 240 minutes uses up Friday exactly, and one more minute is
    // Monday 9:31. Zero steps leave the time as it is, without aligning it.
    const StepCase cases[] = {
        {"day bar from Friday", PeriodTime(2024, 5, 17, 15), CYCLE_DAY, 1, false, PeriodTime(2024, 5, 20, 15)},
        {"five day bars", PeriodTime(2024, 5, 17, 15), CYCLE_DAY, 5, false, PeriodTime(2024, 5, 24, 15)},
        {"seven day bars", PeriodTime(2024, 5, 17, 15), CYCLE_DAY, 7, false, PeriodTime(2024, 5, 28, 15)},
        {"day bar from Saturday", PeriodTime(2024, 5, 18, 15), CYCLE_DAY, 1, false, PeriodTime(2024, 5, 20, 15)},
        {"calendar day from Friday", PeriodTime(2024, 5, 17, 15), CYCLE_DAY, 1, true, PeriodTime(2024, 5, 18, 15)},
        {"week", PeriodTime(2024, 5, 17), CYCLE_WEEK, 2, false, PeriodTime(2024, 5, 31)},
        {"month", PeriodTime(2024, 5, 17), CYCLE_MONTH, 1, false, PeriodTime(2024, 6, 16)},
        {"year", PeriodTime(2024, 5, 17), CYCLE_YEAR, 1, false, PeriodTime(2025, 5, 17)},
        {"multi-day", PeriodTime(2024, 5, 17), CYCLE_MULTI_DAY, 1, false, PeriodTime(2024, 5, 27)},
        {"realtime over the weekend", PeriodTime(2024, 5, 17), CYCLE_REALTIME, 1, false, PeriodTime(2024, 5, 18)},
        {"minute inside a session", PeriodTime(2024, 5, 17, 10, 0), CYCLE_MIN1, 1, false, PeriodTime(2024, 5, 17, 10, 1)},
        {"minute at the morning close", PeriodTime(2024, 5, 17, 11, 30), CYCLE_MIN1, 1, false, PeriodTime(2024, 5, 17, 13, 1)},
        {"minute in the lunch break", PeriodTime(2024, 5, 17, 12, 0), CYCLE_MIN1, 1, false, PeriodTime(2024, 5, 17, 13, 1)},
        {"unaligned minute into the break", PeriodTime(2024, 5, 17, 11, 29, 30), CYCLE_MIN1, 1, false,
         PeriodTime(2024, 5, 17, 13, 1)},
        {"minute at Friday's close", PeriodTime(2024, 5, 17, 15, 0), CYCLE_MIN1, 1, false, PeriodTime(2024, 5, 20, 9, 31)},
        {"calendar minute at Friday's close", PeriodTime(2024, 5, 17, 15, 0), CYCLE_MIN1, 1, true, PeriodTime(2024, 5, 18, 9, 31)},
        {"minute before the open", PeriodTime(2024, 5, 17, 9, 0), CYCLE_MIN1, 1, false, PeriodTime(2024, 5, 17, 9, 31)},
        {"one minute past the close", PeriodTime(2024, 5, 17, 14, 59, 1), CYCLE_MIN1, 1, false, PeriodTime(2024, 5, 20, 9, 31)},
        {"five-minute bars over the break", PeriodTime(2024, 5, 17, 11, 25), CYCLE_MIN5, 3, false, PeriodTime(2024, 5, 17, 13, 10)},
        {"a whole day of minutes", PeriodTime(2024, 5, 16, 15, 0), CYCLE_MIN1, 240, false, PeriodTime(2024, 5, 17, 15, 0)},
        {"a day of minutes and one", PeriodTime(2024, 5, 16, 15, 0), CYCLE_MIN1, 241, false, PeriodTime(2024, 5, 20, 9, 31)},
        {"hour bars into Monday", PeriodTime(2024, 5, 17, 14, 0), CYCLE_MIN60, 2, false, PeriodTime(2024, 5, 20, 10, 30)},
        {"earlier day's bar", PeriodTime(2024, 5, 15, 10, 0), CYCLE_MIN15, 1, false, PeriodTime(2024, 5, 15, 10, 15)},
        {"earlier day's close", PeriodTime(2024, 5, 15, 15, 0), CYCLE_MIN30, 1, false, PeriodTime(2024, 5, 16, 10, 0)},
        {"zero steps", PeriodTime(2024, 5, 17, 10, 7), CYCLE_MIN5, 0, false, PeriodTime(2024, 5, 17, 10, 7)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddPeriodsToTime(c.from, c.cycle, &kFridayMarket, c.count, c.calendar), c.expected) << c.what;
}

TEST(AddPeriodsToTime, OverflowNeverGoesNegative)
{
    // Close to 2147483647, the largest signed 32-bit value, so that each step below would pass it.
    const int64_t late = 2147000000;
    // The result stops at 2147483647 - 86400, one day below the 32-bit maximum. No sessions are
    // needed for cycles of a day or longer, so the market may be null here.
    EXPECT_EQ(AddPeriodsToTime(late, CYCLE_YEAR, nullptr, 10, false), 2147397247);
    EXPECT_EQ(AddPeriodsToTime(late, CYCLE_DAY, nullptr, 60000, true), 2147397247);
    // The whole weeks of day stepping clamp on their own.
    EXPECT_EQ(AddPeriodsToTime(late, CYCLE_DAY, nullptr, 10, false), 2146878847);
}

TEST(AddPeriodsToTime, EarlyTimeMeansNow)
{
    int64_t before = CurrentTimeSeconds();
    // A starting time this close to 1970 is replaced by the current time. Counting calendar days
    // keeps the expected step at 86400 seconds even when the test runs on a Friday.
    int64_t t = AddPeriodsToTime(100, CYCLE_DAY, nullptr, 1, true);
    EXPECT_GE(t, before + 86400);
    EXPECT_LE(t, CurrentTimeSeconds() + 86400);
}

TEST(AddPeriodsToTime, MarketWithoutSessionsStepsPlainly)
{
    STradingSessionTimes none;
    // With no sessions there is no close to jump over, but the weekend still counts: the step
    // reaches Saturday 00:00 and moves on to Monday 00:00.
    EXPECT_EQ(AddPeriodsToTime(PeriodTime(2024, 5, 17, 23, 59), CYCLE_MIN1, none, 1, false), PeriodTime(2024, 5, 20, 0, 0));
}

// Two times and the expected order of their bars: -1 when a is in the earlier bar, 0 when both
// share one, 1 when a is in the later bar.
struct CompareCase {
    const char* what;
    int64_t a;
    int64_t b;
    DataCycle cycle;
    bool calendar;
    int expected;
};

TEST(CompareTimeByPeriod, SameBarRules)
{
    // Fifteen-minute bars are compared by five-minute slots, so 10:04 and 10:06 differ. A slot
    // includes its end, which puts 10:05 together with 10:01. A China day starts at 16:00 UTC, so
    // 00:30 and 23:30 share a China day but not a UTC day. A first time of 86400 gives -1 even
    // against the smaller 10, because times that early are not compared in the usual way.
    const CompareCase cases[] = {
        {"15-minute by 5-minute slot", PeriodTime(2024, 5, 17, 10, 1), PeriodTime(2024, 5, 17, 10, 4), CYCLE_MIN15, false, 0},
        {"15-minute across a slot", PeriodTime(2024, 5, 17, 10, 4), PeriodTime(2024, 5, 17, 10, 6), CYCLE_MIN15, false, -1},
        {"5-minute slot end belongs to it", PeriodTime(2024, 5, 17, 10, 5), PeriodTime(2024, 5, 17, 10, 1), CYCLE_MIN5, false, 0},
        {"minute", PeriodTime(2024, 5, 17, 10, 1, 59), PeriodTime(2024, 5, 17, 10, 1, 0), CYCLE_MIN1, false, 0},
        {"minute later", PeriodTime(2024, 5, 17, 10, 2), PeriodTime(2024, 5, 17, 10, 1), CYCLE_MIN1, false, 1},
        {"tick keeps exact order", PeriodTime(2024, 5, 17, 10, 1), PeriodTime(2024, 5, 17, 10, 1, 1), CYCLE_TICK, false, -1},
        {"tick equal", PeriodTime(2024, 5, 17, 10, 1), PeriodTime(2024, 5, 17, 10, 1), CYCLE_TICK, false, 0},
        {"China day", PeriodTime(2024, 5, 17, 0, 30), PeriodTime(2024, 5, 17, 23, 30), CYCLE_DAY, false, 0},
        {"China day boundary", PeriodTime(2024, 5, 17, 23, 59, 59), PeriodTime(2024, 5, 18, 0, 0), CYCLE_DAY, false, -1},
        {"calendar day counts UTC days", PeriodTime(2024, 5, 17, 0, 30), PeriodTime(2024, 5, 17, 23, 30), CYCLE_DAY, true, -1},
        {"week Monday and Friday", PeriodTime(2024, 5, 13, 10), PeriodTime(2024, 5, 17, 15), CYCLE_WEEK, false, 0},
        {"week Friday and Monday", PeriodTime(2024, 5, 17, 15), PeriodTime(2024, 5, 20, 10), CYCLE_WEEK, false, -1},
        {"month", PeriodTime(2024, 2, 1, 10), PeriodTime(2024, 2, 29, 15), CYCLE_MONTH, false, 0},
        {"month boundary in China time", PeriodTime(2024, 1, 31, 23, 59), PeriodTime(2024, 2, 1, 0, 0), CYCLE_MONTH, false, -1},
        {"year boundary in China time", PeriodTime(2024, 1, 1, 1), PeriodTime(2023, 12, 31, 23), CYCLE_YEAR, false, 1},
        {"year", PeriodTime(2024, 1, 1, 1), PeriodTime(2024, 12, 31, 23), CYCLE_YEAR, false, 0},
        {"quarter never shares", PeriodTime(2024, 1, 2), PeriodTime(2024, 1, 3), CYCLE_QUARTER, false, -1},
        {"multi-day never shares", PeriodTime(2024, 1, 3), PeriodTime(2024, 1, 2), CYCLE_MULTI_DAY, false, 1},
        {"early a", 86400, 10, CYCLE_DAY, false, -1},
        {"early b", 200000, 86400, CYCLE_DAY, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareTimeByPeriod(c.a, c.b, c.cycle, c.calendar), c.expected) << c.what;
}

// Day, week, month and year sameness against the independent date table.
TEST(CompareTimeByPeriod, AgreesWithAnIndependentCalendar)
{
    struct Row {
        int full;
        int64_t dayNumber;
        int64_t midnight;
        int weekday;
    };
    std::vector<Row> rows;
    std::ifstream in(std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/china_dates.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        Row r{};
        // These columns are not checked here but must still be read, or the later ones would land
        // in the wrong fields.
        int shortDate, dayIndex, dayOfYear;
        f >> r.full >> shortDate >> r.dayNumber >> dayIndex >> r.midnight >> r.weekday >> dayOfYear;
        if (r.dayNumber > 7) // the rules treat the first day of 1970 specially
            rows.push_back(r);
    }
    // Guards against a table that did not open, which would let the loop pass without comparing
    // anything.
    ASSERT_GT(rows.size(), 300u);
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        // Each row meets its neighbour, where bar boundaries are likely to lie, and a second row
        // picked from elsewhere in the table, where the order can be either way.
        for (size_t j : {i + 1, (i * 7 + 3) % rows.size()}) {
            const Row& a = rows[i];
            const Row& b = rows[j];
            // A row can be paired with its own date, for which order below would have no meaning.
            if (a.full == b.full)
                continue;
            // The order of the midnights also holds for ta and tb: if a is at least one day later,
            // ta is still 86400 + 600 - 86000 = 1000 seconds after tb.
            int order = a.midnight < b.midnight ? -1 : 1;
            int64_t ta = a.midnight + 600;    // 00:10 China time
            // One time just after midnight and one just before the next put the two at opposite
            // ends of their days, so a rule working in UTC dates would give wrong answers near a
            // boundary.
            int64_t tb = b.midnight + 86000;  // 23:53 China time
            SCOPED_TRACE(std::to_string(a.full) + " " + std::to_string(b.full));
            // Dropping the last two digits leaves year and month: 20240517 becomes 202405.
            EXPECT_EQ(CompareTimeByPeriod(ta, tb, CYCLE_MONTH, false), a.full / 100 == b.full / 100 ? 0 : order);
            EXPECT_EQ(CompareTimeByPeriod(ta, tb, CYCLE_YEAR, false), a.full / 10000 == b.full / 10000 ? 0 : order);
            EXPECT_EQ(CompareTimeByPeriod(ta, tb, CYCLE_DAY, false), order);
            // At noon China time (04:00 UTC) the week rule gives Sunday-based weeks.
            bool sameWeek = a.dayNumber - a.weekday == b.dayNumber - b.weekday;
            // Day number less weekday is the day number of that week's Sunday. Friday 2024-05-17
            // is 19860 - 5 and Monday the 13th is 19856 - 1, both 19855, so they share a week.
            EXPECT_EQ(CompareTimeByPeriod(a.midnight + 43200, b.midnight + 43200, CYCLE_WEEK, false),
                      sameWeek ? 0 : order);
        }
        // The first and last second of a China day must share its bar, although the UTC date
        // changes between them.
        EXPECT_EQ(CompareTimeByPeriod(rows[i].midnight, rows[i].midnight + 86399, CYCLE_DAY, false), 0);
    }
}

} // namespace
