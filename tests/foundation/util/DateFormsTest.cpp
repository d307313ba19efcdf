/*
 * Checks the conversions between date forms: full numbers like 20240517, short ones like 1240517
 * that count years from 1900, day counts, text, and seconds at China midnight. LoadDateTable
 * supplies rows worked out elsewhere, and two tests walk them so that the expected values do not
 * come from the code under test. The other tests pin the edges by hand: the least date, days past
 * the end of a month, the upper time limit, and the hours when the UTC and China dates differ.
 */
#include "foundation/util/DateForms.h"

#include "platform/core/ChinaTime.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One table line. For 2024-05-17, full is 20240517, shortDate is 1240517 and midnight is
// 1715875200, which is 16:00 UTC on the 16th.
struct DateRow {
    int full;
    int shortDate;
    int64_t dayNumber;
    int dayIndex;
    int64_t midnight;
    int weekday;
    int dayOfYear;
};

// Dates computed outside the program (python3 datetime with a fixed +8 zone).
std::vector<DateRow> LoadDateTable()
{
    std::vector<DateRow> rows;
    std::ifstream in(std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/china_dates.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        // Zeroed first, so columns missing from a short line stay 0.
        DateRow r{};
        f >> r.full >> r.shortDate >> r.dayNumber >> r.dayIndex >> r.midnight >> r.weekday >> r.dayOfYear;
        rows.push_back(r);
    }
    return rows;
}

int64_t T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return FromChinaTime(y, mo, d, h, mi, s); }

TEST(DateForms, AgreeWithAnIndependentCalendar)
{
    const auto rows = LoadDateTable();
    // A table that cannot be opened gives no rows, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(rows.size(), 400u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.full);
        EXPECT_EQ(DateToDayNumber(r.shortDate), r.dayNumber);
        EXPECT_EQ(DateToDayIndex(r.shortDate), r.dayIndex);
        // Day numbers below 1 come back as 700102, so the round trip holds only from 1970-01-02
        // on.
        EXPECT_EQ(DayIndexToDate(r.dayIndex), r.dayNumber >= 1 ? r.shortDate : 700102);
        EXPECT_EQ(DayNumberToDate(r.dayNumber), r.dayNumber >= 1 ? r.shortDate : 700102);
        EXPECT_EQ(FormatDateNumber(r.shortDate), std::to_string(r.full));
        EXPECT_EQ(DateNumberToTimeValue(r.full), r.midnight);
        EXPECT_EQ(DateNumberToTime(r.full, true), r.midnight);
        EXPECT_EQ(DateNumberToTime(r.shortDate, false), r.midnight);
        // Any moment of the China day has that day number.
        EXPECT_EQ(TimeToDayNumber(r.midnight, 8), r.dayNumber);
        EXPECT_EQ(TimeToDayNumber(r.midnight + 86399, 8), r.dayNumber);
        EXPECT_EQ(ChinaDayNumber(r.midnight + 43200), r.dayNumber);
    }
}

TEST(DateForms, DayIndexOriginAndLeastDay)
{
    EXPECT_EQ(DayIndexToDate(0), 901219);
    EXPECT_EQ(DateToDayIndex(901219), 0);
    EXPECT_EQ(DayNumberToDate(0), 700102);
    EXPECT_EQ(DayNumberToDate(-500), 700102);
    EXPECT_EQ(DateToDayNumber(691231), 0); // before 1970: the runtime's failure
    EXPECT_EQ(DateNumberToTimeValue(0), 0);
    EXPECT_EQ(DateNumberToTimeValue(-20240101), 0);
}

TEST(DateForms, MonthsAndDaysRollOver)
{
    // January 32 is February 1, and month 13 is January of the next year.
    EXPECT_EQ(DateNumberToTimeValue(20240132), T(2024, 2, 1));
    EXPECT_EQ(DateNumberToTimeValue(20241301), T(2025, 1, 1));
    EXPECT_EQ(DateNumberToTimeValue(20240230), T(2024, 3, 1));
    EXPECT_EQ(FormatDateNumber(1240132), "20240201");
}

TEST(DateForms, YearBefore1970GivesTheCurrentTime)
{
    // The result depends on the clock, so it is held between two readings taken around the call.
    int64_t before = CurrentTimeSeconds();
    int64_t t = DateNumberToTime(19691231, true);
    EXPECT_GE(t, before);
    EXPECT_LE(t, CurrentTimeSeconds());
}

TEST(ParseDateString, SeparatedAndNumericForms)
{
    struct Case {
        const char* text;
        bool strict;
        int64_t expected;
    };
    const int64_t may17 = T(2024, 5, 17);
    // Strict admits separated dates only: "20240517" parses when strict is false and gives -1 when
    // it is true.
    const Case cases[] = {
        {"2024-05-17", true, may17},
        {"2024/5/17", true, may17},
        {"2024-05-17-extra", true, may17},   // fields after the third are ignored
        {"24-5-17", true, may17},            // two-digit years 00-69 are 2000-2069
        {"99-1-2", true, T(1999, 1, 2)},
        {"05/3/4", true, T(2005, 3, 4)},
        {"5-3-4", true, -1},                 // a separator at position 1 counts as none
        {"5/3/4", false, -1},
        {"112-05-17", true, T(2012, 5, 17)}, // years 100-199 count from 1900
        {"2031-01-01", true, T(2031, 1, 1)},
        {"2037-12-31", true, T(2037, 12, 31)},
        {"2038-01-01", true, kUpperTimeLimit},
        {"2038-01-02", true, -1},            // past the upper time limit
        {"69-01-01", true, -1},              // 2069
        {"1969-12-31", true, -1},
        {"2024-02-30", true, T(2024, 3, 1)},
        {"2024-05", true, -1},
        {"", false, -1},
        {"20240517", false, may17},
        {"20240517", true, -1},
        {"1240517", false, may17},
        {"2024O517", false, -1},
        {"abc", false, -1},
        {"99999999999", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateString(c.text, c.strict), c.expected) << '"' << c.text << "\" strict " << c.strict;
}

TEST(ParseDateString, AgreesWithTheTableUpToTheTimeLimit)
{
    for (const auto& r : LoadDateTable()) {
        std::string text = std::to_string(r.full / 10000) + "-" + std::to_string(r.full / 100 % 100) + "-" +
                           std::to_string(r.full % 100);
        // The limit itself still parses, and the first midnight after it gives -1.
        int64_t expected = r.midnight <= kUpperTimeLimit ? r.midnight : -1;
        EXPECT_EQ(ParseDateString(text, true), expected) << text;
    }
}

TEST(GetDayStart, MidnightOfTheUtcDate)
{
    // 10:30 in China is 02:30 UTC on the same date. The date is taken in UTC, but the result is
    // that date's midnight in China time.
    EXPECT_EQ(GetDayStart(T(2024, 5, 17, 10, 30)), T(2024, 5, 17));
    EXPECT_EQ(GetDayStart(T(2024, 5, 17, 23, 59, 59)), T(2024, 5, 17));
    // Before 08:00 China time the UTC date is still the day before.
    EXPECT_EQ(GetDayStart(T(2024, 5, 17, 7, 59, 59)), T(2024, 5, 16));
    EXPECT_EQ(GetDayStart(T(2024, 5, 17, 8, 0)), T(2024, 5, 17));
}

} // namespace
