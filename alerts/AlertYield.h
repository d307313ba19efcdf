#pragma once
// How the securities did after their alerts ("预警分析"): per condition and
// over all alerts, the average gain from the alert price to the current
// price and to the close 5, 10 and 20 trading days after the alert day. The
// N-day gains are kept in the results (alert.dat stores them); lightning
// alerts and results without a condition or security are left out.
//
// Every gain is measured from the alert price, the price one would have
// bought at: (close - alert price) / alert price x 100. A result with no
// positive alert price (a damaged or foreign file) has nothing to measure
// from and is left out too. The current gain of a security without a trade
// today is measured to its last close; one with neither a trade nor a close
// is left out of the current average (its N-day gains still count).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAlertCondition;
class CAlertResultItem;
class CAlertSys;
class CSecurities;

constexpr int kAlertYieldSpans = 3;
constexpr std::array<int, kAlertYieldSpans> kAlertYieldDays = {5, 10, 20};

// The day bars of a security, oldest first; false when there are none.
using AlertDayBarLoader =
    std::function<bool(CSecurities& security, std::vector<uint32_t>* times, std::vector<float>* closes)>;

// One line of the analysis: a condition's, or the total over all alerts.
struct SAlertYieldLine {
    const CAlertCondition* condition = nullptr; // null for the total
    std::string name;
    int results = 0;
    float currentGain = 0;                      // average, percent
    uint32_t validBits = 0;                     // bit j: some result has the span-j value
    std::array<float, kAlertYieldSpans> gain{}; // averages, percent
    std::array<int, kAlertYieldSpans> count{};
};

struct SAlertYieldReport {
    SAlertYieldLine total;              // named "全部预警"
    std::vector<SAlertYieldLine> lines; // every condition, in list order
};

// The index of the day bar the alert fell in (the last bar on or before
// its China calendar day); -1 when every bar is later.
int AlertDayBarIndex(const std::vector<uint32_t>& dayBarTimes, uint32_t alertTime);

// Runs the analysis over every result of the system: each analysed result's
// N-day bits and values are set anew and the system is marked modified.
SAlertYieldReport AnalyseAlertYield(CAlertSys& alerts, const AlertDayBarLoader& loadDayBars);

// The report text ("预警收益分析报告"), lines ending in CR LF; the names are
// right-aligned in 12 columns as a monospaced font shows GBK text.
std::string AlertYieldReportText(const SAlertYieldReport& report);

// The list's filters: alert times from the start day's 00:00:00 to the end
// day's 23:59:59 (China time, both included); a null condition or security
// takes any.
struct SAlertResultFilter {
    uint32_t startDay = 0; // any time of the first day
    uint32_t endDay = 0;   // any time of the last day
    const CAlertCondition* condition = nullptr;
    const CSecurities* security = nullptr;
};
// Listed only with both a condition and a security, as the analysis needs them.
bool AlertResultPassesFilter(const CAlertResultItem& result, const SAlertResultFilter& filter);
