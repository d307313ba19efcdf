#pragma once
// The zigzag scan behind ZIG, FLATZIG, PEAK, TROUGH and their variants.

#include <cstdint>
#include <vector>

// A turning point: bar index and value.
struct SZigPoint {
    uint32_t index;
    float value;
};

struct SZigZagParams {
    float* output = nullptr;      // count values
    const float* x = nullptr;     // the series, or the low side
    const float* h = nullptr;     // the high side, or null
    int count = 0;
    int first = 0;                // start bar, 0 <= first < count
    float threshold = 0;          // percent, or an absolute change
    bool absolute = false;
    bool flat = false;            // legs drawn between 0 and 1
    // With either list given the scan collects turning points (peaks are the
    // turns to down, troughs the turns to up) and writes only output[first];
    // without both it draws the line into output from first on.
    std::vector<SZigPoint>* peaks = nullptr;
    std::vector<SZigPoint>* troughs = nullptr;
};

// One pass over the bars; nothing happens for a start outside the bars.
void ZigZagScan(const SZigZagParams& params);

// The series of the M-th latest turning point (its value, or with distance
// the bars since it) into output from points[m-1].index on; that index, or
// -1 when there are fewer than m points.
int ZigPointSeries(const std::vector<SZigPoint>& points, int m, bool distance, int count, float* output);
