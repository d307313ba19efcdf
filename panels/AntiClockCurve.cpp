/*
 * Turns a bar list into moving averages of close and volume and answers what a painter needs to
 * join them as a curve. AntiClockAverages comes first: AntiClockSpan and AntiClockSegmentColour
 * read its series, and AntiClockRange gives the scale of either vector over the span found.
 */
#include "panels/AntiClockCurve.h"

#include "foundation/ini/ParamSections.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>

SAntiClockSeries AntiClockAverages(const std::vector<SHisData>& bars, int days)
{
    SAntiClockSeries s;
    const int n = ClampAntiClockDays(days);
    const int count = static_cast<int>(bars.size());
    if (count < n)
        return s;
    s.price.assign(bars.size(), 0.0f);
    s.volume.assign(bars.size(), 0.0f);
    float closes = 0, volumes = 0;
    const float fn = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        closes += bars[i].close;
        volumes += bars[i].volume;
    }
    s.price[n - 1] = closes / fn;
    s.volume[n - 1] = volumes / fn;
    // The window slides by adding the new bar and dropping the one n back: with n 3, bar 3
    // replaces bar 0 in the sums.
    for (int i = n; i < count; ++i) {
        closes += bars[i].close - bars[i - n].close;
        volumes += bars[i].volume - bars[i - n].volume;
        s.price[i] = closes / fn;
        s.volume[i] = volumes / fn;
    }
    s.first = n - 1;
    return s;
}

void AntiClockRange(const std::vector<float>& values, int from, int to, float* low, float* high)
{
    *low = FLT_MAX;
    *high = -FLT_MAX;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(values.size()); ++i) {
        *low = std::min(*low, values[i]);
        *high = std::max(*high, values[i]);
    }
    // Written as a negated test so that an empty range, where high is still below low, also
    // becomes -1..1.
    if (!(*high - *low >= FLT_MIN)) {
        *low = -1;
        *high = 1;
    }
}

bool AntiClockSpan(const SAntiClockSeries& s, int firstVisible, int lastVisible, int* from, int* to)
{
    if (s.first < 0)
        return false;
    *from = std::max(firstVisible, s.first);
    *to = std::min(lastVisible, static_cast<int>(s.price.size()) - 1);
    // A difference of 3 means four bars, say 10 to 13.
    return *to - *from >= 3;
}

int AntiClockSegmentColour(const SAntiClockSeries& s, int i)
{
    return i > 0 && i < static_cast<int>(s.price.size()) && s.price[i] > s.price[i - 1] ? 4 : 5;
}

bool AntiClockEllipseAt(int i, int from, int cursor)
{
    return i == cursor && i != from;
}

std::string AntiClockLegend(int days)
{
    return Format("逆时钟量价图，参数(%.0f)", static_cast<double>(days));
}
