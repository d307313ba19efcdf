#pragma once
// One security overlaid on the price pane: its bars aligned bar by bar to the
// main list's bars, drawn as candles in one colour on an axis of its own (the
// pane's price scale, or on the percentage kind a scale relative to its own
// first visible open). The same aligned bars feed DATA2..DATA10.

#include "chartcore/data/ChartDataList.h"
#include "foundation/util/HisData.h"
#include "platform/core/GdiTypes.h"

#include <memory>
#include <vector>

class CCandleLineObjArr;
class CCandleChartRegion;
class CCoordinateAxis;
class CSecurities;

// Builds out with one bar record per record of main: the overlay bar of the
// same period where there is one; before the overlay's first bar an empty
// placeholder (time 0); in a period the overlay lacks (suspension) and after
// its last bar a placeholder at the last close seen (time 0, not drawn, but a
// formula reading DATA2 keeps the price). The index of the first main bar that
// has its overlay bar, -1 when the two do not overlap (out is built anyway).
// overlay must be in time order.
int AlignOverlayBars(const SDataList& main, const std::vector<SHisData>& overlay, uint16_t cycle,
                     SChartDataList& out);

class COverlapSecItem {
public:
    COverlapSecItem(CSecurities* mainSecurity, CSecurities* overlaySecurity);
    virtual ~COverlapSecItem();
    COverlapSecItem(const COverlapSecItem&) = delete;
    COverlapSecItem& operator=(const COverlapSecItem&) = delete;

    // Loads the overlay's bars of the main list's cycle through the pane's
    // owner (with the owner's adjustment) and aligns them by date to the main
    // bars, so that overlay and main security share the time axis. On the
    // intraday cycle only an overlay of the main security's market gets
    // today's minutes, which the intraday chart draws. Nothing without a
    // main list.
    void LoadData(const SChartDataList* main, CCandleChartRegion* pane);
    // The series' colour and its per-bar colours; only with data and a series.
    void SetColor(COLORREF colour);
    // The series' first valid bar, -1 none.
    int FirstValid() const;

    CSecurities* m_pMainSecurity = nullptr;
    CSecurities* m_pSecurity = nullptr;
    std::unique_ptr<SChartDataList> m_pDataList;
    std::unique_ptr<CCandleLineObjArr> m_pSeries;
    std::unique_ptr<CCoordinateAxis> m_pAxis;
};
