/*
 * Turns a range-statistics choice into a quote list's period and sort column, settling the period
 * first so that a refused choice leaves the list untouched.
 */
#include "quotelists/RangeStatChoice.h"

#include "quotelists/ReportPeriods.h"
#include "quotelists/SecReportListInfoBase.h"

#include <utility>

namespace {

constexpr int64_t kDefaultChoiceSpan = 5184000; // 60 days

} // namespace

SRangeStatChoice DefaultRangeStatChoice(int64_t now)
{
    SRangeStatChoice c;
    c.end = now;
    c.start = now - kDefaultChoiceSpan;
    return c;
}

uint32_t RangeMeasureField(int measure)
{
    // Indexed by measure, so the entries must keep the dialog's order; measure 2 gives 43, and 0
    // means no field to sort by.
    static const uint32_t kFields[kRangeMeasureCount] = {54, 42, 43, 17, 18, 0, 14, 15, 0};
    return measure >= 0 && measure < kRangeMeasureCount ? kFields[measure] : 0;
}

bool ApplyRangeStatChoice(const SRangeStatChoice& choice, int64_t now, CSecReportListInfoBase& list)
{
    SReportPeriod period{choice.start, choice.end};
    if (choice.mode == 1) {
        if (choice.tradingDays < 1)
            return false;
        period = LastTradingDays(choice.tradingDays, now);
    } else if (period.start <= 0 || period.end <= 0) {
        return false;
    }
    // The pickers take a start after the end; the period is the same days.
    if (period.start > period.end)
        std::swap(period.start, period.end);
    list.rangeStart = uint32_t(period.start);
    // The end day counts whole.
    list.rangeEnd = uint32_t(choice.mode == 1 ? period.end : period.end + 86399);
    // A 0 field, or one no column shows, leaves the list's sort as it was.
    if (const uint32_t field = RangeMeasureField(choice.measure))
        for (size_t c = 0; c < list.columns.size(); ++c)
            if (list.columns[c].fieldId == field) {
                // Sort columns count from 1: a match at index 2 stores 3.
                list.sortColumn = int32_t(c + 1);
                list.sortOrder = kSortDescending;
                break;
            }
    return true;
}
