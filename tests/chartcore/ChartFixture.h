#pragma once
// A small chart for series and axis tests: bars in a chart data list, a time
// axis of 10 pixels per bar (bar i at x = 3 + 10 i) and a value axis of one
// pixel per value unit (value v at y = 100 - v), and a pane that owns them.

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ChartSeriesOwner.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "formula/core/DataObjArr.h"

#include <vector>

namespace charttest {

class CFakeSeriesOwner : public IChartSeriesOwner {
public:
    CSecurities* GetChartSecurity() const override { return security; }
    int GetChartCycle() const override { return cycle; }
    bool ShowsSwingPrices() const override { return swing; }
    float GetQuoteField(int field, CSecurities*) const override { return field == 12 ? prevClose : dayOpen; }

    CSecurities* security = nullptr;
    int cycle = 8;
    bool swing = false;
    float prevClose = 0;
    float dayOpen = 0;
};

struct SBar {
    float open, high, low, close, volume;
};

struct SChartFixture {
    SChartDataList list;
    CTimeCoordinateAxis time;
    CCoordinateAxis value;
    CFakeSeriesOwner owner;

    // Day bars one day apart; the time axis shows bars first..last at pixelsPerBar.
    explicit SChartFixture(const std::vector<SBar>& bars, int pixelsPerBar = 10)
    {
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        list.SetCycle(8);
        std::vector<SHisData> his;
        uint32_t t = 1704672000u; // 2024-01-08 08:00 China time, a Monday
        for (const SBar& b : bars) {
            his.push_back(SHisData{t, b.open, b.high, b.low, b.close, b.volume, b.close * b.volume});
            t += 86400;
        }
        list.AssignBars(his);
        ShowBars(0, static_cast<int>(bars.size()) - 1, pixelsPerBar);
        value.SetPlacement(AXIS_RIGHT);
        value.SetAxisRect(200, 0, 250, 100);
        value.SetValueRange(100, 0, FALSE, TRUE);
    }

    // Bar first at x = 3, pixelsPerBar apart; last..first + 10 spans the axis.
    void ShowBars(int first, int last, int pixelsPerBar)
    {
        time.m_bFixedMargins = true;
        time.SetSource(&list, nullptr);
        time.RebuildTimes();
        const int span = std::max(last - first, 1);
        time.SetAxisRect(0, 100, 3 + span * pixelsPerBar + 1, 120);
        time.SetValueRange(static_cast<float>(last), static_cast<float>(first), FALSE, FALSE);
    }

    template <class Series>
    void Bind(Series& s)
    {
        s.SetDataList(&list);
        s.SetAxes(&value, &time);
    }
    // Price series are valid over every bar of the list, as their pane sets them.
    void BindBars(CCandleLineObjArr& s)
    {
        Bind(s);
        s.SetValidRange(0, list.GetCount() - 1);
    }
};

// A formula result of the values (first valid at first).
inline CDataObjArr Result(const std::vector<float>& values, int first = 0)
{
    CDataObjArr r(static_cast<int>(values.size()), first);
    for (size_t i = 0; i < values.size(); ++i)
        r[static_cast<int>(i)] = values[i];
    return r;
}

} // namespace charttest
