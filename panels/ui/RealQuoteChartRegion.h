#pragma once
// The quote information sheet region (kind 5, "行情信息"): under the side
// panel's order book, sixteen quote fields in eight rows of two for a stock;
// for an index the market's name, the order totals, the rising, flat and
// falling counts with the limit and untraded counts, and the statistics
// table of the market by class.

#include "panels/ui/AskBidChartRegion.h"

class CRealQuoteChartRegion : public CAskBidChartRegion {
public:
    explicit CRealQuoteChartRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override;
    void Draw(CDC* dc) override;
    void RecalcLayout() override;

    // The index's market statistics and counts; false without a market.
    bool RefreshMarketStatistics();
    void DrawMarketStatistics(CDC* dc, int left, int top, int right, int bottom);
    const std::vector<std::vector<std::string>>& MarketStatistics() const { return m_marketStatistics; }

    bool m_bShowMarketStatistics = true;

protected:
    CRect AreaFromContainer() const override;
};
