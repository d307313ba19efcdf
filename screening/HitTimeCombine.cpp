#include "screening/HitTimeCombine.h"

#include "foundation/util/PeriodMath.h"

#include <algorithm>
#include <numeric>

namespace {

// The positions of times in time order (ties in list order).
std::vector<uint32_t> TimeOrder(const std::vector<uint32_t>& times)
{
    std::vector<uint32_t> order(times.size());
    std::iota(order.begin(), order.end(), 0u);
    if (!std::is_sorted(times.begin(), times.end()))
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return times[a] < times[b]; });
    return order;
}

// For each time of probe (by position), whether a time of other falls into
// its bar. Times of one bar lie together in time order, so one walk of each
// list in time order finds them.
std::vector<char> SharesABar(const std::vector<uint32_t>& probe, const std::vector<uint32_t>& other, DataCycle cycle)
{
    std::vector<char> shares(probe.size(), 0);
    if (probe.empty() || other.empty())
        return shares;
    std::vector<uint32_t> sortedOther;
    const std::vector<uint32_t>* walk = &other;
    if (!std::is_sorted(other.begin(), other.end())) {
        sortedOther = other;
        std::sort(sortedOther.begin(), sortedOther.end());
        walk = &sortedOther;
    }
    const std::vector<uint32_t>& o = *walk;
    size_t j = 0;
    auto step = [&](size_t at) {
        const uint32_t t = probe[at];
        while (j < o.size() && CompareTimeByPeriod(o[j], t, cycle, false) < 0)
            ++j;
        shares[at] = j < o.size() && CompareTimeByPeriod(o[j], t, cycle, false) == 0;
    };
    if (std::is_sorted(probe.begin(), probe.end())) {
        for (size_t at = 0; at < probe.size(); ++at)
            step(at);
    } else {
        for (uint32_t at : TimeOrder(probe))
            step(at);
    }
    return shares;
}

} // namespace

void KeepTimesSharedWith(std::vector<uint32_t>& kept, const std::vector<uint32_t>& other, DataCycle cycle)
{
    const std::vector<char> shares = SharesABar(kept, other, cycle);
    size_t out = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        if (shares[i])
            kept[out++] = kept[i];
    kept.resize(out);
}

void AddTimesNotIn(std::vector<uint32_t>& into, const std::vector<uint32_t>& added, DataCycle cycle)
{
    if (added.empty())
        return;
    const std::vector<char> present = SharesABar(added, into, cycle);
    // Of the added times of one bar only the first in list order can go in:
    // the later ones find it there.
    std::vector<char> first(added.size(), 0);
    const std::vector<uint32_t> order = TimeOrder(added);
    for (size_t k = 0; k < order.size();) {
        size_t end = k + 1;
        uint32_t earliest = order[k];
        while (end < order.size() && CompareTimeByPeriod(added[order[k]], added[order[end]], cycle, false) == 0)
            earliest = std::min(earliest, order[end++]);
        first[earliest] = 1;
        k = end;
    }
    for (size_t i = 0; i < added.size(); ++i)
        if (first[i] && !present[i])
            into.push_back(added[i]);
}
