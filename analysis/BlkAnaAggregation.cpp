/*
 * Condenses the member values of a block into one float, with a reserved bit pattern standing for
 * a missing value on the way in and out. The aggregation first drops missing values, then may keep
 * just the smallest ones, and only then computes, so each kind works on the same filtered list.
 */
#include "analysis/BlkAnaAggregation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

float BlkAnaNoValue()
{
    const uint32_t bits = 0x00800000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool IsBlkAnaNoValue(float value)
{
    // The bits are compared, so the test matches this one pattern; a computed result equal to
    // FLT_MIN also reads as missing.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0x00800000u;
}

float AggregateBlkAnaValues(uint16_t kind, std::vector<SBlkAnaMemberValue> members, int topCount)
{
    if (kind >= kBlkAnaAggregationCount)
        return BlkAnaNoValue();
    // NaN values have to go before the sorts and extremes below, whose comparison would not be a
    // valid ordering with them.
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [](const SBlkAnaMemberValue& m) { return IsBlkAnaNoValue(m.value) || m.value != m.value; }),
                  members.end());
    const bool top = topCount > 0 && size_t(topCount) < members.size();
    if (top || kind == BLKANA_MEDIAN)
        std::sort(members.begin(), members.end(),
                  [](const SBlkAnaMemberValue& a, const SBlkAnaMemberValue& b) { return a.value < b.value; });
    if (top)
        members.resize(size_t(topCount));
    const size_t n = members.size();
    if (n == 0)
        return BlkAnaNoValue();
    double sum = 0;
    for (const SBlkAnaMemberValue& m : members)
        sum += m.value;
    const double mean = sum / double(n);
    switch (kind) {
    case BLKANA_AVERAGE: return float(mean);
    case BLKANA_SUM: return float(sum);
    case BLKANA_FLOAT_WEIGHTED:
    case BLKANA_TOTAL_WEIGHTED: {
        double weighted = 0, weights = 0;
        for (const SBlkAnaMemberValue& m : members) {
            weighted += double(m.weight) * m.value;
            weights += m.weight;
        }
        // This also keeps all-zero weights from dividing. Values 2 and 6 with weights 1 and 3 give
        // 20 / 4 = 5.
        return weights <= FLT_MIN ? BlkAnaNoValue() : float(weighted / weights);
    }
    case BLKANA_MAX:
        return std::max_element(members.begin(), members.end(),
                                [](const SBlkAnaMemberValue& a, const SBlkAnaMemberValue& b) { return a.value < b.value; })
            ->value;
    case BLKANA_MIN:
        return std::min_element(members.begin(), members.end(),
                                [](const SBlkAnaMemberValue& a, const SBlkAnaMemberValue& b) { return a.value < b.value; })
            ->value;
    case BLKANA_MEDIAN:
        // The list was sorted above for this kind. The values 1, 2, 4, 9 give (2 + 4) * 0.5 = 3.
        return n % 2 ? members[n / 2].value : float((double(members[n / 2 - 1].value) + members[n / 2].value) * 0.5);
    case BLKANA_STDDEV:
    case BLKANA_VARIANCE: {
        double squares = 0;
        for (const SBlkAnaMemberValue& m : members)
            squares += (m.value - mean) * (m.value - mean);
        // Divides by n, not n - 1: the values 1 and 3 have mean 2 and variance 1.
        const double variance = squares / double(n);
        return float(kind == BLKANA_VARIANCE ? variance : std::sqrt(variance));
    }
    }
    return BlkAnaNoValue();
}
