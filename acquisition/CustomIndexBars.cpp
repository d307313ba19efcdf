#include "acquisition/CustomIndexBars.h"

#include "securities/DerivedRealSlots.h"

#include <algorithm>
#include <cfloat>

namespace {

// More calendar days than any index spans (about 550 years): bars dated
// beyond that are no history the index can take.
constexpr uint32_t kMaxDaySpan = 200000;

struct SUsedMember {
    const SHisData* bars = nullptr;
    size_t count = 0;
    size_t first = 0;
    float weight = 0;
    float prevClose = 0;
};

} // namespace

std::vector<SHisData> BuildIndexDayBars(const std::vector<SIndexMemberBars>& members,
                                        const SIndexHistoryParams& params, std::vector<bool>* used,
                                        const std::atomic<bool>* cancel)
{
    const uint32_t minimumBars = std::max<uint32_t>(params.minimumBars, 2);
    const float baseValue = params.baseValue < 1 ? 1000.0f : params.baseValue;
    const uint32_t mode = params.weightMode;
    const bool carry = (params.options & 2) == 0;

    if (used)
        used->assign(members.size(), false);
    std::vector<SUsedMember> uses;
    uses.reserve(members.size());
    uint32_t minKey = UINT32_MAX;
    uint32_t maxKey = 0;
    for (size_t m = 0; m < members.size(); ++m) {
        const SIndexMemberBars& member = members[m];
        if (!(member.weight >= 1) || member.bars.size() < minimumBars)
            continue;
        SUsedMember u;
        u.bars = member.bars.data();
        u.count = member.bars.size();
        u.first = minimumBars - 1;
        u.weight = member.weight;
        u.prevClose = member.bars[u.first - 1].close;
        minKey = std::min(minKey, IndexDayKey(u.bars[u.first].time));
        maxKey = std::max(maxKey, IndexDayKey(u.bars[u.count - 1].time));
        uses.push_back(u);
        if (used)
            (*used)[m] = true;
    }
    if (uses.empty() || maxKey < minKey || maxKey - minKey >= kMaxDaySpan)
        return {};

    // The timeline: every calendar day some member used, in order.
    const uint32_t span = maxKey - minKey + 1;
    std::vector<int32_t> dayToBar(span, -1);
    for (const SUsedMember& u : uses)
        for (size_t j = u.first; j < u.count; ++j) {
            const uint32_t key = IndexDayKey(u.bars[j].time);
            if (key >= minKey && key <= maxKey)
                dayToBar[key - minKey] = 0;
        }
    std::vector<uint32_t> dayOf;
    for (uint32_t d = 0; d < span; ++d)
        if (dayToBar[d] == 0) {
            dayToBar[d] = int32_t(dayOf.size());
            dayOf.push_back(d + minKey);
        }
    const size_t n = dayOf.size();

    // Sums in double precision: hundreds of members of large weights.
    std::vector<double> open(n), high(n), low(n), close(n), volume(n), amount(n), adjust(n);
    std::vector<uint32_t> times(n, 0), counts(n, 0);
    for (const SUsedMember& u : uses) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        const double w = u.weight;
        size_t j = u.first;
        size_t p = size_t(dayToBar[IndexDayKey(u.bars[j].time) - minKey]);
        if (mode <= 3)
            adjust[p] += w * u.prevClose;
        double last = u.prevClose;
        for (; p < n; ++p) {
            // Bars out of order or a second bar of a day are passed over.
            while (j < u.count && IndexDayKey(u.bars[j].time) < dayOf[p])
                ++j;
            if (j < u.count && IndexDayKey(u.bars[j].time) == dayOf[p]) {
                const SHisData& b = u.bars[j];
                open[p] += w * b.open;
                high[p] += w * b.high;
                low[p] += w * b.low;
                close[p] += w * b.close;
                volume[p] += b.volume;
                amount[p] += b.amount;
                ++counts[p];
                if (times[p] == 0)
                    times[p] = b.time;
                last = b.close;
                ++j;
            } else if (carry) {
                const double v = w * last;
                open[p] += v;
                high[p] += v;
                low[p] += v;
                close[p] += v;
                ++counts[p];
            }
        }
    }

    if (mode == 5) {
        for (size_t p = 0; p < n; ++p) {
            if (counts[p] > 0) {
                open[p] /= counts[p];
                high[p] /= counts[p];
                low[p] /= counts[p];
                close[p] /= counts[p];
            } else if (p > 0) {
                open[p] = open[p - 1];
                high[p] = high[p - 1];
                low[p] = low[p - 1];
                close[p] = close[p - 1];
            }
        }
    } else if (mode == 4) {
        for (size_t p = 0; p < n; ++p) {
            open[p] *= 0.0001;
            high[p] *= 0.0001;
            low[p] *= 0.0001;
            close[p] *= 0.0001;
        }
    }

    // The base bar: the bar of the base date, else the first after it, else
    // (the base date after the last bar) the first bar.
    const uint32_t baseKey = IndexDayKey(params.baseDate);
    size_t base = 0;
    while (base < n && dayOf[base] < baseKey)
        ++base;
    if (base == n)
        base = 0;

    if (mode <= 3) {
        // Chain linking: a member entering on date i would jump the index by
        // its weight x previous close; the bars before i are raised by
        // (close[i-1] + adjustment[i]) / close[i-1] instead. The factors use
        // the closes as summed, so each bar takes the product of the factors
        // of the dates after it, built from the end in one pass.
        double factor = 1;
        for (size_t i = n; i-- > 1;) {
            if (adjust[i] > kTiny && close[i - 1] > kTiny)
                factor *= (close[i - 1] + adjust[i]) / close[i - 1];
            const size_t j = i - 1;
            open[j] *= factor;
            high[j] *= factor;
            low[j] *= factor;
            close[j] *= factor;
        }
        if (close[base] > kTiny) {
            const double scale = baseValue / close[base];
            for (size_t p = 0; p < n; ++p) {
                open[p] *= scale;
                high[p] *= scale;
                low[p] *= scale;
                close[p] *= scale;
            }
        }
    }

    std::vector<SHisData> out;
    out.reserve(n - base);
    for (size_t p = base; p < n; ++p) {
        SHisData bar;
        bar.time = times[p];
        bar.open = float(open[p]);
        bar.close = float(close[p]);
        const float top = std::max(bar.open, bar.close);
        const float bottom = std::min(bar.open, bar.close);
        // High and low are sums of the members' own extremes, reached at
        // different times: half of their reach past the body is kept.
        bar.high = top + (float(high[p]) - top) * 0.5f;
        bar.low = bottom - (bottom - float(low[p])) * 0.5f;
        bar.volume = float(volume[p]);
        bar.amount = float(amount[p]);
        out.push_back(bar);
    }
    return out;
}

void FillIndexMinutes(std::vector<SHisData>& timeline, const std::vector<SIndexMemberMinutes>& members,
                      uint32_t weightMode, float divisor)
{
    std::vector<size_t> cursor(members.size(), 0);
    for (SHisData& minute : timeline) {
        const uint32_t minuteKey = minute.time / 60;
        double sum = 0, volume = 0, amount = 0;
        uint32_t counted = 0;
        for (size_t m = 0; m < members.size(); ++m) {
            const SIndexMemberMinutes& member = members[m];
            double price = member.prevClose;
            const std::vector<SHisData>& bars = member.bars;
            if (!bars.empty()) {
                size_t& c = cursor[m];
                while (c + 1 < bars.size() && bars[c + 1].time / 60 <= minuteKey)
                    ++c;
                if (bars[c].time / 60 <= minuteKey) {
                    price = bars[c].close;
                    if (bars[c].time / 60 == minuteKey) {
                        volume += bars[c].volume;
                        amount += bars[c].amount;
                    }
                }
            }
            ++counted;
            sum += weightMode == 5 ? price : double(member.weight) * price;
        }
        double value = 0;
        if (weightMode == 4)
            value = sum * 0.0001;
        else if (weightMode == 5)
            value = counted ? sum / counted : 0;
        else if (divisor > kTiny)
            value = sum / divisor;
        minute.open = minute.high = minute.low = minute.close = float(value);
        minute.volume = float(volume);
        minute.amount = float(amount);
    }
}
