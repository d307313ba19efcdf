#pragma once
// Date pickers of the screening windows and the program's China-time days.

#include <QDate>

#include <cstdint>

// The China day of a time value as a calendar date.
QDate QDateOfChinaTime(int64_t time);
// 00:00:00 China time of the date.
int64_t ChinaTimeOfDate(const QDate& date);
// "yy/mm/dd" of the time's China day.
#include <string>
std::string FormatShortChinaDate(int64_t time);
