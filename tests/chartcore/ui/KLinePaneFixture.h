/*
 * Generates a repeatable chart and paints it in three stages. The constructor loads the bars into
 * one data list, ties the series and axes to it and works out the averages and volumes. Layout
 * then places the plots, picks the bars in view and scales the value axes to them, and Paint draws
 * from the state Layout left. So Layout must run before the first Paint and again whenever the
 * size or the bars shown change. The constructor also replaces the process-wide mirror settings
 * and does not put the old ones back.
 */
#pragma once
// A K-line chart of a generated security as the panes will lay it out: a
// price pane with candles and two moving averages, a volume pane under it and
// the time axis at the bottom, value axes on the right. The bars come through
// the chart data list loader from an in-memory history store. Used by the
// rendering test and the chart benchmark.

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/data/ChartDataLoaders.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/VolumeObjArr.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/SeriesPainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/chartcore/ChartFixture.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace charttest {

// The series and axes are given the addresses of other members, so an object must stay where it
// was built. Members are destroyed in reverse order, which lets the series go before the axes,
// data and owner they were given.
class CKLinePane {
public:
    static constexpr int kAxisWidth = 64;
    static constexpr int kTimeHeight = 18;

    CKLinePane(int days, uint64_t seed)
        : candles(&owner), volume(&owner), ma5(&owner), ma10(&owner)
    {
        // Clearing first keeps settings left by an earlier test from changing the picture.
        ClearMirrorSettings();
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        SetMirrorSetting(SET_SHOW_HORZ_GRID, 1);
        SetMirrorSetting(SET_SHOW_VERT_GRID, 1);
        SetMirrorSetting(SET_DASHED_GRID_LINES, 1);
        SetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS, 3);
        security = market.Add("SZ000001", "平安银行");
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2023, 1, 3);
        options.tradingDays = days;
        options.startPrice = 12.0f;
        options.exRightsChance = 0;
        market.bars.SetBars(1, marketgen::MakeDayHistory(seed, options).bars);
        // The store is installed only for the load and removed right after, so no global pointer
        // to this object's market is left behind.
        SetHisBarStore(&market.bars);
        data.SetCycle(CYCLE_DAY);
        LoadChartDataList(&data, security, CYCLE_DAY);
        SetHisBarStore(nullptr);
        owner.security = security;
        owner.cycle = CYCLE_DAY;

        // The time axis takes its times from the data list, so this has to follow the load.
        time.SetSource(&data, security);
        time.RebuildTimes();
        priceAxis.SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
        volumeAxis.SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
        for (CChartObjArr* s : {static_cast<CChartObjArr*>(&candles), static_cast<CChartObjArr*>(&ma5),
                                static_cast<CChartObjArr*>(&ma10)}) {
            s->SetDataList(&data);
            s->SetAxes(&priceAxis, &time);
        }
        volume.SetDataList(&data);
        volume.SetAxes(&volumeAxis, &time);
        candles.SetValidRange(0, data.GetCount() - 1);
        candles.m_nChartType = CANDLE_HOLLOW;
        SetAverage(ma5, 5, CHART_CLR_LINE1);
        SetAverage(ma10, 10, CHART_CLR_LINE2);
        std::vector<float> volumes(data.GetCount());
        for (int i = 0; i < data.GetCount(); ++i)
            volumes[i] = data.BarAt(i).volume;
        volume.SetValues(Result(volumes));
        // The series and axes were made before the settings above.
        volume.m_nWidth = DefaultLineWidth();
        for (CCoordinateAxis* axis : {static_cast<CCoordinateAxis*>(&time), &priceAxis, &volumeAxis})
            axis->m_bDashedGrid = true;
    }

    // Lays the panes out in a width x height image showing bars first..last.
    void Layout(int width, int height, int first, int last)
    {
        // In a 900 x 520 image the plots end at x = 836, the volume plot starts at y = 346 and the
        // time axis at y = 502. The price plot ends before row 345, which stays free for the line
        // Paint draws between the panes.
        const int plotRight = width - kAxisWidth;
        const int volumeTop = height * 2 / 3;
        const int timeTop = height - kTimeHeight;
        pricePlot = CRect(0, 0, plotRight, volumeTop - 1);
        volumePlot = CRect(0, volumeTop, plotRight, timeTop);
        time.SetAxisRect(0, timeTop, plotRight, height);
        // Like the value axes, the time axis takes its upper end first, so last comes before
        // first.
        time.SetValueRange(static_cast<float>(last), static_cast<float>(first), FALSE, FALSE);
        time.m_rcGrid = CRect(0, 0, plotRight, timeTop);
        SetPane(priceAxis, pricePlot, 8, plotRight, width);
        SetPane(volumeAxis, volumePlot, 2, plotRight, width);
        // The bars in view follow from the time axis, so its range must be set before this, and
        // the value ranges below are read only afterwards.
        for (CChartObjArr* s : Series())
            s->CalcVisibleRange();
        float hi = 0, lo = 0;
        candles.GetValueRange(&hi, &lo);
        for (CChartObjArr* s : {static_cast<CChartObjArr*>(&ma5), static_cast<CChartObjArr*>(&ma10)}) {
            float h = 0, l = 0;
            // The averages can only widen the candles' range. One without a range is skipped, as
            // its zeros would otherwise pull the low end of the axis down to 0.
            if (s->GetValueRange(&h, &l)) {
                hi = std::max(hi, h);
                lo = std::min(lo, l);
            }
        }
        priceAxis.SetValueRange(hi, lo, TRUE, TRUE);
        volume.GetValueRange(&hi, &lo);
        volumeAxis.SetValueRange(hi, lo, TRUE, TRUE);
    }

    // Later calls paint over earlier ones: the background, the axes, the separator, then the
    // candles with their labels, and the averages on top of them.
    void Paint(CDC* dc, const SChartPaintContext& pc)
    {
        const CRect all(0, 0, priceAxis.m_rcAxis.right, time.m_rcAxis.bottom);
        dc->FillSolidRect(all, pc.Colour(CHART_CLR_BACKGROUND));
        DrawTimeAxis(dc, time, TRUE, pc);
        DrawValueAxis(dc, priceAxis, TRUE, pc);
        DrawValueAxis(dc, volumeAxis, TRUE, pc);
        CPen frame(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
        CPen* old = dc->SelectObject(&frame);
        dc->MoveTo(0, volumePlot.top - 1);
        dc->LineTo(volumePlot.right, volumePlot.top - 1);
        // The old pen goes back before frame is destroyed, since a pen must not be deleted while
        // it is selected.
        dc->SelectObject(old);
        DrawChartSeries(dc, candles, pc);
        DrawExtremeLabels(dc, candles, pc);
        DrawChartSeries(dc, ma5, pc);
        DrawChartSeries(dc, ma10, pc);
        DrawChartSeries(dc, volume, pc);
    }

    // The pointers lead into this object and are valid only as long as it lives.
    std::vector<CChartObjArr*> Series() { return {&candles, &ma5, &ma10, &volume}; }

    marketgen::CTestMarket market;
    CSecurities* security = nullptr;
    SChartDataList data;
    // Declared before the series, because the constructor hands them its address.
    CFakeSeriesOwner owner;
    CTimeCoordinateAxis time;
    CCoordinateAxis priceAxis;
    CCoordinateAxis volumeAxis;
    CCandleLineObjArr candles;
    CVolumeObjArr volume;
    CChartObjArr ma5;
    CChartObjArr ma10;
    CRect pricePlot;
    CRect volumePlot;

private:
    // Puts the value axis in the strip right of its plot, with the same top and bottom, so that a
    // value has one height in both. The margin is set alike at both ends.
    static void SetPane(CCoordinateAxis& axis, const CRect& plot, int margin, int plotRight, int width)
    {
        axis.SetPlacement(AXIS_RIGHT);
        axis.m_nStartMargin = margin;
        axis.m_nEndMargin = margin;
        axis.m_rcPlot = plot;
        axis.m_rcGrid = plot;
        axis.SetAxisRect(plotRight, plot.top, width, plot.bottom);
    }

    // Keeps a running sum: each step adds the new close and drops the one n bars back. With n = 5,
    // bar 5 adds its close and drops that of bar 0, leaving bars 1 to 5. The sum is a double to
    // keep rounding errors from building up over a long history.
    void SetAverage(CChartObjArr& s, int n, int colourEntry)
    {
        const int count = data.GetCount();
        std::vector<float> values(count, 0.0f);
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += data.BarAt(i).close;
            if (i >= n)
                sum -= data.BarAt(i - n).close;
            values[i] = static_cast<float>(sum / n);
        }
        // Before bar n - 1 the sum covers fewer than n closes, so that index is passed along with
        // the values: 4 for MA5. The minimum keeps it inside a history shorter than n bars.
        s.SetValues(Result(values, std::min(n - 1, count - 1)));
        s.m_crColour = BuiltinChartPaintContext().Colour(colourEntry);
        s.m_nWidth = 1;
        s.SetName(n == 5 ? "MA5" : "MA10");
    }
};

} // namespace charttest
