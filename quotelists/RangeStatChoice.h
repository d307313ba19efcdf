#pragma once
// What the range-statistics dialog chooses for a quote list: the period (a
// date range, or the last N trading days) and the measure the list is then
// ordered by, and how a list takes the choice.

#include <cstdint>

class CSecReportListInfoBase;

constexpr int kRangeMeasureCount = 9;

struct SRangeStatChoice {
    int tradingDays = 5;
    int mode = 0;    // 0 the date range, 1 the last N trading days
    int measure = 2; // 0 "阶段换手率" .. 8 "阶段平均价", in the dialog's order
    int64_t start = 0;
    int64_t end = 0;
};

// The dialog's initial values: the date range of the 60 days before now, amplitude.
SRangeStatChoice DefaultRangeStatChoice(int64_t now);

// The quote field of a measure: 54 turnover, 42 change %, 43 amplitude, 17
// volume, 18 amount, 14 high, 15 low; 0 for the measures the range fields
// do not have (share of rising days, average price) or an index out of range.
uint32_t RangeMeasureField(int measure);

// The list's range becomes the chosen period (the last N trading days end
// now); when the measure has a field among the list's columns, the list is
// sorted by it, descending. False (nothing changed) for an empty period, a
// start after the end or N below 1.
bool ApplyRangeStatChoice(const SRangeStatChoice& choice, int64_t now, CSecReportListInfoBase& list);
