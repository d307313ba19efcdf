/*
 * Turns alert conditions into line positions and fetches them from an installed provider. The
 * price from AlertLinePrice has to be mapped to a pixel by the caller before AlertLineY can take
 * it.
 */
#include "chartwindows/ChartAlertLines.h"

#include <algorithm>
#include <cmath>

namespace {

ChartAlertProvider& Provider()
{
    static ChartAlertProvider provider;
    return provider;
}

} // namespace

bool AlertLinePrice(const SChartAlertCondition& condition, float* price)
{
    float p;
    switch (condition.kind) {
    case 0: p = condition.value; break;
    // A 5 percent alert on a base of 20 gives 21.
    case 1: p = (1.0f + condition.value * 0.01f) * condition.basePrice; break;
    default: return false;
    }
    if (!std::isfinite(p) || p <= 0)
        return false;
    *price = p;
    return true;
}

bool AlertLineY(float pixel, int first, int last, int* y)
{
    const int low = std::min(first, last), high = std::max(first, last);
    // Far off the axis (a price many times the scale) is no line, and is
    // never rounded into an int.
    if (!(pixel > low - 1.0f && pixel < high + 1.0f))
        return false;
    // Rounding can still land on an end: 10.4 with low at 10 becomes 10, which is refused.
    const long rounded = std::lround(pixel);
    if (rounded <= low || rounded >= high)
        return false;
    *y = static_cast<int>(rounded);
    return true;
}

void SetChartAlertProvider(ChartAlertProvider provider)
{
    Provider() = std::move(provider);
}

std::vector<SChartAlertCondition> ChartAlertsOf(CSecurities* security)
{
    const ChartAlertProvider& provider = Provider();
    // Calling an empty std::function would throw, so none installed means no alerts.
    if (!security || !provider)
        return {};
    return provider(security);
}
