#pragma once
// The texts the chart shows while the user measures between two points or
// drags a line: the measure box, the slope and angle of a line, and the bar
// count of the other drawings.

#include <cstdint>
#include <string>

// Whole calendar days from one bar time to another, truncated toward zero
// (negative when the end lies before the start).
int MeasureDays(uint32_t startTime, uint32_t endTime);

// "距离:4 (6天), 涨跌:1.00, 幅度:10.00%": bars between the ends, calendar
// days, the change and the change in percent of the start value (0 when the
// start value is not above 0).
std::string MeasureText(int startBar, int endBar, int days, double startValue, double endValue);

// The angle of the screen line from (x1, y1) to (x2, y2) against the
// horizontal, 0 to 90 degrees whichever way it runs.
double LineAngleDegrees(int x1, int y1, int x2, int y2);

// "斜率:%.3f 角度:%.1f" with the value change per bar between the points
// (t: bar positions, p: values), or the angle alone ("90") for a vertical line.
std::string SlopeLabel(int x1, int y1, int x2, int y2, double t1, double t2, double p1, double p2);
