#pragma once
// Volume by price over the bars in view: mode 1 keeps only the largest bar
// volume (each bar is drawn at its own average price); the other modes spread
// each bar's volume evenly over the price rows its range covers, rows of
// about 3 pixels, mode 3 weighting older bars down by (n - 1) / n per later
// bar so the latest trading counts most.

#include <vector>

class SDataList;

struct SVolumeProfile {
    static constexpr int kMaxRows = 51200;
    std::vector<float> rows; // row r covers lowest + r x step
    int rowCount = 0;
    float rowMax = 0;
    float lowest = 0;
    float step = 0;
};

// bars first..last (clipped to the list); pixelSpan = |y(low) - y(high)| of
// the visible range on the pane's axis. At least one row and a step above 0
// even when every price is the same or the pane is tiny; never more than
// kMaxRows rows. False (profile empty) without bars.
bool CalcVolumeProfile(const SDataList& bars, int first, int last, int mode, int pixelSpan, SVolumeProfile& out);
