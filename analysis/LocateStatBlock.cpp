/*
 * Condenses the rows of all points into statistics per column and a grid of value buckets by
 * column, shaded by how often each cell was hit. FillLocateStatBlock drives the steps in a fixed
 * order: the column statistics give the overall range, the range gives the bucket step, the counts
 * give the modes, and the shades need the counts as FindModes leaves them. The block must have
 * been Reset before, since counts are added up and empty cells are not written.
 */
#include "analysis/LocateStatBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void LocateStatBlock::Reset()
{
    m_fMax = kLocateNoValue;
    m_fMin = kLocateNoValue;
    m_fStep = 0;
    m_nLargestCount = 0;
    m_nSmallestCount = 0;
    std::memset(m_fColumnStats, 0, sizeof m_fColumnStats);
    std::memset(m_nBucketCounts, 0, sizeof m_nBucketCounts);
    std::memset(m_wBucketShades, 0, sizeof m_wBucketShades);
    std::memset(m_nValidCounts, 0, sizeof m_nValidCounts);
    std::memset(m_wModeBuckets, 0, sizeof m_wModeBuckets);
}

namespace {

// False when no row holds a value.
bool ColumnStatistics(LocateStatBlock& block, const std::vector<float>& rows, int columns)
{
    // Rows lie end to end, so column c of row r is at r * columns + c; the bucket grid uses the
    // same scheme with the bucket as row.
    const size_t rowCount = rows.size() / size_t(columns);
    bool any = false;
    for (int c = 0; c < columns; ++c) {
        double sum = 0;
        float maximum = 0, minimum = 0;
        uint32_t valid = 0;
        for (size_t r = 0; r < rowCount; ++r) {
            const float v = rows[r * size_t(columns) + size_t(c)];
            if (v == kLocateNoValue)
                continue;
            // The first valid value sets both limits, so the starting zeros do not leak into a
            // column of only positive or only negative values.
            if (valid == 0 || v > maximum)
                maximum = v;
            if (valid == 0 || v < minimum)
                minimum = v;
            sum += v;
            ++valid;
        }
        float* stats = block.m_fColumnStats[c];
        block.m_nValidCounts[c] = valid;
        // A column without values keeps the zeros of Reset and has no part in the overall range.
        if (valid == 0)
            continue;
        const double mean = sum / valid;
        double squares = 0;
        for (size_t r = 0; r < rowCount; ++r) {
            const float v = rows[r * size_t(columns) + size_t(c)];
            if (v != kLocateNoValue)
                squares += (v - mean) * (v - mean);
        }
        stats[LOCATE_STAT_MEAN] = float(mean);
        // Divides by the count itself, not by one less: the values 1 and 3 give mean 2 and
        // deviation 1.
        stats[LOCATE_STAT_STDDEV] = float(std::sqrt(squares / valid));
        stats[LOCATE_STAT_MAX] = maximum;
        stats[LOCATE_STAT_MIN] = minimum;
        if (!any || maximum > block.m_fMax)
            block.m_fMax = maximum;
        if (!any || minimum < block.m_fMin)
            block.m_fMin = minimum;
        any = true;
    }
    return any;
}

void CountBuckets(LocateStatBlock& block, const std::vector<float>& rows, int columns)
{
    const size_t rowCount = rows.size() / size_t(columns);
    for (size_t r = 0; r < rowCount; ++r)
        for (int c = 0; c < columns; ++c) {
            const float v = rows[r * size_t(columns) + size_t(c)];
            if (v == kLocateNoValue)
                continue;
            // Computed in double and clamped before the cut, so no value
            // (however far out) converts out of range.
            const double at = std::clamp((double(v) - block.m_fMin) / block.m_fStep, 0.0, double(kLocateBuckets - 1));
            // With minimum 0 and step 0.5, the value 12.3 gives 24.6 and falls into bucket 24. The
            // maximum can land on the upper end, where the clamp keeps it in the last bucket.
            const int b = int(at);
            ++block.m_nBucketCounts[b * columns + c];
        }
}

void FindModes(LocateStatBlock& block, int columns, int centre)
{
    uint32_t largest = 0, smallest = 0;
    for (int c = 0; c < columns; ++c) {
        // The lowest bucket holds the minimum itself; it is never the mode.
        block.m_nBucketCounts[c] = 0;
        uint32_t best = 0;
        int mode = 0;
        for (int b = 0; b < kLocateBuckets; ++b) {
            const uint32_t k = block.m_nBucketCounts[b * columns + c];
            if (k == 0)
                continue;
            largest = std::max(largest, k);
            smallest = smallest == 0 ? k : std::min(smallest, k);
            // Strictly greater, so among equally frequent buckets the lowest becomes the mode.
            if (k > best) {
                best = k;
                mode = b;
            }
        }
        if (c == centre)
            continue;
        block.m_wModeBuckets[c] = uint16_t(mode);
        // The mode's value is the lower edge of its bucket: bucket 24 with step 0.5 and minimum 0
        // gives 12. A column with no counts left keeps mode 0 and so gets the minimum.
        block.m_fColumnStats[c][LOCATE_STAT_MODE_VALUE] = float(mode) * block.m_fStep + block.m_fMin;
    }
    // In a price block the centre is the point's own day, where the change is 0 in every row, so
    // the mean stands in for the mode.
    if (centre >= 0)
        block.m_fColumnStats[centre][LOCATE_STAT_MODE_VALUE] = block.m_fColumnStats[centre][LOCATE_STAT_MEAN];
    block.m_nLargestCount = int32_t(std::min<uint32_t>(largest, INT32_MAX));
    block.m_nSmallestCount = int32_t(std::min<uint32_t>(smallest, INT32_MAX));
}

// Shades by the rank of a count among the distinct counts, so one very frequent cell does not
// press the others together. Counts 3, 7, 7 and 50 have three ranks and give 74, 147, 147 and 221.
void RankShades(LocateStatBlock& block, int columns)
{
    const int cells = kLocateBuckets * columns;
    std::vector<uint32_t> counts;
    for (int i = 0; i < cells; ++i)
        if (block.m_nBucketCounts[i])
            counts.push_back(block.m_nBucketCounts[i]);
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    const int64_t distinct = int64_t(counts.size());
    for (int i = 0; i < cells; ++i) {
        const uint32_t k = block.m_nBucketCounts[i];
        if (!k)
            continue;
        const int64_t rank = std::lower_bound(counts.begin(), counts.end(), k) - counts.begin();
        block.m_wBucketShades[i] = uint16_t((rank + 1) * 220 / distinct + 1);
    }
}

// Shades in proportion to the count itself, unlike RankShades: with 3 as the smallest and 50 as
// the largest count, 3 gives 5, 7 gives 24 and 50 gives 225.
void SpanShades(LocateStatBlock& block, int columns)
{
    const int cells = kLocateBuckets * columns;
    const int64_t smallest = block.m_nSmallestCount, span = int64_t(block.m_nLargestCount) - smallest;
    for (int i = 0; i < cells; ++i) {
        const uint32_t k = block.m_nBucketCounts[i];
        if (!k)
            continue;
        // Every count equal: each is the most frequent, drawn at the top level.
        block.m_wBucketShades[i] =
            uint16_t(span == 0 ? kLocateTopShade : std::min<int64_t>((int64_t(k) - smallest + 1) * 220 / span + 1, 0xFFFF));
    }
}

} // namespace

void FillLocateStatBlock(LocateStatBlock& block, const std::vector<float>& rows, int days, LocateStatKind kind)
{
    if (days < 1 || days > kLocateMaxDays)
        return;
    const int columns = 2 * days + 1;
    // Without a single value the block stays as Reset left it, with the no-value marker as its
    // limits.
    if (!ColumnStatistics(block, rows, columns))
        return;
    // Equal values would make the step 0 and CountBuckets divide by it. If all are 5, the range
    // becomes 4 to 6 with step 0.02, and they fall into bucket 50.
    if (block.m_fMax - block.m_fMin <= FLT_MIN) {
        block.m_fMax += 1;
        block.m_fMin -= 1;
    }
    // In double: the span of values near the float limits would overflow.
    block.m_fStep = float((double(block.m_fMax) - double(block.m_fMin)) * 0.01);
    CountBuckets(block, rows, columns);
    // Only price blocks have a centre column to treat apart; -1 turns that off for indicator
    // values.
    FindModes(block, columns, kind == LocateStatKind::Price ? days : -1);
    if (kind == LocateStatKind::Price)
        RankShades(block, columns);
    else
        SpanShades(block, columns);
}
