#pragma once
// The per-point pieces of a locate analysis: which day bar a located bar
// stands for, the row of a point's values at the offsets -N..+N, and the
// condition counts at those offsets. Columns c run 0..2N (offset c - N);
// columns outside the history hold the no-value marker.

#include <cstdint>

class CDataObjArr;
class SDataList;

// The index in days of the day bar that marked bar j of bars (of period)
// stands for, or -1 when bar j is not a located point: the bar itself for
// days; for shorter periods only a day's last bar counts (the next bar lies
// on another day) and maps to the last day bar at or before its time; for
// longer periods the last day bar at or before its time. j + 1 must be a bar.
int LocatedDayIndex(const SDataList& bars, int j, const SDataList& days, uint16_t period);

// The close changes in percent against day d's close: row[c] =
// (C(d - N + c) - C(d)) / C(d) x 100. False (row untouched) when no column
// lies in the history or day d's close is not above 0.
bool LocatePriceRow(const SDataList& days, int d, int n, float* row);

// The line's values at bars i - N + c, from its bar from on (values that
// are not numbers give the marker). False when no column holds a value.
bool LocateIndicatorRow(const CDataObjArr& line, int from, int i, int days, float* row);

// Adds the point at bar i of count bars: totals per offset that has a bar,
// hits where flags holds there.
void CountLocateCondition(const int* flags, int count, int i, int days, uint32_t* totals, uint32_t* hits);
