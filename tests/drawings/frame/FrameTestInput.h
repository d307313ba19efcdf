#pragma once
// What the drawing tests in the real main frame share: the day bars their
// chart shows and a plain left click that lets the frame answer it.

#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <vector>

namespace drawingframe {

// 400 day bars of SH600000 from 2008-06-02, no ex-rights events.
inline std::vector<SHisData> DayBars()
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2008, 6, 2);
    options.tradingDays = 400;
    options.exRightsChance = 0;
    return marketgen::MakeDayHistory(9, options).bars;
}

inline void Click(QWidget* w, QPoint at)
{
    guitest::SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    guitest::PumpFor(30);
}

} // namespace drawingframe
