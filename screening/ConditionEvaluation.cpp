/*
 * Decides at which bars of a computed series a condition holds. EvaluateConditionSeries compares
 * the series with numbers or with other output lines, MarkConditionBars takes the series' own
 * values as true or false, and TestConditionValue judges one number without any bars. The first
 * two can also look back over a window, where bar i holds if some bar from i - farBack to i -
 * nearBack did. Results are indexed by bar number, and bars that cannot be judged are left as the
 * caller set them, so the array must be initialised beforehand.
 */
#include "screening/ConditionEvaluation.h"

#include "formula/FormulaResultObj.h"
#include "formula/core/DataObjArr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A bound of the test: a number, or the values of an output line.
struct SBound {
    const float* values = nullptr; // null: the number
    float number = 0;
    int first = 0;                 // first valid bar of the line
    int count = 0;                 // bars the line holds
    float At(int i) const { return values ? values[i] : number; }
};

int IndexOf(float value)
{
    // The offset is added before the fraction is cut off, so a float lying slightly under a whole
    // number can still give that index. The negated comparison also rejects NaN, and the upper
    // limit keeps the conversion to int in range.
    const float v = value + kConditionIndexOffset;
    if (!(v >= 0) || v > 1e9f)
        return -1;
    return int(v);
}

// The line a bound names, when it is a plain line with values.
bool ResolveLine(float value, int lineCount, CFormulaResultObj* const* lines, SBound& out)
{
    const int k = IndexOf(value);
    if (k < 0 || k >= lineCount || !lines || !lines[k])
        return false;
    const CFormulaResultObj* line = lines[k];
    if (line->m_wKind != FML_LINE_VALUES || !line->m_pValues)
        return false;
    const CDataObjArr& v = *line->m_pValues;
    // A line without a valid bar is refused, which lets the callers use first as a real bar
    // number.
    if (v.GetFirstValid() < 0 || !v.GetData())
        return false;
    out.values = v.GetData();
    out.first = v.GetFirstValid();
    out.count = v.GetCount();
    return true;
}

// Reads bar i - 1 for the crossings and back to i - keep for the keep forms without checking;
// EvaluateDirect must start i late enough for that.
bool Holds(uint16_t op, const float* s, int i, const SBound& lo, const SBound& hi, int keep)
{
    switch (op) {
    case COND_OP_GREATER: return s[i] > lo.At(i);
    case COND_OP_LESS: return s[i] < lo.At(i);
    case COND_OP_EQUAL: return ConditionValuesEqual(s[i], lo.At(i));
    case COND_OP_BETWEEN: return lo.At(i) <= s[i] && s[i] <= hi.At(i);
    // The earlier bar must be strictly below and the present one may touch: against a bound of 10,
    // the values 9 then 10 hold, while 10 then 11 do not.
    case COND_OP_CROSS_UP: return s[i - 1] < lo.At(i - 1) && s[i] >= lo.At(i);
    case COND_OP_CROSS_DOWN: return s[i - 1] > lo.At(i - 1) && s[i] <= lo.At(i);
    // With keep 3 at bar 10, bars 7, 8 and 9 must lie below the bound and bar 10 at or above it.
    // With keep 0 the loop is empty and bar 10 alone decides. The negated comparison makes a NaN
    // fail.
    case COND_OP_KEEP_BELOW_THEN_UP:
        for (int j = i - keep; j < i; ++j)
            if (!(s[j] < hi.At(j)))
                return false;
        return s[i] >= hi.At(i);
    case COND_OP_KEEP_ABOVE_THEN_DOWN:
        for (int j = i - keep; j < i; ++j)
            if (!(s[j] > hi.At(j)))
                return false;
        return s[i] <= hi.At(i);
    default: return false;
    }
}

// The direct form over from..to; nothing written when a bound cannot be had.
void EvaluateDirect(const CConditionParam& test, int* results, const CDataObjArr& series, int from, int to,
                    int lineCount, CFormulaResultObj* const* lines)
{
    const uint16_t op = test.m_wOperator;
    if (op > COND_OP_KEEP_ABOVE_THEN_DOWN)
        return;
    const int seriesFirst = series.GetFirstValid();
    SBound lo, hi;
    lo.number = test.m_fValue1;
    hi.number = test.m_fValue2;
    // The last bar every array involved holds.
    int last = series.GetCount() - 1;
    if (test.m_bValue1IsLine) {
        if (!ResolveLine(test.m_fValue1, lineCount, lines, lo))
            return;
        last = std::min(last, lo.count - 1);
    }
    int keep = 0;
    // The second bound is resolved just for the operators that read it, so an unresolvable second
    // line does not stop the others.
    const bool twoBounds = op == COND_OP_BETWEEN || op == COND_OP_KEEP_BELOW_THEN_UP || op == COND_OP_KEEP_ABOVE_THEN_DOWN;
    if (twoBounds && test.m_bValue2IsLine) {
        if (!ResolveLine(test.m_fValue2, lineCount, lines, hi))
            return;
        last = std::min(last, hi.count - 1);
    }
    int i0 = from;
    switch (op) {
    case COND_OP_GREATER: case COND_OP_LESS: case COND_OP_EQUAL:
        if (lo.values)
            i0 = std::max(i0, lo.first);
        break;
    case COND_OP_BETWEEN:
        if (lo.values)
            i0 = std::max(i0, lo.first);
        if (hi.values)
            i0 = std::max(i0, hi.first);
        break;
    case COND_OP_CROSS_UP: case COND_OP_CROSS_DOWN:
        // A crossing needs a valid bar before it in both arrays: if the series starts at bar 5 and
        // the line at bar 8, the first bar tested is 9.
        i0 = std::max(i0, seriesFirst + 1);
        if (lo.values)
            i0 = std::max(i0, lo.first + 1);
        break;
    default: {
        // For the keep operators the first value is a number of bars, not a bound, and is rounded
        // the way a line index is.
        const int n = IndexOf(test.m_fValue1);
        if (n < 0)
            return;
        keep = n;
        // The whole run must have values in both arrays. With keep 3, a series from bar 5 and a
        // line from bar 7, testing starts at max(8, 10) = 10, whose run is bars 7 to 9.
        i0 = std::max(i0, seriesFirst + keep);
        if (hi.values)
            i0 = std::max(i0, hi.first + keep);
        break;
    }
    }
    // Bars before the series' first value hold no number to compare: they
    // never hold, whatever range the caller asks about.
    i0 = std::max({i0, seriesFirst, 0});
    to = std::min(to, last);
    // Bars from i0 to the limit are overwritten with 0 or 1; those cut off at either end keep what
    // results held.
    const float* s = series.GetData();
    for (int i = i0; i <= to; ++i)
        results[i] = Holds(op, s, i, lo, hi, keep) ? 1 : 0;
}

} // namespace

bool ConditionValuesEqual(float value, float bound)
{
    // The allowed difference grows with the larger of the two magnitudes, so large prices and
    // small ratios are treated alike. Near zero that allowance shrinks to almost nothing, and the
    // FLT_MIN test takes over. A NaN equals nothing, as both comparisons fail.
    const float diff = std::fabs(value - bound);
    const float scale = std::max(std::fabs(value), std::fabs(bound));
    return diff < FLT_MIN || diff <= kConditionEqualTolerance * scale;
}

void EvaluateConditionSeries(const CConditionParam& test, int* results, const CDataObjArr* series, int from, int to,
                             int lineCount, CFormulaResultObj* const* lines, int nearBack, int farBack)
{
    if (!results || !series || series->GetFirstValid() < 0 || !series->GetData())
        return;
    from = std::max(from, 0);
    to = std::min(to, series->GetCount() - 1);
    if (from > to)
        return;
    // Without a look-back the bars are judged directly and nearBack is ignored.
    if (farBack < 1) {
        EvaluateDirect(test, results, *series, from, to, lineCount, lines);
        return;
    }
    nearBack = std::max(nearBack, 0);
    const int first = series->GetFirstValid();
    // Bar first + nearBack is the earliest whose window contains a valid bar. Together the two
    // tests also guarantee lo <= hi below, on which the array sizes depend.
    if (std::max(from, first + nearBack) > to || farBack < nearBack)
        return;
    // The condition at every bar a window of from..to can reach, once; then
    // each asked bar holds when any bar of its window held. A running count
    // of the holding bars answers each window in one step.
    const int lo = std::max(first, from - farBack);
    const int hi = to - nearBack;
    // Sized from bar 0, not from lo, because EvaluateDirect writes by bar number. The zeros
    // matter, since it skips bars it cannot judge.
    std::vector<int> scratch(size_t(hi + 1), 0);
    EvaluateDirect(test, scratch.data(), *series, lo, hi, lineCount, lines);
    // With lo 10, hi 14 and bars 11 and 13 holding, held is 0, 0, 1, 1, 2, 2. For nearBack 1 and
    // farBack 2, bar 14 looks at bars 12 to 13: held[4] - held[2] = 2 - 1, so it holds.
    std::vector<int> held(size_t(hi - lo + 2), 0); // held[k]: holding bars in lo..lo+k-1
    for (int j = lo; j <= hi; ++j)
        held[size_t(j - lo + 1)] = held[size_t(j - lo)] + (scratch[size_t(j)] == 1 ? 1 : 0);
    for (int i = std::max(from, first + nearBack); i <= to; ++i) {
        const int a = std::max(i - farBack, first);
        const int b = i - nearBack;
        // Writes just the 1s, unlike the direct form: a bar whose window has no hit keeps the
        // caller's value.
        if (a <= b && held[size_t(b - lo + 1)] - held[size_t(a - lo)] > 0)
            results[i] = 1;
    }
}

void MarkConditionBars(int* results, const CDataObjArr* series, int from, int to, int nearBack, int farBack)
{
    if (!results || !series || series->GetFirstValid() < 0 || !series->GetData())
        return;
    const int first = series->GetFirstValid();
    const float* s = series->GetData();
    to = std::min(to, series->GetCount() - 1);
    int i0 = std::max({from, first, 0});
    if (i0 > to)
        return;
    if (farBack <= 0) {
        for (int i = i0; i <= to; ++i)
            if (s[i] > kConditionTruth)
                results[i] = 1;
        return;
    }
    if (farBack < nearBack)
        return;
    // Raised to 0 so that a window never reaches past its own bar into later ones.
    nearBack = std::max(nearBack, 0);
    i0 = std::max(i0, first + nearBack);
    if (i0 > to)
        return;
    // The nearest true bar at or before each bar decides its window.
    int lastTrue = -1;
    // Starts one bar before the first window. From there scanned moves forward only, so each bar
    // is read at most once however wide the windows are.
    int scanned = std::max(first, i0 - farBack) - 1;
    for (int i = i0; i <= to; ++i) {
        const int b = i - nearBack;
        while (scanned < b) {
            ++scanned;
            if (s[scanned] > kConditionTruth)
                lastTrue = scanned;
        }
        // With bar 5 true, nearBack 1 and farBack 3, bars 6, 7 and 8 are marked; bar 9 looks at 6
        // to 8 and is not. Until a true bar is found lastTrue is -1, which is below every possible
        // a.
        const int a = std::max(i - farBack, first);
        if (lastTrue >= a && lastTrue <= b)
            results[i] = 1;
    }
}

int TestConditionValue(const CConditionParam& test, float value)
{
    // Both values are taken as plain numbers and the line flags are not consulted. Crossings and
    // keep forms need earlier bars, so they give 0 here, and a NaN value fails each comparison.
    switch (test.m_wOperator) {
    case COND_OP_GREATER: return value > test.m_fValue1 ? 1 : 0;
    case COND_OP_LESS: return value < test.m_fValue1 ? 1 : 0;
    case COND_OP_EQUAL: return ConditionValuesEqual(value, test.m_fValue1) ? 1 : 0;
    case COND_OP_BETWEEN: return test.m_fValue1 <= value && value <= test.m_fValue2 ? 1 : 0;
    default: return 0;
    }
}
