#pragma once
// The distribution of values at the day offsets around the located points:
// one column per offset -N..+N (column c stands for offset c - N, so at
// most 401 columns), per column the mean, spread, extremes and the most
// frequent value, and 100 buckets of 1 % of the value range with their
// counts and the colour level each count is drawn with.
//
// Counts are 32-bit: a run may locate far more than 65,536 points.

#include <cfloat>
#include <cstdint>
#include <vector>

// A missing value in computed series and statistics cells; compared exactly.
inline constexpr float kLocateNoValue = FLT_MIN;
inline constexpr int kLocateMinDays = 5;
inline constexpr int kLocateMaxDays = 200;
inline constexpr int kLocateMaxColumns = 2 * kLocateMaxDays + 1;
inline constexpr int kLocateBuckets = 100;
// The level of the most frequent count; the others lie in 1..221.
inline constexpr int kLocateTopShade = 221;

enum LocateColumnStat : int {
    LOCATE_STAT_MEAN = 0,
    LOCATE_STAT_STDDEV = 1,
    LOCATE_STAT_MAX = 2,
    LOCATE_STAT_MIN = 3,
    LOCATE_STAT_MODE_VALUE = 4,
    LOCATE_STAT_FIELDS = 5,
};

struct LocateStatBlock {
    float m_fMax = kLocateNoValue;
    float m_fMin = kLocateNoValue;
    float m_fStep = 0;
    int32_t m_nLargestCount = 0;
    int32_t m_nSmallestCount = 0;
    float m_fColumnStats[kLocateMaxColumns][LOCATE_STAT_FIELDS] = {};
    // Bucket b of column c at b x (2N + 1) + c.
    uint32_t m_nBucketCounts[kLocateBuckets * kLocateMaxColumns] = {};
    uint16_t m_wBucketShades[kLocateBuckets * kLocateMaxColumns] = {};
    uint32_t m_nValidCounts[kLocateMaxColumns] = {};
    uint16_t m_wModeBuckets[kLocateMaxColumns] = {};

    // Maximum and minimum to the marker, everything else 0.
    void Reset();
};

// How the modes and shades of a block are found.
enum class LocateStatKind {
    // The centre column (the located day itself, all 0 %) gets no mode and
    // keeps its mean; shades by the rank of the count among the distinct counts.
    Price,
    // Every column gets a mode; shades in proportion between the smallest
    // and the largest count.
    Indicator,
};

// Fills a reset block from rows of 2N + 1 values each (the marker where a
// point has no value); rows is rowCount x (2N + 1) floats. days must lie in 1..200.
void FillLocateStatBlock(LocateStatBlock& block, const std::vector<float>& rows, int days, LocateStatKind kind);
