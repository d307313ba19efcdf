/*
 * Measures how prices moved after each stored alert, sums that up per condition and over all
 * alerts, and prints the outcome as text. AnalyseAlertYield walks the results once: each usable
 * one adds its gains to the running sums of its condition and gets its own N-day values rewritten
 * on the way. Only after that walk are the sums divided into averages, so the total weighs every
 * result alike. AlertYieldReportText works on the finished report alone, and the result filter is
 * independent of both.
 */
#include "alerts/AlertYield.h"

#include "alerts/AlertCondition.h"
#include "alerts/AlertResult.h"
#include "alerts/AlertSys.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "securities/FieldIds.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <map>

namespace {

constexpr size_t kNameColumns = 12;

float GainPercent(float price, float alertPrice)
{
    return (price - alertPrice) / alertPrice * 100.0f;
}

// The price the current gain is measured to: the last trade, else (no trade
// yet today) the last close; 0 when the security has neither.
float CurrentPrice(CSecurities& security)
{
    // Comparing with FLT_MIN, the smallest normal positive float, sends zero, negative and NaN
    // values on to the close.
    const float last = security.GetRealFieldValue(kLastPriceField);
    if (last >= FLT_MIN)
        return last;
    const float close = security.GetRealFieldAt(REAL_PREVCLOSE);
    return close >= FLT_MIN ? close : 0.0f;
}

// Sums and counts are kept apart until the end because averages can't be added. One result at +10
// % and three at +2 % give 16 / 4 = 4 %, while the mean of the two averages would be 6 %.
struct SSums {
    int results = 0;
    double current = 0;
    int currentCount = 0; // the results whose security has a price
    uint32_t validBits = 0;
    std::array<double, kAlertYieldSpans> sum{};
    std::array<int, kAlertYieldSpans> count{};

    void Add(const SSums& o)
    {
        results += o.results;
        current += o.current;
        currentCount += o.currentCount;
        validBits |= o.validBits;
        for (int j = 0; j < kAlertYieldSpans; ++j) {
            sum[j] += o.sum[j];
            count[j] += o.count[j];
        }
    }
    // A gain without any values comes out as 0; for the spans, validBits tells such a 0 from a
    // real average of 0.
    SAlertYieldLine Averages(const CAlertCondition* condition, std::string name) const
    {
        SAlertYieldLine line;
        line.condition = condition;
        line.name = std::move(name);
        line.results = results;
        line.currentGain = currentCount > 0 ? float(current / currentCount) : 0.0f;
        line.validBits = validBits;
        for (int j = 0; j < kAlertYieldSpans; ++j) {
            line.count[j] = count[j];
            line.gain[j] = count[j] > 0 ? float(sum[j] / count[j]) : 0.0f;
        }
        return line;
    }
};

// Right-aligned in the columns the text takes in GBK (a Chinese character is two).
std::string RightAligned(const std::string& text, size_t columns)
{
    // The width is compared before the subtraction because size_t would wrap around. A name that
    // is too wide is put out whole and pushes its line to the right.
    const size_t width = GbkLength(text);
    return width >= columns ? text : std::string(columns - width, ' ') + text;
}

void PutLine(std::string& out, const SAlertYieldLine& line)
{
    out += RightAligned(line.name, kNameColumns);
    out += Format("%8d%9.2f%%", line.results, line.currentGain);
    // Spans without a value are left out, not padded. The analysis fills the spans from the
    // shortest up, so only the end of a line can be missing and the columns before it keep their
    // places.
    for (int j = 0; j < kAlertYieldSpans; ++j)
        if (line.validBits & (1u << j))
            out += Format("%9.2f%%", line.gain[j]);
    out += "\r\n";
}

} // namespace

int AlertDayBarIndex(const std::vector<uint32_t>& dayBarTimes, uint32_t alertTime)
{
    // With bars on days 100, 101 and 104, an alert on day 102 finds index 2 as the first later bar
    // and returns 1. Day 99 returns -1, as does an empty list.
    const int64_t day = ChinaDayNumber(alertTime);
    // The bars are oldest first: the first bar of a later day ends the search.
    auto later = std::upper_bound(dayBarTimes.begin(), dayBarTimes.end(), day,
                                  [](int64_t d, uint32_t t) { return d < ChinaDayNumber(t); });
    return static_cast<int>(later - dayBarTimes.begin()) - 1;
}

SAlertYieldReport AnalyseAlertYield(CAlertSys& alerts, const AlertDayBarLoader& loadDayBars)
{
    std::map<const CAlertCondition*, SSums> sums;
    std::vector<uint32_t> times;
    std::vector<float> closes;
    CAlertResultGroup& results = alerts.Results();
    for (int r = 0; r < results.GetCount(); ++r) {
        CAlertResultItem& result = *results.GetResult(r);
        const CAlertCondition* condition = result.m_pCondition;
        // Written as a negated comparison so that a NaN price is skipped too. Skipped results keep
        // the N-day values they had.
        if (!condition || condition->m_wKind == ALERT_KIND_LIGHTNING || !result.m_pSecurity ||
            !(result.m_fPrice > 0))
            continue;
        SSums& s = sums[condition];
        ++s.results;
        // An untraded security is no loss of 100 %: measured to its last
        // close, or left out of the current average when it has none.
        if (const float price = CurrentPrice(*result.m_pSecurity); price > 0) {
            s.current += GainPercent(price, result.m_fPrice);
            ++s.currentCount;
        }
        // Cleared before the bars are loaded, so a result whose bars can't be had shows no values
        // from an earlier run.
        result.m_dwNDayBits = 0;
        result.m_fNDayValues.fill(0);
        times.clear();
        closes.clear();
        if (!loadDayBars || !loadDayBars(*result.m_pSecurity, &times, &closes) || times.size() != closes.size())
            continue;
        const int i0 = AlertDayBarIndex(times, result.m_tTime);
        if (i0 < 0)
            continue;
        for (int j = 0; j < kAlertYieldSpans; ++j) {
            // Counts bars, not calendar days. With the alert in bar 7, the 5-day close is bar 12
            // and needs at least 13 bars; the spans grow, so the first one out of range ends the
            // loop.
            const size_t i = size_t(i0) + size_t(kAlertYieldDays[j]);
            if (i >= closes.size())
                break;
            const float value = GainPercent(closes[i], result.m_fPrice);
            result.m_fNDayValues[j] = value;
            result.m_dwNDayBits |= 1u << j;
            s.validBits |= 1u << j;
            s.sum[j] += value;
            ++s.count[j];
        }
    }
    SAlertYieldReport report;
    SSums all;
    for (int c = 0; c < alerts.GetCount(); ++c) {
        const CAlertCondition* condition = alerts.GetCondition(c);
        // Looking up a condition without results creates zeroed sums, so it still gets its line in
        // the report.
        const SSums& s = sums[condition];
        all.Add(s);
        report.lines.push_back(s.Averages(condition, condition->m_strName));
    }
    // Results of lightning alerts were skipped; results of conditions no
    // longer listed (only possible in memory) still count in the total.
    for (const auto& [condition, s] : sums)
        if (!alerts.ContainsCondition(condition))
            all.Add(s);
    report.total = all.Averages(nullptr, "全部预警");
    alerts.SetModified();
    return report;
}

std::string AlertYieldReportText(const SAlertYieldReport& report)
{
    std::string out = "\t\t预警收益分析报告\r\n\r\n";
    out += "\t本报告分析预警发出后若干日后按照当日收盘价卖出股票，所能得到的平均收益\r\n\r\n";
    out += Format("预警次数：%d\r\n", report.total.results);
    out += Format("预警条件个数: %d\r\n\r\n", static_cast<int>(report.lines.size()));
    out += "    预警条件 预警次数  现价平均   5日平均  10日平均  20日平均\r\n\r\n";
    PutLine(out, report.total);
    for (const SAlertYieldLine& line : report.lines)
        PutLine(out, line);
    return out;
}

bool AlertResultPassesFilter(const CAlertResultItem& result, const SAlertResultFilter& filter)
{
    if (!result.m_pCondition || !result.m_pSecurity)
        return false;
    // Only day numbers are compared, so the time of day in the filter has no effect. Both days
    // default to 0, which passes nothing but alerts of that one day, so a caller has to set them.
    const int64_t day = ChinaDayNumber(result.m_tTime);
    if (day < ChinaDayNumber(filter.startDay) || day > ChinaDayNumber(filter.endDay))
        return false;
    if (filter.condition && result.m_pCondition != filter.condition)
        return false;
    return !filter.security || result.m_pSecurity == filter.security;
}
