/*
 * Works out the geometry, texts and minute records of the day recall as plain functions of their
 * arguments; CDayRecallRequests alone keeps state, the day last asked for.
 */
#include "panels/DayRecallLayout.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <algorithm>

CRect DayRecallPlace(const CRect& viewClient)
{
    const int w = viewClient.Width(), h = viewClient.Height();
    return CRect(viewClient.right - 2 * w / 5, viewClient.bottom - 2 * h / 5, viewClient.right, viewClient.bottom);
}

SDayRecallBoxes DayRecallLayout(const CRect& client, int minuteCount, int rowHeight)
{
    SDayRecallBoxes b;
    CRect c = client;
    c.DeflateRect(1, 1);
    const int w = c.Width();
    b.title = CRect(c.left, c.top, c.right, c.top + kDayRecallTitleHeight);
    // Dividing before doubling drops the remainder: a width of 100 gives the chart 66 and the list
    // 34.
    b.chart = CRect(c.left, c.top + kDayRecallTitleHeight, c.left + 2 * (w / 3), c.bottom);
    b.list = CRect(b.chart.right, b.chart.top, c.right, c.bottom);
    b.scroll = CRect(b.list.right - kDayRecallScrollWidth, b.list.top, b.list.right, b.list.bottom);
    b.minutes = CRect(b.list.left, b.list.top, b.list.right - kDayRecallScrollWidth, b.list.bottom);
    // A row height of 0 gives no rows, and a client too low for the title gives no negative count.
    b.rowsPerPage = rowHeight > 0 ? std::max(b.minutes.Height(), 0) / rowHeight : 0;
    // With 240 minutes and 20 rows the list starts at row 220; fewer minutes than rows start at 0.
    b.firstRow = std::max(minuteCount - b.rowsPerPage, 0);
    return b;
}

std::vector<SChartMinuteItem> DayRecallMinutes(const std::vector<SHisData>& bars)
{
    std::vector<SChartMinuteItem> out;
    out.reserve(bars.size());
    double volume = 0, value = 0;
    for (const SHisData& bar : bars) {
        SChartMinuteItem m;
        static_cast<SHisData&>(m) = bar;
        volume += bar.volume;
        value += double(bar.close) * bar.volume;
        // The closes are weighted by volume: 100 at 10 and 300 at 12 average 4600 / 400 = 11.5.
        m.average = volume > 1.0 ? static_cast<float>(value / volume) : 0.0f;
        out.push_back(m);
    }
    return out;
}

std::string DayRecallVolumeText(float volume)
{
    if (volume >= 1)
        return Format("%.0f", volume);
    if (volume > 0)
        return Format("%.2f", volume);
    return "---";
}

std::string DayRecallTitle(const std::string& name, uint32_t time)
{
    const ChinaDateTime d = ToChinaTime(time);
    return name + Format(" %04d-%02d-%02d", d.year, d.month, d.day);
}

bool CDayRecallRequests::ShouldRequest(uint32_t time)
{
    const int64_t day = ChinaDayNumber(time);
    if (day == m_pendingDay)
        return false;
    m_pendingDay = day;
    return true;
}
