#pragma once
// A self-contained price-volume pane: a price area over a volume area, with
// its own security, data list and volume axis, independent of the chart
// window's main list. The intraday chart and the multi-chart cells derive
// from it and do the painting; this pane loads its data, divides its
// rectangle, scales price and volume (the intraday scale is built around the
// previous close) and builds three default moving averages for K-line cells.

#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/CandleChartRegion.h"

#include <memory>

class CSecMarket;
class CVolumeObjArr;

class CQuotePriceVolWnd : public CCandleChartRegion {
public:
    CQuotePriceVolWnd();
    ~CQuotePriceVolWnd() override;

    ChartPaneKind PaneKind() const override { return ChartPaneKind::PriceVolume; }

    void SetSecurity(CSecurities* security);
    // Loads the own list for the own security (through the owner when there is one).
    void LoadData(uint16_t cycle);
    void SetDataList(SChartDataList* list) override;
    BOOL AutoScale(BOOL apply) override { return TRUE; }
    void RecalcLayout() override;
    virtual void CalcPriceAxisRange(BOOL useQuote);
    void CalcVolumeAxisRange();
    // MA(CLOSE, 5), MA(CLOSE, 10) and MA(CLOSE, 20) as the pane's own lines (K-line only).
    void CalcDefaultMALines();

    CCoordinateAxis* GetVolumeAxis() const { return m_pVolumeAxis.get(); }
    CVolumeObjArr* GetVolumeSeries() const { return m_pVolume.get(); }
    SChartDataList& OwnDataList() { return m_ownList; }

    uint16_t m_wIntradayAxisType = 0;
    uint16_t m_wDefaultCycle = 8;
    CRect m_rcVolumeAxis;
    CRect m_rcVolumeArea;
    BOOL m_bIntraday = TRUE;
    BOOL m_bPriceRangeValid = FALSE;
    // Shanghai and Shenzhen scales of a new listing, or of a day that opened
    // more than 15% away from the previous close, are centred on the first
    // minute's open (the base price becomes that open). The intraday chart
    // keeps the previous close: its percentages read against it.
    BOOL m_bOpenBasedScale = TRUE;
    float m_fPriceLow = 0;
    float m_fPriceHigh = 0;
    float m_fBasePrice = 10.0f;
    int m_nVisibleBars = 50;
    CSecMarket* m_pMarket = nullptr;

private:
    std::unique_ptr<CCoordinateAxis> m_pVolumeAxis;
    std::unique_ptr<CVolumeObjArr> m_pVolume;
    SChartDataList m_ownList;
};
