#pragma once
// The hover tip of a K-line bar: its date line, the four prices, volume,
// amount and the change against the bar before it.

#include <string>

struct SBarTipValues {
    std::string dateLine; // as the crosshair's time label shows it
    float open = 0, high = 0, low = 0, close = 0;
    float volume = 0, amount = 0;
    float base = 0; // the close the change is measured from
    int decimals = 2;
};

// The change base of bar index of count bars: the first bar its own close;
// the last bar the quote's previous close when there is one; else the close
// of the bar before.
float BarTipBase(int index, int count, float ownClose, float previousBarClose, float quotePreviousClose);

// "日期\r\n最高: ..\r\n开盘: ..\r\n最低: ..\r\n收盘: ..\r\n总量: ..\r\n总额: ..\r\n涨幅: ..%\r\n";
// the amount in units of ten thousand.
std::string FormatBarTipText(const SBarTipValues& v);
