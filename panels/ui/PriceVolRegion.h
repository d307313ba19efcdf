#pragma once
// The volume-by-price sheet region (kind 8, "分 价 表"): the day's traded
// volume of the current security grouped by trade price, highest price
// first; each row the price, the volume at it and a bar of its share of the
// day's volume, coloured against the previous close.

#include "panels/ui/SheetListRegion.h"
#include "quotelists/RealDataCtrlManager.h"

#include <string>
#include <vector>

class CPriceVolRegion : public CSheetListRegion {
public:
    explicit CPriceVolRegion(CSheetRegionContainer* container = nullptr);

    // The levels of the day's ticks; nothing changes without a security.
    void Refresh() override;
    const std::vector<SVolumeByPrice>& Levels() const { return m_levels; }
    float ReferencePrice() const { return m_fReference; }
    const std::string& PriceFormat() const { return m_strPriceFormat; }

protected:
    void DrawRow(CDC* dc, const CRect& row, int index) override;

private:
    std::vector<SVolumeByPrice> m_levels; // reused from refresh to refresh
    float m_fReference = 0;
    float m_fLargest = 0;
    std::string m_strPriceFormat = "%.2f";
};
