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

// The kinds that show a label while they are dragged out (segment, trend
// line, cycle line, symmetric line, rectangle, the Gann fan and box, the
// speed lines, the time ruler, the box line); of these the segment, the
// trend line and the angle tools show their slope and angle.
bool ShowsDragLabel(int kind);
bool ShowsSlopeDragLabel(int kind);

// The bar count of the other labelled kinds between bar positions t1 and
// t2: "%d" of |n| for the cycle and symmetric lines (21, 22), |n| + 1 bars
// for the rest, and "周期：%d, 自然日：%d" with n and the calendar days
// between the two bars' times for the time ruler (52); n = (int)(t2 - t1).
std::string BarCountDragLabel(int kind, double t1, double t2, uint32_t time1, uint32_t time2);
