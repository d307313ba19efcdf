#pragma once
// The anti-clock price-volume curve of the main chart's bars: the N-bar
// averages of the close (up) against those of the volume (across), joined
// in bar order; a segment whose average price rises is drawn in the up-line
// colour, the others in the down-line colour.

#include "foundation/util/HisData.h"

#include <string>
#include <vector>

struct SAntiClockSeries {
    std::vector<float> price;  // N-bar average close per bar
    std::vector<float> volume; // N-bar average volume per bar
    int first = -1;            // first valid bar (N - 1), -1 none
};
// Running sums in f32 as the curve always did; N is clamped to 1..5000.
// Fewer bars than N: nothing valid.
SAntiClockSeries AntiClockAverages(const std::vector<SHisData>& bars, int days);

// The value range of values[from..to]; a flat one becomes -1..1.
void AntiClockRange(const std::vector<float>& values, int from, int to, float* low, float* high);

// The bars the curve joins: from the later of the first visible and the
// first valid bar to the last visible one; false when fewer than four points.
bool AntiClockSpan(const SAntiClockSeries& s, int firstVisible, int lastVisible, int* from, int* to);

// Scheme colour entry of the segment ending at bar i: 4 when the average
// price rose, else 5 (equal averages too).
int AntiClockSegmentColour(const SAntiClockSeries& s, int i);
// The cursor's ellipse is drawn on the cursor bar unless it is the start.
bool AntiClockEllipseAt(int i, int from, int cursor);

// "逆时钟量价图，参数(20)".
std::string AntiClockLegend(int days);
