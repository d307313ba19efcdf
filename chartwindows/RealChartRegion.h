#pragma once
// The intraday chart: the main pane of the main chart on the intraday
// cycle, built on the price-volume pane. It shows the security's minutes of
// today's sessions: a caption line, the price area (the minute line and the
// average line on a scale around the previous close), the volume area (the
// minute volumes, and the volume-ratio line when the setting asks for it)
// and, for an index, the long/short bars. What it computes lives here; the
// chart window's painter draws it (chartwindows/ui/RealChartPainter.h).

#include "chartcore/panes/QuotePriceVolWnd.h"
#include "platform/core/GdiTypes.h"

#include <memory>
#include <string>
#include <vector>

class CChartObjArr;

// One piece of the caption: text in a colour-table entry, or in colour when
// entry is -1.
struct SCaptionPiece {
    std::string text;
    int entry = 1;
    COLORREF colour = 0;
};

// The volume ratio of each minute against the 5-day average volume avg5 of a
// day of totalMinutes minutes: the day's volume so far over what the average
// gives for as many minutes. A minute without volume repeats the minute
// before (0 for the first). With more than ten minutes the first eleven are
// damped by 3.0, 2.8, ... 1.0, as the first minutes' ratios run high. False
// (out untouched) without an average or minutes.
bool VolumeRatios(const float* volumes, int n, float avg5, uint32_t totalMinutes, float* out);
// The long/short value of each minute of an index around base: fast and
// slow exponential averages of the closes (weights 1/2 and 1/6), value
// (2 (fast - slow) / slow + 1) x base; 0 (so base itself) where slow is 0.
std::vector<float> IndexLongShort(const float* closes, int n, float base);

class CRealChartRegion : public CQuotePriceVolWnd {
public:
    CRealChartRegion();
    ~CRealChartRegion() override;

    void RecalcLayout() override;
    void ClearAll() override;
    // The first indicator group with a range decides; no axis is changed.
    BOOL AutoScale(BOOL apply) override;
    // The minutes, the scale kind (setting 44) and, on the fixed-percentage
    // kind, a scale of setting 85 percent around the previous close.
    void SetDataList(SChartDataList* list) override;
    // Indicator groups, the index long/short values and the volume ratio.
    void Calculate() override;

    // The volume-ratio line's values (asRatio) or the plain minute volumes
    // into out, one per record; false (and the line emptied) without out,
    // records, a security or, as a ratio, the 5-day average volume (field 55).
    BOOL CalcVolumeRatio(float* out, BOOL asRatio);
    void CalcIndexLongShort();

    // The caption from left to right: name, "分时走势", the last price and
    // change, the limit prices, the titles of the lines shown.
    std::vector<SCaptionPiece> CaptionPieces() const;
    // The order-book levels the bid/ask bars show: the market's, at most 5.
    int OrderBookLevels() const;
    // The reference of the percentages: the previous close.
    float BasePrice() const { return m_fBasePrice; }
    // The minutes of the trading day.
    int DayMinutes() const;

    CTimeCoordinateAxis& Time() const { return *m_pOwnTime; }
    CCoordinateAxis& PriceAxis() const { return *m_pValueAxis; }
    CCoordinateAxis& VolRatioAxis() const { return *m_pVolRatioAxis; }
    CChartObjArr& VolRatioLine() const { return *m_pVolRatioLine; }
    const std::vector<float>& LongShort() const { return m_longShort; }
    bool IsIndex() const { return m_isIndex != 0; }

    // The label strip under the areas (hour labels) and its right cell.
    CRect m_rcStrip;
    CRect m_rcStripCell;
    CRect m_volRatioAxisRect;
    CRect m_volumeArea;
    CRect m_priceArea;
    CRect m_quoteBoxRect;
    CRect m_toggleRect;
    uint32_t m_showVolRatio = 0;
    uint32_t m_isIndex = 0;
    uint32_t m_showDynIndicator = 0;
    uint32_t m_showVolume = 1;
    uint32_t m_fixedPercentAxis = 0;
    uint32_t m_overlayPriceVol = 0;
    uint32_t m_overlayBidAsk = 0;
    uint32_t m_overlayLastLine = 0;

private:
    std::unique_ptr<CCoordinateAxis> m_pVolRatioAxis;
    std::unique_ptr<CChartObjArr> m_pVolRatioLine;
    std::vector<float> m_longShort;
};
