#include "alerts/AlertKindTests.h"

#include "alerts/AlertSys.h"
#include "platform/core/ChinaTime.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool TestPriceAlert(float price, float p1, float p2)
{
    return (p1 > 0 && price - p1 > FLT_MIN) || (p2 > 0 && p2 - price > FLT_MIN);
}

bool TestRiseAlert(float risePercent, float p1, float p2)
{
    return (p1 > 0 && risePercent - p1 > FLT_MIN) || (p2 > 0 && -risePercent - p2 > FLT_MIN);
}

bool TestShortLineSprite(const std::vector<SAlertRadarEvent>& events, size_t allEvents, const CSecurities* security,
                         uint16_t kind, float minutes, float count, uint32_t now)
{
    minutes = std::clamp(std::isnan(minutes) ? 1.0f : minutes, 1.0f, 6.0f);
    if (!(count >= 1))
        count = 1;
    const double needed = std::trunc(static_cast<double>(count));
    if (!security || allEvents == 0 || static_cast<double>(allEvents) < needed)
        return false;
    const int64_t maxAge = static_cast<int64_t>(minutes * 60);
    int64_t found = 0;
    for (const SAlertRadarEvent& e : events) {
        if (e.security != security || e.kind != kind)
            continue;
        if (static_cast<int64_t>(now) - static_cast<int64_t>(e.time) > maxAge)
            continue;
        if (++found >= static_cast<int64_t>(needed))
            return true;
    }
    return false;
}

bool LightningValue(uint32_t kind, float price, float basePrice, float turnover, float* value)
{
    switch (kind) {
    case CBlotAlertItem::price: *value = price; return true;
    case CBlotAlertItem::rise:
        if (!(basePrice > 0) || !std::isfinite(basePrice))
            return false; // no base to measure from: never a rise
        *value = (price - basePrice) / basePrice * 100.0f;
        return true;
    case CBlotAlertItem::turnover: *value = turnover; return true;
    default: return false;
    }
}

bool IsSameChinaDay(uint32_t stamp, uint32_t now)
{
    return stamp != 0 && ChinaDayNumber(stamp) == ChinaDayNumber(now);
}

int ChinaTimeOfDay(uint32_t now)
{
    const ChinaDateTime t = ToChinaTime(now);
    return t.hour * 10000 + t.minute * 100 + t.second;
}

bool IsOutsideTimeWindow(int timeOfDay, int start, int end)
{
    return timeOfDay < start || (end >= 1 && timeOfDay > end);
}

namespace {

// The index of the first bar at or after the time, or of the last bar at or
// before it; -1 when there is none.
int FindFollowing(const std::vector<uint32_t>& times, uint32_t time)
{
    auto it = std::lower_bound(times.begin(), times.end(), time);
    return it == times.end() ? -1 : static_cast<int>(it - times.begin());
}

int FindPreceding(const std::vector<uint32_t>& times, uint32_t time)
{
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? -1 : static_cast<int>(it - times.begin()) - 1;
}

bool Crossed(float before, float lineBefore, float last, float lineLast)
{
    return (before >= lineBefore && last < lineLast) || (before < lineBefore && last >= lineLast);
}

} // namespace

bool TestTrendLineCross(const std::vector<uint32_t>& times, const std::vector<float>& closes, uint32_t time1,
                        float price1, uint32_t time2, float price2, uint16_t period)
{
    const int n = static_cast<int>(std::min(times.size(), closes.size()));
    if (n < 2)
        return false;
    const int i1 = FindFollowing(times, time1);
    const int i2 = FindPreceding(times, time2);
    if (i1 < 0 || i2 < 0 || i1 == i2)
        return false;
    const double slope = (static_cast<double>(price2) - price1) / (i2 - i1);
    auto line = [&](int k) { return static_cast<float>(price1 + (k - i1) * slope); };
    const float last = closes[size_t(n - 1)];
    if (Crossed(closes[size_t(n - 2)], line(n - 2), last, line(n - 1)))
        return true;
    constexpr uint16_t kFiveMinutes = 4;
    return period == kFiveMinutes && n >= 3 && Crossed(closes[size_t(n - 3)], line(n - 3), last, line(n - 1));
}

bool EvaluateComposite(const SCompositeShape& shape,
                       const std::function<bool(int, int, const SCompositeShape::Group&)>& testCondition)
{
    bool value = false;
    for (size_t g = 0; g < shape.groups.size(); ++g) {
        const SCompositeShape::Group& group = shape.groups[g];
        bool groupValue = false;
        for (int c = 0; c < group.conditions; ++c) {
            groupValue = testCondition(static_cast<int>(g), c, group);
            if (group.combineAnd ? !groupValue : groupValue)
                break;
        }
        value = groupValue;
        if (shape.combineAnd ? !value : value)
            break;
    }
    return value;
}
