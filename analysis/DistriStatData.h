#pragma once
// The cross-sectional distribution of one indicator line: the line's series
// for every security of a block (computed once, by the extended-data
// calculator on its workers), then for any date the value of each security
// on that date, the six statistics and a histogram of up to 1000 buckets.
// A date step only searches the kept series again.
//
// Threads: a CDistriStatData is used by one thread at a time. The window
// runs CalculateSeries on a worker over an object of its own (shared with
// nothing else) and takes the series over when the run ends.

#include "marketdata/ExtDefineData.h"
#include "platform/core/WinTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CSecurities;

class CDistriStatData : public CExtDefineData {
public:
    static constexpr int kMaxBuckets = 1000;

    CDistriStatData();

    // The bucket count taken, limited to 1..1000 (the slots there are).
    void SetBucketCount(long long count);
    int BucketCount() const { return m_nBucketCount; }
    // The definition (formula, line, period, parameters, name, range
    // securities) and the bucket count, without series or statistics.
    void CopyDefinition(const CDistriStatData& other);

    // The line's series of every security of m_arrRunSecurities, in order,
    // by the calculator. running (may be null) is polled and stops the run
    // when it reads 0; done (may be null) counts the securities finished.
    // False without securities, formula or calculator, or when stopped:
    // then the series are all empty.
    bool CalculateSeries(IExtDataCalculator& calculator, const std::atomic<int>* running,
                         std::atomic<int>* done);
    // The series as given (one per run security); for tests and callers
    // that computed them elsewhere.
    void SetSeries(std::vector<std::vector<SExtValue>> series) { m_arrSeries = std::move(series); }
    const std::vector<std::vector<SExtValue>>& Series() const { return m_arrSeries; }

    // The values of the date (exactly on it with m_bExactDate, else the last
    // bar at or before it) and their statistics. FALSE only for date 0.
    BOOL CalculateStatistics(uint32_t date);

    int32_t m_nMaxCount = 0;
    BOOL m_bExactDate = TRUE;
    std::vector<float> m_arrValues;
    float m_fWidth = 0;
    float m_fMean = 0, m_fMax = 0, m_fMin = 0, m_fSum = 0, m_fStdDev = 0, m_fMedian = 0;
    std::array<int32_t, kMaxBuckets> m_nBuckets{};
    std::vector<CSecurities*> m_arrValueSecurities;
    CSecurities* m_pMaxSecurity = nullptr;
    CSecurities* m_pMinSecurity = nullptr;

private:
    int m_nBucketCount = 30;
    std::vector<std::vector<SExtValue>> m_arrSeries;
};

// The value of a series on the date: exact, or the last at or before it;
// false when there is none.
bool FindDistriValue(const std::vector<SExtValue>& series, uint32_t date, bool exact, float& value);
// The median of values sorted largest first (0 without values).
float SortedMedian(const std::vector<float>& descending);
// One trading day back (-1) or forward (+1), over the weekend; the old date
// when the result lies after todayEnd.
uint32_t StepDistriDate(uint32_t date, int direction, int64_t todayEnd);
// A value as the list and the chart show it: "%.2f", "%.0f" beyond limit.
std::string DistriValueText(float value, float limit = 10000.0f);
