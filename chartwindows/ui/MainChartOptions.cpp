// The main chart's display options that the chart window's commands switch:
// the style of the price bars, the price axis kind, the grid lines of every
// axis, the K-line overlay of a pane and the intraday chart's overlays.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartwindows/RealChartRegion.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <algorithm>

void CMainChartWnd::SetCandleStyle(int style)
{
    if (style < CANDLE_HOLLOW || style > CANDLE_TYPE7)
        return;
    m_candleStyle = style;
    ApplyCandleStyle();
    Invalidate();
}

int CMainChartWnd::CandleStyle() const
{
    const CCandleLineObjArr* candles = m_pPricePane ? m_pPricePane->GetCandles() : nullptr;
    return candles ? candles->m_nChartType : m_candleStyle;
}

void CMainChartWnd::ApplyCandleStyle()
{
    // A price pane made anew (a template, the pane count) keeps the style chosen.
    if (m_candleStyle != 0 && m_pPricePane && m_pPricePane->GetCandles())
        m_pPricePane->GetCandles()->m_nChartType = m_candleStyle;
    if (m_candleStyle != 0 && m_pPricePane)
        for (const auto& item : m_pPricePane->Overlays())
            if (item->m_pSeries)
                item->m_pSeries->m_nChartType = m_candleStyle;
}

int CMainChartWnd::MainAxisType() const
{
    return m_pPricePane && m_pPricePane->GetValueAxis() && m_pPricePane->GetValueAxis()->IsLogarithmic() ? 1 : 0;
}

int CMainChartWnd::MainScaleType() const
{
    return m_pPricePane && m_pPricePane->GetValueAxis() ? m_pPricePane->GetValueAxis()->GetScaleKind() : 0;
}

void CMainChartWnd::SetMainAxisType(int axisType, int scaleType)
{
    CCoordinateAxis* axis = m_pPricePane ? m_pPricePane->GetValueAxis() : nullptr;
    if (!axis || IsRealMode())
        return;
    SetMirrorSetting(SET_AXIS_TYPE, axisType);
    SetMirrorSetting(SET_AXIS_SCALE_TYPE, scaleType);
    axis->SetScaleType(scaleType, axisType);
    AutoScalePanes();
    Invalidate();
}

std::vector<CCoordinateAxis*> CMainChartWnd::AllAxes(bool timeAxes) const
{
    std::vector<CCoordinateAxis*> axes;
    if (timeAxes) {
        if (m_pPricePane)
            axes.push_back(m_pPricePane->GetOwnTimeAxis());
        if (m_pRealChart)
            axes.push_back(&m_pRealChart->Time());
    } else {
        for (const CPaneStack* stack : {&m_kline, &m_real})
            for (int i = 0; i < stack->Size(); ++i)
                if (CIndicatorRegion* pane = StackPane(*stack, i))
                    axes.push_back(pane->GetValueAxis());
        if (m_pRealChart)
            axes.push_back(m_pRealChart->GetVolumeAxis());
    }
    axes.erase(std::remove(axes.begin(), axes.end(), nullptr), axes.end());
    return axes;
}

void CMainChartWnd::ApplyGridOptions()
{
    const bool light = GetMirrorSetting(SET_LIGHT_GRID_LINES) != 0;
    const bool dashed = GetMirrorSetting(SET_DASHED_GRID_LINES) != 0;
    for (const bool time : {false, true})
        for (CCoordinateAxis* axis : AllAxes(time)) {
            axis->SetLightGridLines(light ? TRUE : FALSE);
            axis->m_bDashedGrid = dashed;
            // The horizontal lines are the value axes' marks, the vertical ones the time axes'.
            axis->m_bShowGrid = GetMirrorSetting(time ? SET_SHOW_VERT_GRID : SET_SHOW_HORZ_GRID) != 0;
        }
    // The value axes change sides in the layout.
    RecalcLayout();
    Invalidate();
}

bool CMainChartWnd::ToggleHotPaneOverlay()
{
    // The pane the mouse last went over; the price pane draws the candles already.
    CIndicatorRegion* pane = IsRealMode() || m_hitPane < 1 ? nullptr : KLinePane(m_hitPane);
    if (!pane || m_hitPane >= m_kline.count)
        return false;
    pane->m_bCandleOverlay = pane->m_bCandleOverlay ? FALSE : TRUE;
    Invalidate();
    return true;
}

bool CMainChartWnd::HotPaneOverlay() const
{
    CIndicatorRegion* pane = IsRealMode() || m_hitPane < 1 ? nullptr : KLinePane(m_hitPane);
    return pane && pane->m_bCandleOverlay;
}

void CMainChartWnd::ApplyIntradayOverlays()
{
    if (!m_pRealChart)
        return;
    m_pRealChart->m_overlayPriceVol = GetMirrorSetting(SET_INTRADAY_OVERLAY_PRICE_VOLUME) != 0;
    m_pRealChart->m_overlayBidAsk = GetMirrorSetting(SET_INTRADAY_OVERLAY_BID_ASK) != 0;
    m_pRealChart->m_overlayLastLine = GetMirrorSetting(SET_INTRADAY_OVERLAY_LAST_LINE) != 0;
}
