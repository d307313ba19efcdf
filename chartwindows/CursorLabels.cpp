/*
 * Turns the crosshair's bar time and value into label strings and works out the rectangle for the
 * value label. Each function depends on its arguments alone, so they can be called in any order.
 */
#include "chartwindows/CursorLabels.h"

#include "foundation/util/DataCycle.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <cmath>

namespace {
const char* const kWeekdays[7] = {"日", "一", "二", "三", "四", "五", "六"};
}

std::string FormatKLineCursorTime(uint32_t time, uint16_t cycle, bool hasBars)
{
    if (!hasBars || time == 0)
        return "N/A";
    const ChinaDateTime t = ToChinaTime(time);
    if (cycle < CYCLE_DAY || cycle == CYCLE_MULTI_MIN)
        return Format("%02d/%02d,%02d:%02d", t.month, t.day, t.hour, t.minute);
    if (cycle == CYCLE_MULTI_SEC)
        return Format("%02d,%02d:%02d:%02d", t.day, t.hour, t.minute, t.second);
    return Format("%04d/%02d/%02d,%s", t.year, t.month, t.day, kWeekdays[t.dayOfWeek % 7]);
}

std::string FormatIntradayCursorTime(uint32_t time)
{
    const ChinaDateTime t = ToChinaTime(time);
    return Format("%02d:%02d", t.hour, t.minute);
}

std::string FormatCursorValue(float value, int unitExponent, bool pricePane, int decimals)
{
    // An exponent of 4 shows 25000000 as "2500"; exponents 0 and 1 leave the value undivided.
    if (unitExponent > 1)
        return Format("%.0f", value / std::pow(10.0, unitExponent));
    if (value >= 10000)
        return Format("%.0f", value);
    if (pricePane) {
        // The format string is itself formatted first: 3 decimals give "%.3f", and a negative
        // count falls back to "%.2f".
        const std::string format = Format("%%.%df", decimals < 0 ? 2 : decimals);
        return Format(format.c_str(), value);
    }
    return Format("%.2f", value);
}

std::string FormatCursorBarNumber(int bar)
{
    return Format("(%d)", bar + 1);
}

std::string FormatCursorChange(float value, float previousClose)
{
    // Written as a negation so that a NaN close also gives the empty text instead of reaching the
    // division.
    if (!(previousClose > 0))
        return {};
    return Format("%.2f%%", (value - previousClose) / previousClose * 100.0);
}

SLabelBox PlaceValueLabelBox(const SValueBoxPlace& p)
{
    const int height = 2 * p.lineHeight;
    // The threshold is four lines although the box is two high: with lineHeight 18 and regionTop
    // 0, y = 71 counts as near and 72 does not.
    const bool nearTop = p.y - 4 * p.lineHeight < p.regionTop;
    SLabelBox box;
    if (!p.insidePrice) {
        box.left = p.axisLeft;
        box.right = p.axisRight;
        box.top = nearTop ? p.y : p.y - height;
    } else {
        // With timeLeft 0 and width 64, x = 65 puts the box at the pane's left edge, while x = 64
        // puts it at 65, just right of the crosshair.
        if (p.rightAxis)
            box.left = p.x - p.width > p.timeLeft ? p.paneLeft : p.x + 1;
        else
            box.left = p.x + p.width < p.timeRight ? p.paneRight - p.width : p.x - p.width;
        box.right = box.left + p.width;
        box.top = nearTop ? p.y + 1 : p.y - height;
    }
    box.bottom = box.top + height;
    return box;
}
