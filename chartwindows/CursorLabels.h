#pragma once
// The texts of the crosshair's two labels: the time of the bar under the
// crosshair on the time axis, and the value with its second line (the bar
// number, or the change against the previous close on the intraday chart)
// on the value axis.

#include <cstdint>
#include <string>

// K-line time label of a bar time in a data cycle: minute cycles and the
// multi-minute cycle "03/20,14:35", multi-second "20,14:35:08", every other
// "2009/03/20,五" with the weekday. Without bars or a time: "N/A".
std::string FormatKLineCursorTime(uint32_t time, uint16_t cycle, bool hasBars);
// Intraday time label "14:35".
std::string FormatIntradayCursorTime(uint32_t time);

// Value label: a unit exponent above 1 divides by that power of ten ("%.0f");
// from 10000 up "%.0f"; in the price pane the security's decimals; else "%.2f".
std::string FormatCursorValue(float value, int unitExponent, bool pricePane, int decimals);
// Second K-line line: the 1-based bar number "(%d)".
std::string FormatCursorBarNumber(int bar);
// Second intraday line in the price area: "%.2f%%" of the change against the
// previous close; empty without a previous close.
std::string FormatCursorChange(float value, float previousClose);

// Where the value label box (two lines of lineHeight, width wide) goes.
struct SValueBoxPlace {
    int x = 0, y = 0;           // the crosshair point
    int regionTop = 0;
    int axisLeft = 0, axisRight = 0; // the value axis the box sits in
    // Inside the price pane instead (K-line, crosshair on, details over the
    // axis): the pane's data area and the time axis' ends.
    bool insidePrice = false;
    bool rightAxis = true;
    int paneLeft = 0, paneRight = 0;
    int timeLeft = 0, timeRight = 0;
    int width = 64;
    int lineHeight = 18;
};

// On the value axis the box ends at y, or starts there when the top is near.
// Inside the price pane it lies on the side away from the value axis, at the
// pane's edge unless the crosshair is too close to it, then beside the
// crosshair; it ends at y or starts just below it near the top.
struct SLabelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
SLabelBox PlaceValueLabelBox(const SValueBoxPlace& p);
