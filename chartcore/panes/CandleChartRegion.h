#pragma once
// The price pane: the main pane of a K-line chart. It draws the chart's bars
// as candles, carries indicator groups on the price scale (moving averages
// and the like; a "主图" formula replaces the candles), owns the chart's time
// axis, and adds the drag slider, the cycle label and the quote details of
// the cursor bar. Painting is DrawPane's (chartcore/ui/PanePainter.h).

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/OverlapSecItem.h"
#include "chartcore/panes/PriceMarks.h"
#include "chartcore/panes/ScreenMarkRun.h"
#include "chartcore/series/InfoMineObjArr.h"
#include "chartcore/series/SplitObjArr.h"

#include <memory>
#include <string>
#include <vector>

class CCandleLineObjArr;
class CObjArrGroup;
class CTimeCoordinateAxis;

// Caption of a data cycle (0..16); empty for others and for 0.
const char* CycleName(int cycle);
// The corner label under the value axis: the cycle name, "%d分钟" / "%d日线"
// with the multi-minute / multi-day length for cycles 15 and 16, nothing for 14.
std::string CycleLabel(int cycle);

// One piece of the detail line: text, colour-table entry (or a colour when
// entry is -1) and the gap after it in pixels.
struct SDetailPiece {
    std::string text;
    int entry = 1;
    int gapAfter = 2;
};

class CCandleChartRegion : public CIndicatorRegion, public IValueAxisOwner {
public:
    CCandleChartRegion();
    ~CCandleChartRegion() override;

    ChartPaneKind PaneKind() const override { return ChartPaneKind::Price; }

    void SetDataList(SChartDataList* list) override;
    void Calculate() override;
    BOOL AutoScale(BOOL apply) override;
    void RecalcLayout() override;

    // The first group's formula is a "主图" formula (and no overlay shows):
    // it replaces the candles.
    bool HidesCandles() const;
    // The slider's position follows the owner's view: end bar - page,
    // clamped into the bars.
    int SliderPosition() const;
    // The pieces of the detail line for the cursor bar ("无数据" without bars;
    // empty when the cursor is outside the bars).
    std::vector<SDetailPiece> DetailLine() const;
    // The title's head: security name, the cycle name, ")".
    std::string TitleHead() const;

    CCandleLineObjArr* GetCandles() const { return m_pCandles.get(); }
    CTimeCoordinateAxis* GetOwnTimeAxis() const { return m_pOwnTime.get(); }

    // ---- special groups: a screening condition's marks (kind 1), a trading
    // system's signal marks (kind 2) and a colour-candle formula's bar
    // colours (kind 3), run after the indicator groups by Calculate.
    enum : int { kScreeningGroup = 1, kTradeSignalGroup = 2, kColourCandleGroup = 3 };
    // Replaces the screening group by one for the run, which the pane keeps
    // as long as the group; null only removes it.
    void SetScreenCondition(std::unique_ptr<IScreenMarkRun> run);
    void CalcScreenMarks();
    CObjArrGroup* GetScreenGroup() const { return m_pScreenGroup.get(); }
    IScreenMarkRun* GetScreenRun() const { return m_pScreenRun.get(); }
    // The special group of a kind (1..3), null when it is not shown.
    CObjArrGroup* GetSpecialGroup(int kind) const;
    // Binds the formula (made on first use); the values, else its defaults.
    void SetTradeSystemFormula(CFormulaObject* formula, const float* values);
    // The same, and the candles take their colours bar by bar.
    void SetColorCandleFormula(CFormulaObject* formula, const float* values);
    void RemoveSpecialGroup(int kind);
    void RemoveSpecialGroups();
    void CalcTradeSignals();
    void CalcColorCandles();
    CObjArrGroup* GetTradeGroup() const { return m_pTradeGroup.get(); }
    CObjArrGroup* GetColourGroup() const { return m_pColourGroup.get(); }

    // IValueAxisOwner: the last visible close and the first visible open.
    bool GetAxisBasePrices(float* lastClose, float* firstOpen) const override;

    int m_nBarCount = 0;
    int m_nSliderPage = 0;
    CRect m_rcCycleLabel;
    CRect m_rcSlider;
    CRect m_rcQuoteBox;
    // Height and width of "最高价" in the indicator font; the painter measures
    // them (0 until then) and the quote box is sized by them.
    int m_nQuoteTextHeight = 0;
    int m_nQuoteTextWidth = 0;

    // ---- overlaid securities (CandleOverlays.cpp)
    // Adds the security over the owner's current one (once: TRUE without
    // change when it is there); FALSE without bars or current security.
    BOOL AddOverlay(CSecurities* security);
    // byMain FALSE: the first overlay of the security; TRUE: every overlay
    // added under the security as main security.
    void RemoveOverlay(CSecurities* security, BOOL byMain);
    void RemoveOverlayBySeries(const CChartObjArr* series);
    void RemoveAllOverlays();
    // With following on, the followed index becomes the index of the current
    // security's market.
    void FollowMarketIndex();
    void LoadOverlays();
    const std::vector<std::unique_ptr<COverlapSecItem>>& Overlays() const { return m_arrOverlays; }
    int GetOverlayCount() const override { return static_cast<int>(m_arrOverlays.size()); }
    bool GetOverlayData(int k, CSecurities** security, SChartDataList** list, int* firstValid) const override;
    // The overlays' share of AutoScale: widens (high, low) and gives every
    // overlay axis its range.
    void ScaleOverlays(float* high, float* low);
    BOOL m_bFollowIndex = FALSE;
    CSecurities* m_pFollowedIndex = nullptr;

    // ---- marks (PriceMarks.h; painted by chartcore/ui/PriceMarksPainter.h)
    SPriceMarks m_marks;
    CSplitObjArr& SplitMarks() const { return *m_pSplitMarks; }
    CInfoMineObjArr& InfoMineMarks() const { return *m_pInfoMarks; }
    BOOL m_bSplitMarksOff = FALSE;
    BOOL m_bInfoMarksOn = TRUE;
    void UpdateSplitMarks();
    void UpdateInfoMineMarks();

protected:
    std::unique_ptr<CTimeCoordinateAxis> m_pOwnTime;
    std::unique_ptr<CCandleLineObjArr> m_pCandles;

    void RecolourOverlays();
    std::vector<std::unique_ptr<COverlapSecItem>> m_arrOverlays;
    std::unique_ptr<CSplitObjArr> m_pSplitMarks;
    std::unique_ptr<CInfoMineObjArr> m_pInfoMarks;
    std::unique_ptr<CObjArrGroup> m_pTradeGroup;
    std::unique_ptr<CObjArrGroup> m_pColourGroup;
    std::unique_ptr<IScreenMarkRun> m_pScreenRun;
    std::unique_ptr<CObjArrGroup> m_pScreenGroup;

private:
    CObjArrGroup& BindSpecialGroup(std::unique_ptr<CObjArrGroup>& group, CFormulaObject* formula, const float* values);
};
