#pragma once
// The sheet region "成本分布" (kind 11): beside a K-line chart, the chip
// distribution of the chart's security as of the bar under the chart's
// cursor, drawn as horizontal bars on the chart's own price scale, with the
// 90 % and 70 % cost brackets, a text block of cost figures with a profit
// gauge, and optionally the far ("火焰山") or near ("活跃度") period bands as
// coloured shapes with a legend. Four buttons at the top right choose the
// band mode or open the settings (dialog 304). A full-panel region: the
// container refreshes and redraws it whenever the main chart's cursor moves,
// and on new data, so the distribution always covers the chart's bars.

#include "panels/MovingCostCalc.h"
#include "panels/ui/SheetRegionBaseWnd.h"
#include "platform/core/GdiTypes.h"

#include <vector>

class CCandleChartRegion;
class CCoordinateAxis;

class CMovingCostChartRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 11;
    static constexpr int kFirstButtonImage = 48;

    explicit CMovingCostChartRegion(CSheetRegionContainer* container = nullptr);

    // -1 without a main chart (with mode 1 or 2 after message 62572) or
    // without its price pane.
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    // Recomputes the distribution for the main chart's cursor bar.
    void Refresh() override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    void DrawButtons(CDC* dc);
    void DrawDistribution(CDC* dc);
    void DrawBands(CDC* dc);
    void DrawBandShape(CDC* dc, const float* values, COLORREF colour);

    // The pixel row of a price on the main chart's price axis, rounded.
    int PriceToPixel(double price) const;
    // The button k (0..3) rectangle, as drawn.
    CRect ButtonRect(int k) const;
    const CCaclMovingCost& Calculator() const { return m_calc; }
    CCaclMovingCost& Calculator() { return m_calc; }
    // How many distributions Refresh computed (each click that changes the
    // mode computes one).
    int CalculationCount() const { return m_nCalculations; }
    // What the last Draw decided, for the region's checks.
    bool DrewBold() const { return m_bBold; }
    // The colour entry (20 profit, 21 trapped, 22 average) of each bin drawn, by bin.
    const std::vector<std::pair<int, int>>& DrawnBins() const { return m_drawnBins; }

private:
    CCandleChartRegion* PricePane() const;
    CCoordinateAxis* PriceAxis() const;
    bool IsKLineCycle() const;
    void OpenSettings();

    CCaclMovingCost m_calc;
    std::vector<const SHisData*> m_bars;
    CRect m_buttons[4];
    int m_nTextTop = 0;
    CPoint m_mouse{-1, -1};
    int m_nCalculations = 0;
    bool m_bBold = false;
    std::vector<std::pair<int, int>> m_drawnBins;
};

// Draws the settings' changes into every calculator that asked for them:
// the program's formula calculators take the settings from the next
// formula on. Set by the panels' install (null: none).
void SetMovingCostSettingsListener(void (*listener)());
void NotifyMovingCostSettingsChanged();
