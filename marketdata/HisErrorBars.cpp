/*
 * Finds faulty bars among a security's stored ones and takes them out of the file. The clean-up
 * reads the bars in stored order, sorts them if asked, marks the faulty ones, and writes again
 * only the part from the first difference on. The sort comes before the tests because the repeat
 * test compares each bar with its neighbour in time.
 */
#include "marketdata/HisErrorBars.h"

#include "marketdata/HisDataManager.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <vector>

// One matching test is enough, and a test runs only if its flag is set. Both range ends are
// included. The time order flag is not looked at here, as order concerns the whole sequence.
bool IsErrorBar(const SHisData& bar, const SHisData* before, uint32_t flags, float priceLimit, uint32_t rangeStart,
                uint32_t rangeEnd)
{
    // The range narrows the pass to its bars; nothing outside it is touched.
    if ((flags & ERRBAR_IN_RANGE) && (bar.time < rangeStart || bar.time > rangeEnd))
        return false;
    const float lowest = std::min({bar.close, bar.high, bar.low, bar.open});
    const float highest = std::max({bar.close, bar.high, bar.low, bar.open});
    // The plain comparison also covers equal infinities, whose difference is not a number and
    // would fail the second test.
    const auto same = [](float a, float b) { return a == b || (a - b < FLT_MIN && b - a < FLT_MIN); };
    // The first test also catches negative volumes, as they too lie below FLT_MIN.
    return ((flags & ERRBAR_ZERO_VOLUME) && bar.volume < FLT_MIN) ||
           ((flags & ERRBAR_PRICE_NOT_POSITIVE) && lowest < FLT_MIN) ||
           ((flags & ERRBAR_NEGATIVE_VOLUME) && bar.volume < -FLT_MIN) ||
           ((flags & ERRBAR_PRICE_ABOVE) && highest > priceLimit) ||
           ((flags & ERRBAR_HIGH_LOW_DISORDER) && (bar.high < bar.close || bar.high < bar.low || bar.high < bar.open ||
                                                   bar.low > bar.close || bar.low > bar.open)) ||
           ((flags & ERRBAR_REPEATED) && before && same(bar.close, before->close) && same(bar.open, before->open) &&
            same(bar.high, before->high) && same(bar.low, before->low) && same(bar.volume, before->volume) &&
            same(bar.amount, before->amount)) ||
           ((flags & ERRBAR_INVALID_TIME) && bar.time <= kErrBarEarliestTime);
}

int CHisDataManager::CleanErrorBars(uint32_t errorFlags, float priceLimit, uint32_t rangeStart, uint32_t rangeEnd,
                                    CSecurities& security)
{
    if (m_header.recordSize != sizeof(SHisData) || !m_file.IsOpen())
        return 0;
    const std::string& code = security.GetCode();
    // The bars as stored, in the file's order.
    const int stored = ReadRecords(code, nullptr, 0, 0);
    if (stored <= 0)
        return 0;
    std::vector<SHisData> bars(static_cast<size_t>(stored));
    // The list shrinks to the bars really read, so no zero-filled bar is tested or written back.
    bars.resize(size_t(std::max(ReadRecords(code, bars.data(), stored, 0), 0)));
    const int n = static_cast<int>(bars.size());
    int firstChanged = n;
    if (errorFlags & ERRBAR_TIME_ORDER) {
        const auto earlier = [](const SHisData& a, const SHisData& b) { return a.time < b.time; };
        const bool ordered = n == 0 || (bars[0].time >= kErrBarEarliestTime && std::is_sorted(bars.begin(), bars.end(), earlier));
        if (!ordered) {
            std::vector<SHisData> sorted = bars;
            std::stable_sort(sorted.begin(), sorted.end(), earlier);
            // Comparing times is enough because the stable sort keeps bars of equal time in stored
            // order. Times 1, 3, 2 become 1, 2, 3, so the first change is at index 1.
            firstChanged = 0;
            while (firstChanged < n && sorted[size_t(firstChanged)].time == bars[size_t(firstChanged)].time)
                ++firstChanged;
            bars.swap(sorted);
        }
    }
    int faulty = 0;
    int firstFaulty = n;
    std::vector<bool> drop(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        // The bar before counts even if it was dropped itself, so of three identical bars the
        // first stays and the other two go.
        if (!IsErrorBar(bars[size_t(i)], i > 0 ? &bars[size_t(i - 1)] : nullptr, errorFlags, priceLimit, rangeStart,
                        rangeEnd))
            continue;
        drop[size_t(i)] = true;
        firstFaulty = std::min(firstFaulty, i);
        ++faulty;
    }
    // The stored bars from the first change on are written again without
    // the faulty ones; the bars before it stay as they are.
    const int start = std::min(firstChanged, firstFaulty);
    // A pass that only reorders bars gets past this point and rewrites the file, yet the result is
    // 0 because no bar was faulty.
    if (start >= n)
        return 0;
    std::vector<SHisData> kept;
    for (int i = start; i < n; ++i)
        if (!drop[size_t(i)])
            kept.push_back(bars[size_t(i)]);
    const int k = static_cast<int>(kept.size());
    // If bars 4 and 7 of 10 are faulty, bars 5, 6, 8 and 9 are written from index 4 and the entry
    // ends with 8. With nothing kept, the entry is only cut at start.
    const int written = k > 0 ? RewriteFrom(security, kept.data(), k, start) : TruncateAndWrite(security, nullptr, 0, start);
    security.SetDataLoaded(m_wDataKind, false);
    // A write that failed removed nothing: no bar counts as cleaned.
    return (k > 0 ? written == k : written > 0) ? faulty : 0;
}
