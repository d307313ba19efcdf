#pragma once
// What the day recall (the intraday chart of the day under a day chart's
// cursor, beside a list of its minutes) works out without drawing: its
// place over the chart view, its boxes and the list's last page, the day's
// minutes with their running average, the list's volume texts, and the one
// request for a day whose minutes are not stored yet.

#include "chartcore/data/ChartDataList.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// The lower-right two fifths of the view's client area (screen coordinates).
CRect DayRecallPlace(const CRect& viewClient);

struct SDayRecallBoxes {
    CRect title;   // the 21-pixel title row
    CRect chart;   // two thirds of the width: the day's intraday chart
    CRect list;    // the rest: minute list and scroll bar
    CRect scroll;  // the 12 pixels at the list's right
    CRect minutes; // the list less the scroll bar
    int rowsPerPage = 0;
    int firstRow = 0; // the last page shows after every layout
};
constexpr int kDayRecallTitleHeight = 21;
constexpr int kDayRecallRowHeight = 21;
constexpr int kDayRecallScrollWidth = 12;
SDayRecallBoxes DayRecallLayout(const CRect& client, int minuteCount, int rowHeight = kDayRecallRowHeight);

// The day's 1-minute bars as intraday records; the running average is 0
// until the running volume passes 1.0.
std::vector<SChartMinuteItem> DayRecallMinutes(const std::vector<SHisData>& bars);

// "%.0f" from 1 up, "%.2f" above 0, "---" for nothing (a negative volume
// counts as nothing).
std::string DayRecallVolumeText(float volume);

// "name YYYY-MM-DD" of the day of time.
std::string DayRecallTitle(const std::string& name, uint32_t time);

// The day whose minutes were asked for: a second ask for the same day goes
// out only after its data came (Arrived) or another day was asked for.
class CDayRecallRequests {
public:
    // Whether a request for the day of time is to go out now.
    bool ShouldRequest(uint32_t time);
    void Arrived() { m_pendingDay = -1; }

private:
    int64_t m_pendingDay = -1;
};
