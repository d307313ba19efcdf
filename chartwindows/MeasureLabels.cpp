#include "chartwindows/MeasureLabels.h"

#include "platform/text/Format.h"

#include <cmath>

int MeasureDays(uint32_t startTime, uint32_t endTime)
{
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
    if (x1 == x2 || t1 == t2)
        return Format("%.0f", angle);
    return Format("斜率:%.3f 角度:%.1f", (p2 - p1) / (t2 - t1), angle);
}
