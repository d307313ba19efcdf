/*
 * Works out which bar indexes the view should cover, by arithmetic alone, for a located bar, a
 * highlighted run or a forecast, plus the forecast band's prices. The first two return false and
 * leave out untouched when nothing has to move.
 */
#include "chartwindows/ChartMarkRanges.h"

#include <algorithm>

bool LocateViewRange(int i, int firstVisible, int lastVisible, int visibleBars, SViewRequest* out, int place)
{
    if (i >= firstVisible && i <= lastVisible)
        return false;
    const int width = std::max(visibleBars, 1);
    // With 50 visible bars and i = 200, the left edge gives 200..249, the right 151..200 and the
    // centre 175..224.
    const int first = place == LOCATE_LEFT ? i : place == LOCATE_RIGHT ? i - width + 1 : i - visibleBars / 2;
    out->first = std::max(0, first);
    out->last = out->first + width - 1;
    return true;
}

bool RunViewRange(int s, int e, int firstVisible, int lastVisible, int visibleBars, int futureBars,
                  SViewRequest* out)
{
    if (s >= firstVisible && e <= lastVisible)
        return false;
    const int width = std::max(visibleBars, 1);
    const int room = std::max(futureBars, 0);
    if (e - s + 1 + 2 * room > width) {
        // Longer than the view: the view widens to the run and its room.
        out->first = std::max(0, s - room);
        out->last = e + room;
    } else if (s < firstVisible) {
        out->first = std::max(0, s - room);
        out->last = out->first + width - 1;
    } else {
        out->last = e + room;
        out->first = std::max(0, out->last - width + 1);
        // Counted again from first, because a first clamped to 0 would otherwise leave the view
        // too narrow.
        out->last = out->first + width - 1;
    }
    return true;
}

SViewRequest ForecastViewRange(int lastIndex, int visibleBars, int length)
{
    SViewRequest v;
    v.last = lastIndex + length;
    const int width = visibleBars <= length ? length + 12 : visibleBars;
    // With lastIndex 99, length 20 and 100 visible bars this is max(20, 87, 0), so the view
    // becomes 87..119.
    v.first = std::max({v.last - width + 1, lastIndex - 12, 0});
    return v;
}

void ForecastBandPrices(float close, float upperPercent, float lowerPercent, float widthPercent, float* upper,
                        float* lower)
{
    *upper = ((widthPercent * 0.5f + upperPercent) * 0.01f + 1.0f) * close;
    *lower = ((lowerPercent - widthPercent * 0.5f) * 0.01f + 1.0f) * close;
}
