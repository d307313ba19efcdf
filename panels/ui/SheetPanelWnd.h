#pragma once
// The side quote panel (window kind 25): a sheet container with two fixed
// regions above its tabbed area, the order book (kind 26) at the top and the
// quote information (kind 5) below it. Their heights follow the security
// shown: the market's bid/ask levels, or the index form. A full-panel region
// shown in the tabs (cost distribution and the like) takes the whole panel.
// Unlike the plain container, the panel keeps its tab strip with a single
// tabbed region.

#include "panels/SidePanelAreas.h"
#include "panels/ui/SheetRegionContainer.h"

#include <memory>

class CAskBidChartRegion;
class CRealQuoteChartRegion;

class CSheetPanelWnd : public CSheetRegionContainer {
    QV_DECLARE_DYNCREATE(CSheetPanelWnd)
public:
    CSheetPanelWnd();
    ~CSheetPanelWnd() override;

    // The container's creation, then the two fixed regions. In a window
    // without a main chart they cannot follow one: the panel then shows its
    // tabbed regions only.
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    // The container's refresh, then the fixed regions'.
    void Refresh() override;
    void Draw(CDC* dc) override;
    // Without a security nothing is laid out (the areas keep their place).
    void RecalcLayout() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOptionsChanged() override;
    CSheetRegionBaseWnd* SetActiveRegion(int index, BOOL redraw) override;
    // The shown full tick list follows the panel's maximised state: the full
    // list over the whole panel while maximised, the compact list otherwise.
    void OnMaximizeChanged() override;

    const CRect& BidAskArea() const { return m_areas.bidAsk; }
    const CRect& QuoteArea() const { return m_areas.quote; }
    const CRect& TabbedArea() const { return m_areas.tabbed; }
    bool IsWholePanel() const { return m_bWholePanel; }
    int RowHeight() const { return m_nRowHeight; }
    CAskBidChartRegion* AskBidRegion() const { return m_pAskBid.get(); }
    CRealQuoteChartRegion* QuoteRegion() const { return m_pQuote.get(); }

    bool m_bShowFixedAreas = true;

protected:
    bool InTabbedArea(int x, int y) const override;

private:
    // A fixed region made, created and shown; null when it cannot be created.
    template <typename Region>
    std::unique_ptr<Region> MakeFixedRegion();

    SSidePanelAreas m_areas;
    bool m_bWholePanel = false;
    int m_nRowHeight = 21;
    std::unique_ptr<CAskBidChartRegion> m_pAskBid;
    std::unique_ptr<CRealQuoteChartRegion> m_pQuote;
};
