#pragma once
// The five built-in measures of a K-line pattern's bars and the correlation
// of a fixed template with many windows. A matching method compares, item
// by item, a measure of the pattern's bars with the same measure of each
// window of a candidate's bars.

#include <cstddef>
#include <cstdint>
#include <vector>

class SDataList;

enum PatternMeasure : int {
    PM_MEASURE_CLOSE = 0,       // 价格走势匹配: the closes
    PM_MEASURE_VOLUME = 1,      // 成交量匹配: the volumes
    PM_MEASURE_CHANGE = 2,      // 每日涨跌幅匹配: close against the previous close, as a ratio
    PM_MEASURE_CANDLE = 3,      // K线阴阳匹配: 1 rising, 0 falling
    PM_MEASURE_VOLUME_RISE = 4, // 成交量增减匹配: 1 when the volume grew
};
inline constexpr int kBuiltInMeasureCount = 5;

// The measure's name and the explanation the design dialog shows; empty
// outside 0..4.
const char* PatternMeasureName(int measure);
const char* PatternMeasureExplanation(int measure);
// How many values the measure gives for count bars: count - 1 for the
// change and the volume rise (they compare neighbours), else count.
inline int PatternMeasureLength(int measure, int count)
{
    return measure == PM_MEASURE_CHANGE || measure == PM_MEASURE_VOLUME_RISE ? count - 1 : count;
}

// The measure of the bars start .. start + count - 1 into out (room for
// count values). False when count < 1, the bars or out are missing, the
// measure is negative or the bars do not hold that range; a measure above 4
// succeeds without output.
bool ComputePatternMeasure(int measure, const SDataList* bars, int start, float* out, int count);

// A measure of a whole bar list with running sums, from which any window's
// sum and sum of squares come in one step: the measures whose window values
// do not depend on where the window starts (all but the candle measure),
// and the closes of a drawn trend.
struct SMeasureSeries {
    std::vector<float> values; // measure value i of bars first.. (for 2 and 4: of bar first + i + 1)
    std::vector<double> sum;   // sum[i]: of values[0 .. i - 1]
    std::vector<double> squares;
    int first = 0;
    // The measure over bars first .. last; false for the candle measure, a
    // measure outside 0..4 or a range the list does not hold.
    bool Build(int measure, const SDataList* bars, int first, int last);
    // The window of len values starting with the one of bar at: its values and sums.
    const float* Window(int at) const { return values.data() + (at - first); }
    double SumOf(int at, int len) const { return sum[size_t(at - first + len)] - sum[size_t(at - first)]; }
    double SquaresOf(int at, int len) const
    {
        return squares[size_t(at - first + len)] - squares[size_t(at - first)];
    }
};

// The template side of CalcCorrelation (formula/functions/FncStatistics.h)
// done once: Correlate(b) gives exactly what CalcCorrelation(a, b, n) gives
// for the a it was made from, with the same single-precision steps, so a
// template matched against thousands of windows pays for its own mean and
// deviation once.
class CCorrelationTemplate {
public:
    CCorrelationTemplate() = default;
    CCorrelationTemplate(const float* a, int n) { Assign(a, n); }
    void Assign(const float* a, int n);

    int Size() const { return m_n; }
    bool Empty() const { return m_n < 1; }
    const std::vector<float>& Values() const { return m_values; }
    float Correlate(const float* b) const;
    // The same from the window's sum and sum of squares (in double): one
    // pass over the window instead of two. A window whose sums cannot tell
    // its spread from rounding (nearly flat, or holding no numbers) takes
    // Correlate's two passes, so flat windows still give exactly 0.
    float CorrelateWithSums(const float* b, double sum, double sumSquares) const;

private:
    std::vector<float> m_values;
    std::vector<float> m_dev; // a[k] - mean
    float m_saa = 0;
    double m_sumDev = 0;      // of m_dev, which rounding leaves off 0
    int m_n = 0;
};
