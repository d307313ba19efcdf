/*
 * Reduces one indicator line over many securities to a set of values on a date, with their
 * statistics and histogram. The series must be in place first, from CalculateSeries or SetSeries;
 * CalculateStatistics can then run for one date after another. Series pair with m_arrRunSecurities
 * by index, and m_arrValues with m_arrValueSecurities, so neither pair may be reordered on one
 * side only.
 */
#include "analysis/DistriStatData.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

CDistriStatData::CDistriStatData() { m_wOwnerKind = 0; }

void CDistriStatData::SetBucketCount(long long count)
{
    // Clamping happens before the narrowing to int, so 5000000000 becomes 1000 and does not wrap.
    m_nBucketCount = int(std::clamp<long long>(count, 1, kMaxBuckets));
}

void CDistriStatData::CopyDefinition(const CDistriStatData& other)
{
    m_strFormulaName = other.m_strFormulaName;
    m_dwFormulaClass = other.m_dwFormulaClass;
    m_wOutputLine = other.m_wOutputLine;
    m_wPeriod = other.m_wPeriod;
    m_dwParamCount = other.m_dwParamCount;
    std::copy(std::begin(other.m_fParams), std::end(other.m_fParams), std::begin(m_fParams));
    m_strName = other.m_strName;
    m_dwAdjusted = other.m_dwAdjusted;
    m_arrRunSecurities = other.m_arrRunSecurities;
    m_nBucketCount = other.m_nBucketCount;
    m_bExactDate = other.m_bExactDate;
}

bool CDistriStatData::CalculateSeries(IExtDataCalculator& calculator, const std::atomic<int>* running,
                                      std::atomic<int>* done)
{
    // Emptying the series up front means that no failing exit leaves old series beside the current
    // securities.
    m_arrSeries.assign(m_arrRunSecurities.size(), {});
    if (m_arrRunSecurities.empty() || !HasFormula())
        return false;
    const int params = calculator.FormulaParamCount(m_strFormulaName, m_dwFormulaClass);
    if (params < 0)
        return false;
    SExtCalcJob job;
    job.formulaName = m_strFormulaName;
    job.formulaClass = m_dwFormulaClass;
    // The cap keeps the copy within kExtParamCount parameters, however many the formula reports.
    job.params.assign(std::begin(m_fParams), std::begin(m_fParams) + std::min(params, kExtParamCount));
    job.period = m_wPeriod;
    job.outputLine = m_wOutputLine;
    job.adjusted = m_dwAdjusted != 0;
    job.wholeSeries = true;
    job.securities = m_arrRunSecurities;
    std::vector<std::vector<SExtValue>> out;
    const bool finished = calculator.Run(job, out, [&](size_t n) {
        if (done)
            done->store(int(n));
        return !running || running->load() != 0;
    });
    // A result of another size would break the pairing by index, so it is dropped whole.
    if (!finished || out.size() != m_arrRunSecurities.size())
        return false;
    m_arrSeries = std::move(out);
    return true;
}

bool FindDistriValue(const std::vector<SExtValue>& series, uint32_t date, bool exact, float& value)
{
    // The last record at or before the date.
    auto after = std::upper_bound(series.begin(), series.end(), date,
                                  [](uint32_t t, const SExtValue& v) { return t < v.time; });
    // The series must ascend by time for this search. With times 10, 20, 30 and date 25, after
    // points at 30 and the record used is 20; a date before 10 finds nothing.
    if (after == series.begin())
        return false;
    const SExtValue& found = *(after - 1);
    if (exact && ChinaDayNumber(found.time) != ChinaDayNumber(date))
        return false;
    // A record without a value ends the search; no earlier record takes its place.
    if (IsExtNoValue(found.value))
        return false;
    value = found.value;
    return true;
}

float SortedMedian(const std::vector<float>& descending)
{
    const size_t n = descending.size();
    if (n == 0)
        return 0;
    if (n % 2)
        return descending[n / 2];
    // For 9, 4, 2, 1 this is (4 + 2) * 0.5 = 3.
    return (descending[n / 2 - 1] + descending[n / 2]) * 0.5f;
}

BOOL CDistriStatData::CalculateStatistics(uint32_t date)
{
    m_arrValues.clear();
    m_arrValueSecurities.clear();
    if (date == 0)
        return FALSE;
    // A day's bars carry its date at any hour: the whole day of the date counts.
    const uint32_t dayEnd = uint32_t((ChinaDayNumber(date) + 1) * 86400 - kChinaUtcOffsetSeconds - 1);
    for (size_t i = 0; i < m_arrRunSecurities.size() && i < m_arrSeries.size(); ++i) {
        float v = 0;
        if (FindDistriValue(m_arrSeries[i], dayEnd, m_bExactDate != FALSE, v)) {
            m_arrValues.push_back(v);
            m_arrValueSecurities.push_back(m_arrRunSecurities[i]);
        }
    }
    // The figures are cleared before the check for no values, so a date without any reports zeros
    // and still returns TRUE.
    m_fMean = m_fMax = m_fMin = m_fSum = m_fStdDev = m_fMedian = 0;
    m_fWidth = 0;
    m_nBuckets.fill(0);
    m_pMaxSecurity = m_pMinSecurity = nullptr;
    m_nMaxCount = 0;
    const size_t n = m_arrValues.size();
    if (n == 0)
        return TRUE;
    m_fMin = m_fMax = m_fSum = m_arrValues[0];
    m_pMinSecurity = m_pMaxSecurity = m_arrValueSecurities[0];
    for (size_t i = 1; i < n; ++i) {
        const float v = m_arrValues[i];
        m_fSum += v;
        // Strict comparisons leave a tied minimum or maximum with the first security in run order.
        if (v < m_fMin) {
            m_fMin = v;
            m_pMinSecurity = m_arrValueSecurities[i];
        }
        if (v > m_fMax) {
            m_fMax = v;
            m_pMaxSecurity = m_arrValueSecurities[i];
        }
    }
    m_fMean = m_fSum / float(n);
    const int buckets = std::clamp(m_nBucketCount, 1, kMaxBuckets);
    m_fWidth = (m_fMax - m_fMin) / float(buckets);
    if (m_fWidth < FLT_MIN) {
        m_fMax += FLT_MIN;
        m_fMin += FLT_MIN;
        m_fWidth = (m_fMax - m_fMin) / float(buckets);
    }
    double squares = 0;
    for (float v : m_arrValues) {
        squares += double(v - m_fMean) * double(v - m_fMean);
        int index = 0;
        if (m_fWidth > 0) {
            const double q = double(v - m_fMin) / double(m_fWidth);
            // The largest value would land one past the end, so it is held in the last bucket.
            // With minimum 0, maximum 10 and 5 buckets the width is 2: 7 gives 3.5 and goes to
            // bucket 3, 10 gives 5 and goes to bucket 4.
            index = q > 0 ? int(std::min<double>(q, buckets - 1)) : 0;
        }
        ++m_nBuckets[size_t(index)];
    }
    // The squares are divided by n, not n - 1, so a single value has deviation 0.
    m_fStdDev = float(std::sqrt(squares / double(n)));
    m_nMaxCount = *std::max_element(m_nBuckets.begin(), m_nBuckets.begin() + buckets);
    // A copy is sorted, because m_arrValues must keep the order of m_arrValueSecurities.
    std::vector<float> sorted = m_arrValues;
    std::sort(sorted.begin(), sorted.end(), std::greater<float>());
    m_fMedian = SortedMedian(sorted);
    return TRUE;
}

uint32_t StepDistriDate(uint32_t date, int direction, int64_t todayEnd)
{
    int64_t t = int64_t(date) + int64_t(direction) * 86400;
    const int weekday = ToChinaTime(t).dayOfWeek;
    // Only weekends are skipped, and the time of day is kept. Back from Monday lands on Sunday and
    // moves 2 more days to Friday; forward from Friday lands on Saturday and moves 2 more to
    // Monday.
    if (direction < 0)
        t -= weekday == 0 ? 2 * 86400 : weekday == 6 ? 86400 : 0;
    else
        t += weekday == 0 ? 86400 : weekday == 6 ? 2 * 86400 : 0;
    // The negative check comes before the cast, which would turn such a time into a far future
    // date.
    if (t > todayEnd || t < 0)
        return date;
    return uint32_t(t);
}

std::string DistriValueText(float value, float limit)
{
    // The magnitude decides, so negative values switch too; exactly 10000 still shows as 10000.00
    // with the default limit.
    return std::fabs(value) > limit ? Format("%.0f", double(value)) : Format("%.2f", double(value));
}
