/*
 * Builds the text of a bar's hover tip: BarTipBase picks the close that the percentage change is
 * measured from, and FormatBarTipText prints that change with the bar's values.
 */
#include "chartwindows/BarTip.h"

#include <cfloat>
#include <cstdio>

namespace {

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

float BarTipBase(int index, int count, float ownClose, float previousBarClose, float quotePreviousClose)
{
    // A quote close below FLT_MIN, such as zero, counts as absent.
    if (index == count - 1 && quotePreviousClose >= FLT_MIN)
        return quotePreviousClose;
    return index > 0 ? previousBarClose : ownClose;
}

std::string FormatBarTipText(const SBarTipValues& v)
{
    const int d = v.decimals < 0 ? 0 : (v.decimals > 6 ? 6 : v.decimals);
    // A close of 11 on a base of 10 gives 10 percent; a zero base gives 0 instead of dividing.
    const double change = v.base != 0 ? (static_cast<double>(v.close) - v.base) / v.base * 100.0 : 0.0;
    std::string text = v.dateLine + "\r\n";
    text += "最高: " + Fixed(v.high, d) + "\r\n";
    text += "开盘: " + Fixed(v.open, d) + "\r\n";
    text += "最低: " + Fixed(v.low, d) + "\r\n";
    text += "收盘: " + Fixed(v.close, d) + "\r\n";
    text += "总量: " + Fixed(v.volume, 0) + "\r\n";
    text += "总额: " + Fixed(static_cast<double>(v.amount) * 0.0001, 1) + "\r\n";
    text += "涨幅: " + Fixed(change, d) + "%\r\n";
    return text;
}
