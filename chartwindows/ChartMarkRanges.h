#pragma once
// Where the main chart's view moves so that marked bars are seen: a located
// bar is centred when it lies outside the view; a highlighted run is brought
// in whole (widening the view when it is longer); a forecast band makes room
// after the last bar. Bar indexes throughout; the view keeps its width where
// it can.

struct SViewRequest {
    int first = 0;
    int last = 0;
};

// Where a located bar goes when it lies outside the view.
enum ELocatePlace { LOCATE_CENTRE = 0, LOCATE_LEFT = 1, LOCATE_RIGHT = 2 };
// false when bar i is already in firstVisible..lastVisible; else the view of
// the same width with bar i in the middle, at the left or at the right edge.
bool LocateViewRange(int i, int firstVisible, int lastVisible, int visibleBars, SViewRequest* out,
                     int place = LOCATE_CENTRE);
// false when s..e is already in view. The run gets futureBars of room on
// the side it came in from.
bool RunViewRange(int s, int e, int firstVisible, int lastVisible, int visibleBars, int futureBars,
                  SViewRequest* out);
// The view of a forecast of length bars after lastIndex: the last position
// lastIndex + length (a view of at most length positions becomes length + 12
// wide), the first not before lastIndex - 12 nor 0.
SViewRequest ForecastViewRange(int lastIndex, int visibleBars, int length);
// The band's prices around the last close: upper and lower percentages,
// widened by half the band width each way.
void ForecastBandPrices(float close, float upperPercent, float lowerPercent, float widthPercent, float* upper,
                        float* lower);
