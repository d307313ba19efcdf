/*
 * Turns the ends of a measurement or a dragged line into label text, from plain numbers alone. The
 * slope label takes its angle from LineAngleDegrees and the bar-count label of kind 52 its days
 * from MeasureDays. The two predicates sort the drawing kinds by label, the slope kinds being a
 * subset of the labelled ones.
 */
#include "chartwindows/MeasureLabels.h"

#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int MeasureDays(uint32_t startTime, uint32_t endTime)
{
    // Widened to 64 bits before subtracting, since the unsigned difference would wrap when the end
    // lies before the start.
    const int64_t seconds = static_cast<int64_t>(endTime) - static_cast<int64_t>(startTime);
    return static_cast<int>(seconds / 86400); // C++ division truncates toward zero
}

std::string MeasureText(int startBar, int endBar, int days, double startValue, double endValue)
{
    const double change = endValue - startValue;
    const double percent = startValue > 0 ? change / startValue * 100.0 : 0.0;
    return Format("距离:%d (%d天), 涨跌:%.2f, 幅度:%.2f%%", endBar - startBar, days, change, percent);
}

double LineAngleDegrees(int x1, int y1, int x2, int y2)
{
    // Screen y grows downward: a line rising to the right has a positive angle.
    double a = std::atan2(static_cast<double>(y1 - y2), static_cast<double>(x2 - x1)) * 180.0 / M_PI;
    // Folds atan2's range onto 0 to 90: 135 and -135 both give 45, and -30 gives 30.
    if (a > 90)
        a = 180 - a;
    else if (a < -90)
        a = a + 180;
    else if (a < 0)
        a = -a;
    return a;
}

std::string SlopeLabel(int x1, int y1, int x2, int y2, double t1, double t2, double p1, double p2)
{
    const double angle = LineAngleDegrees(x1, y1, x2, y2);
    // Equal t values must leave here too, because the slope divides by t2 - t1.
    if (x1 == x2 || t1 == t2)
        return Format("%.0f", angle);
    return Format("斜率:%.3f 角度:%.1f", (p2 - p1) / (t2 - t1), angle);
}

bool ShowsSlopeDragLabel(int kind)
{
    return kind == 3 || kind == 12 || kind == 37 || kind == 39 || kind == 40;
}

bool ShowsDragLabel(int kind)
{
    return ShowsSlopeDragLabel(kind) || kind == 21 || kind == 22 || kind == 29 || kind == 52 || kind == 61;
}

std::string BarCountDragLabel(int kind, double t1, double t2, uint32_t time1, uint32_t time2)
{
    const double span = t2 - t1;
    // Far beyond any bar list: held rather than converted out of range.
    const int n = std::isfinite(span) ? static_cast<int>(std::clamp(span, -1e9, 1e9)) : 0;
    // From 2.0 to 5.9 n is 3: kind 21 shows 3, kind 29 shows 4, and kind 52 alone keeps the sign.
    if (kind == 52)
        return Format("周期：%d, 自然日：%d", n, MeasureDays(time1, time2));
    if (kind == 21 || kind == 22)
        return Format("%d", std::abs(n));
    return Format("%d", std::abs(n) + 1);
}
