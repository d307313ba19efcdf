#pragma once
// A date picker and a time picker side by side that work on China dates and
// times whatever the machine's zone, as the chart's locate and replay
// windows use them.

#include <QDate>
#include <QTime>

#include <cstdint>

class QDateEdit;
class QTimeEdit;
class QWidget;

QDate ChinaDateOf(uint32_t time);
QTime ChinaTimeOf(uint32_t time);
// Adds the two pickers (ids on their object names) to the area's row,
// made when the area has none; they are the area's children.
void MakeChinaDateTimePickers(QWidget* area, unsigned dateId, unsigned timeId, QDateEdit** date, QTimeEdit** time);
