#pragma once
// The anti-clock price-volume curve (kind 29, "逆时钟图"): over the bars the
// main chart shows, the N-bar average close (up) against the N-bar average
// volume (across), joined in bar order from "起" to "止". It needs the main
// chart of its window; N is the program's anti-clock parameter, changed
// through the settings icon at the top right.

#include "panels/AntiClockCurve.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include "chartcore/axes/CoordinateAxis.h"

class CAntiClockChartRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 29;

    explicit CAntiClockChartRegion(CSheetRegionContainer* container = nullptr);

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void RecalcLayout() override;
    void Refresh() override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;

    const SAntiClockSeries& Series() const { return m_series; }
    int Days() const { return m_nDays; }
    const CRect& SettingsIconRect() const { return m_rcIcon; }
    const CRect& PlotRect() const { return m_rcPlot; }
    // The point of bar i as drawn (after a Draw).
    CPoint PointOf(int i) const;
    // Whether the last Draw borrowed the main chart's price axis.
    bool BorrowsPriceAxis() const { return m_bBorrowed; }

private:
    CCoordinateAxis m_priceAxis;
    CCoordinateAxis m_volumeAxis;
    SAntiClockSeries m_series;
    CRect m_rcPlot;
    CRect m_rcIcon;
    int m_nDays = 20;
    bool m_bBorrowed = false;
    CCoordinateAxis* m_pDrawnPriceAxis = nullptr;
};
