#pragma once
// What the period statistics window shows of a stretch of a chart's bars:
// the stretch between two picked times (in either order), the caption, and
// the value texts of the statistics record.

#include "screening/BarSeriesCalc.h"

#include <cstdint>
#include <string>

class CSecurities;
class SDataList;

// The bars from the first at or after the earlier time to the last at or
// before the later one; false when the stretch holds no bar.
bool FindTimeRangeStretch(const SDataList& bars, uint32_t a, uint32_t b, int& first, int& last);

// "%s 时段统计", or "%s 时段统计(除权后)" for a day-or-longer chart with price
// adjustment on.
std::string TimeRangeStatCaption(const std::string& securityName, bool intraday, uint32_t adjustFlags);

struct STimeRangeStatTexts {
    std::string open, high, low, close, volume, amount, changePercent, amplitude, change, average, weighted,
        turnover, count;
};

// The texts of the record with prices of the given decimals; turnover is
// the stretch's volume against the float capital in lots, 0 without one.
STimeRangeStatTexts FormatTimeRangeStat(const SRangeStatInfo& info, int decimals, float floatLots);

// The price decimals of the security (2 without its kind).
int SecurityPriceDecimals(const CSecurities* security);
