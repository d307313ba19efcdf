/*
 * Turns runs of day bars into rows of numbers and scores how alike two such rows are.
 * ComputePatternMeasure fills a caller's buffer for one window, while SMeasureSeries::Build
 * measures a longer range once and adds running sums, so windows inside it need no pass of their
 * own for sum and squares. CCorrelationTemplate takes its fixed side through Assign; Correlate and
 * CorrelateWithSums then only read it. The windows given to them must hold as many values as the
 * template.
 */
#include "screening/PatternMeasures.h"

#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr float kFltMin = FLT_MIN;

const char* const kNames[kBuiltInMeasureCount] = {"价格走势匹配", "成交量匹配", "每日涨跌幅匹配", "K线阴阳匹配",
                                                   "成交量增减匹配"};
const char* const kExplanations[kBuiltInMeasureCount] = {
    "匹配价格走势，选出股价走势类似的模式", "成交量匹配，选出成交量形状类似的模式",
    "每日涨跌幅匹配，选出每日股价涨跌幅类似的模式", "K线阴阳匹配，选出每日阴线阳线类似的模式",
    "成交量增减匹配，选出每日成交量变化类似的模式"};

} // namespace

const char* PatternMeasureName(int measure)
{
    return measure >= 0 && measure < kBuiltInMeasureCount ? kNames[measure] : "";
}

const char* PatternMeasureExplanation(int measure)
{
    return measure >= 0 && measure < kBuiltInMeasureCount ? kExplanations[measure] : "";
}

bool ComputePatternMeasure(int measure, const SDataList* bars, int start, float* out, int count)
{
    // The range test subtracts count from the bar count rather than adding it to start, so a huge
    // start cannot overflow the sum.
    if (count < 1 || !bars || !out || measure < 0 || start < 0 || bars->GetCount() < count ||
        start > bars->GetCount() - count)
        return false;
    if (measure >= kBuiltInMeasureCount)
        return true;
    auto bar = [bars, start](int j) { return static_cast<const SHisData*>(bars->GetAt(start + j)); };
    switch (measure) {
    case PM_MEASURE_CLOSE:
        for (int j = 0; j < count; ++j)
            out[j] = bar(j)->close;
        break;
    case PM_MEASURE_VOLUME:
        for (int j = 0; j < count; ++j)
            out[j] = bar(j)->volume;
        break;
    case PM_MEASURE_CHANGE:
        // The first bar serves only as a base: closes 10, 11, 9.9 put 0.1 and -0.1 into out[0] and
        // out[1], and out[2] stays untouched.
        for (int j = 1; j < count; ++j) {
            const float previous = bar(j - 1)->close;
            out[j - 1] = (bar(j)->close - previous) / previous;
        }
        break;
    case PM_MEASURE_CANDLE: {
        // Value for a cross that nothing decides: at the window's first bar it counts as rising,
        // later it repeats the value before. The row can therefore depend on where the window
        // starts, which is why SMeasureSeries::Build refuses this measure.
        float last = 1.0f;
        for (int j = 0; j < count; ++j) {
            const SHisData* b = bar(j);
            float v;
            if (b->close > b->open)
                v = 1.0f;
            else if (b->close < b->open)
                v = 0.0f;
            else {
                // A cross (close at the open) rises or falls against the bar before.
                const SHisData* before = start + j > 0 ? static_cast<const SHisData*>(bars->GetAt(start + j - 1)) : nullptr;
                if (before && b->close > before->close)
                    v = 1.0f;
                else if (before && b->close < before->close)
                    v = 0.0f;
                else
                    v = last;
            }
            out[j] = v;
            last = v;
        }
        break;
    }
    case PM_MEASURE_VOLUME_RISE:
        for (int j = 1; j < count; ++j)
            out[j - 1] = bar(j)->volume > bar(j - 1)->volume ? 1.0f : 0.0f;
        break;
    default: break;
    }
    return true;
}

void CCorrelationTemplate::Assign(const float* a, int n)
{
    // A null or empty input leaves an empty template, for which both correlations return 0.
    m_n = a && n > 0 ? n : 0;
    m_values.assign(a, a + m_n);
    m_dev.resize(size_t(m_n));
    m_saa = 0;
    if (m_n == 0)
        return;
    const float fn = float(m_n);
    float ma = 0;
    for (int k = 0; k < m_n; ++k)
        ma += a[k];
    ma /= fn;
    m_sumDev = 0;
    for (int k = 0; k < m_n; ++k) {
        // Values 1, 2, 3 have mean 2, deviations -1, 0, 1 and m_saa 2.
        m_dev[size_t(k)] = a[k] - ma;
        m_saa += m_dev[size_t(k)] * m_dev[size_t(k)];
        m_sumDev += double(m_dev[size_t(k)]);
    }
}

float CCorrelationTemplate::CorrelateWithSums(const float* b, double sum, double sumSquares) const
{
    if (m_n < 1)
        return 0.0f;
    const double n = double(m_n);
    const double mean = sum / n;
    // The window's squared spread without reading its values: 2, 4, 6 has sum 12 and squares 56,
    // so mean 4 and 56 - 48 = 8.
    const double sbb = sumSquares - sum * mean;
    // Negated on purpose: a comparison with NaN is false, so NaN sums also go to Correlate.
    if (!(sbb > 1e-7 * sumSquares))
        return Correlate(b);
    // sum(dev * (b - mean)) = sum(dev * b) - mean * sum(dev); four sums side by side.
    const float* da = m_dev.data();
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int k = 0;
    for (; k + 4 <= m_n; k += 4) {
        s0 += da[k] * b[k];
        s1 += da[k + 1] * b[k + 1];
        s2 += da[k + 2] * b[k + 2];
        s3 += da[k + 3] * b[k + 3];
    }
    // Up to three values remain when the length is no multiple of 4; length 50 makes twelve rounds
    // and leaves two.
    for (; k < m_n; ++k)
        s0 += da[k] * b[k];
    const double sab = (double(s0) + double(s1)) + (double(s2) + double(s3)) - mean * m_sumDev;
    const float fn = float(m_n);
    const float den = std::sqrt(m_saa / fn) * std::sqrt(float(sbb / n));
    // Template 1, 2, 3 against window 2, 4, 6: sab is 4, den is 4/3, and (4/3) / (4/3) gives 1.
    const float r = den > kFltMin ? float(sab / n) / den : 0.0f;
    // A flat template has no deviation to compare, so den is 0 and r stays 0; it counts as a full
    // match with whatever window it meets.
    if (m_saa / fn <= kFltMin && r == 0.0f)
        return 1.0f;
    return r;
}

bool SMeasureSeries::Build(int measure, const SDataList* bars, int from, int last)
{
    values.clear();
    if (!bars || from < 0 || last < from || last >= bars->GetCount() || measure < 0 ||
        measure >= kBuiltInMeasureCount || measure == PM_MEASURE_CANDLE)
        return false;
    first = from;
    // An end index, one past last, not the number of bars.
    const int count = last + 1;
    auto bar = [bars](int i) { return static_cast<const SHisData*>(bars->GetAt(i)); };
    values.reserve(size_t(count - from));
    switch (measure) {
    case PM_MEASURE_CLOSE:
        for (int i = from; i < count; ++i)
            values.push_back(bar(i)->close);
        break;
    case PM_MEASURE_VOLUME:
        for (int i = from; i < count; ++i)
            values.push_back(bar(i)->volume);
        break;
    case PM_MEASURE_CHANGE:
        // Value 0 belongs to bar from + 1, so a window taken at bar i starts with the change from
        // i to i + 1, the same alignment as in ComputePatternMeasure.
        for (int i = from + 1; i < count; ++i) {
            const float previous = bar(i - 1)->close;
            values.push_back((bar(i)->close - previous) / previous);
        }
        break;
    default:
        for (int i = from + 1; i < count; ++i)
            values.push_back(bar(i)->volume > bar(i - 1)->volume ? 1.0f : 0.0f);
        break;
    }
    // One entry more than there are values, with a leading 0, so a window at the very start needs
    // no special case. Values 3, 5, 4 give sums 0, 3, 8, 12, and the last two values sum to 12 - 3
    // = 9.
    sum.assign(values.size() + 1, 0.0);
    squares.assign(values.size() + 1, 0.0);
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        sum[i + 1] = sum[i] + v;
        squares[i + 1] = squares[i] + v * v;
    }
    return true;
}

float CCorrelationTemplate::Correlate(const float* b) const
{
    if (m_n < 1)
        return 0.0f;
    const float fn = float(m_n);
    float mb = 0;
    for (int k = 0; k < m_n; ++k)
        mb += b[k];
    mb /= fn;
    float sab = 0, sbb = 0;
    const float* da = m_dev.data();
    for (int k = 0; k < m_n; ++k) {
        // The window's mean is removed before multiplying, so a flat window yields differences of
        // 0 rather than the remainder of two large sums.
        const float db = b[k] - mb;
        sab += da[k] * db;
        sbb += db * db;
    }
    const float den = std::sqrt(m_saa / fn) * std::sqrt(sbb / fn);
    const float r = den > kFltMin ? (sab / fn) / den : 0.0f;
    if (m_saa / fn <= kFltMin && r == 0.0f)
        return 1.0f;
    return r;
}
