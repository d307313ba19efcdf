/*
 * Converts between times in seconds and China calendar dates, going through a day number so that
 * the time of day drops out.
 */
#include "screening/ui/ScreeningDates.h"

#include "platform/core/ChinaTime.h"

#include <cstdio>

QDate QDateOfChinaTime(int64_t time)
{
    int y = 1970, m = 1, d = 1;
    CivilFromDays(ChinaDayNumber(time), y, m, d);
    return QDate(y, m, d);
}

int64_t ChinaTimeOfDate(const QDate& date)
{
    return FromChinaTime(date.year(), date.month(), date.day());
}

std::string FormatShortChinaDate(int64_t time)
{
    int y = 1970, m = 1, d = 1;
    CivilFromDays(ChinaDayNumber(time), y, m, d);
    char text[16];
    // 5 March 2024 gives "24/03/05".
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", y % 100, m, d);
    return text;
}
