/*
 * Does the arithmetic behind optimisation ranges and the run map's colours, without keeping any
 * state between calls. TradeRangeValueCount feeds TradeRangeRunCount, which in turn decides the
 * first refusal of TradeRangeRefusal. Seeding and narrowing write into the caller's range; the
 * others only return a result. TradeOptLevelOf expects the widened extremes that
 * TradeOptColourLevels returns.
 */
#include "tradesystest/TradeOptRanges.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr int kMaxRuns = 50000;
constexpr int kMaxCheckedRows = 4;

bool ValidRange(float minimum, float maximum, float step)
{
    return step > 0 && maximum >= minimum && std::isfinite(minimum) && std::isfinite(maximum) && std::isfinite(step);
}
} // namespace

void SeedTradeParamRanges(STradeTestSettings& settings, const CFormulaObject& formula)
{
    // Ranges past the formula's own parameters are left as they were.
    const int params = std::clamp(formula.GetParamCount(), 0, kTradeParamCount);
    const bool tradingSystem = formula.GetKind() == COND_KIND_TRADESYS;
    for (int p = 0; p < params; ++p) {
        const FormulaParamDef& def = formula.m_params[p];
        STradeParamRange& range = settings.m_paramRanges[p];
        range.value = def.m_fDefault;
        range.minimum = def.m_fMin;
        range.maximum = def.m_fMax;
        // A formula of another kind with a range of 0 to 12 gets 2.4, cut to 2; one of 0 to 3
        // keeps 0.6.
        float step = tradingSystem ? def.m_fStep : (def.m_fMax - def.m_fMin) * 0.2f;
        if (!tradingSystem && step > 1.0f)
            step = std::trunc(step);
        range.step = step;
    }
}

int TradeRangeValueCount(float minimum, float maximum, float step)
{
    if (!ValidRange(minimum, maximum, step))
        return 1;
    const double v = double(maximum - minimum) / double(step) + 1.0;
    // The cap must come before the conversion, as a double too large for an int has no defined
    // result.
    if (v > 1e9)
        return 1000000000;
    int n = int(v);
    if (v - double(n) > double(FLT_MIN))
        ++n;
    return std::max(n, 1);
}

int TradeRangeRunCount(const std::vector<STradeRangeRow>& rows)
{
    long long runs = 1;
    // Capping after each factor keeps the next product below about 1.1 x 10^18, which a 64-bit
    // integer holds.
    for (const STradeRangeRow& row : rows)
        if (row.checked)
            runs = std::min<long long>(runs * TradeRangeValueCount(row.minimum, row.maximum, row.step), 1LL << 30);
    return int(runs);
}

std::string TradeRangeRefusal(const std::vector<STradeRangeRow>& rows)
{
    if (TradeRangeRunCount(rows) > kMaxRuns)
        return LoadResString(62461);
    if (std::count_if(rows.begin(), rows.end(), [](const STradeRangeRow& r) { return r.checked; }) > kMaxCheckedRows)
        return LoadResString(62462);
    for (const STradeRangeRow& row : rows) {
        if (!row.checked)
            continue;
        // TradeRangeRunCount took such a row as one value, so it can pass the limit on runs and
        // get its own message here.
        if (!(row.step > 0) || !std::isfinite(row.step))
            return Format("参数%s的步长必须大于0，请调整参数范围及步长", row.name.c_str());
        if (!(row.maximum >= row.minimum) || !std::isfinite(row.minimum) || !std::isfinite(row.maximum))
            return Format("参数%s的最大值小于最小值，请调整参数范围", row.name.c_str());
    }
    return {};
}

bool NarrowTradeRange(STradeParamRange& range, int low, int high)
{
    if (low < 0 || high <= low || !ValidRange(range.minimum, range.maximum, range.step))
        return false;
    // The range is written only at the end, so each refusal leaves it whole.
    const float oldMin = range.minimum, oldMax = range.maximum, step = range.step;
    const float newMax = std::min(oldMin + float(high) * step, oldMax);
    const float newMin = std::min(oldMin + float(low) * step, oldMax);
    const double q = double(oldMax - oldMin) / double(step);
    // Narrowing 0 to 100 by 10 to columns 2 to 5 gives 20 to 50. The old 10 intervals over the new
    // span of 30 make a step of 3, so there are 11 values as before.
    int intervals = int(q + 0.1);
    if (q - double(intervals) > double(FLT_MIN))
        ++intervals;
    intervals = std::max(intervals, 1);
    const float span = newMax - newMin;
    float newStep = span / float(intervals);
    if (newStep > 1)
        newStep = std::trunc(newStep);
    else if (span > 10)
        newStep = 1;
    // When both ends are cut to the old maximum the span is 0, and so is the step.
    if (!(newStep > 0))
        return false;
    range.minimum = newMin;
    range.maximum = newMax;
    range.step = newStep;
    return true;
}

STradeOptLevels TradeOptColourLevels(float maximum, float minimum)
{
    STradeOptLevels out;
    // Without the widening, equal extremes would make the division below one by zero.
    if (maximum - minimum < FLT_MIN) {
        maximum += 1;
        minimum -= 1;
    }
    out.maximum = maximum;
    out.minimum = minimum;
    // The share is rounded to whole levels: 30 and -10 give int(7.5 + 0.5) = 8 reds and 2 greens.
    const int p = std::clamp(int(10.0f * maximum / (maximum - minimum) + 0.5f), 0, 10);
    const int q = 10 - p;
    // Reds fill downwards from level 9 and greens upwards from level 0, both shading towards
    // yellow where they meet. The divisions by p and q happen only inside loops that need them
    // above zero.
    for (int i = 0; i < p; ++i)
        out.colours[size_t(9 - i)] = RGB(192, i * (192 / p), 0);
    for (int i = 0; i < q; ++i)
        out.colours[size_t(i)] = RGB(i * (255 / q), 255, 0);
    return out;
}

int TradeOptLevelOf(const STradeOptLevels& levels, float value)
{
    const float width = (levels.maximum - levels.minimum) * 0.1f;
    if (!(width > 0))
        return 0;
    // The maximum itself works out as level 10 and is put into 9.
    return std::clamp(int((value - levels.minimum) / width), 0, 9);
}
