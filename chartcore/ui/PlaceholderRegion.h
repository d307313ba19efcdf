#pragma once
// Stands in a layout cell for a window kind whose region is not built yet:
// it keeps the cell and its layout and says on screen what will be there.

#include "chartcore/BaseChartRegion.h"

#include <string>

class CPlaceholderRegion : public CBaseChartRegion {
    QV_DECLARE_DYNCREATE(CPlaceholderRegion)
public:
    CPlaceholderRegion() = default;
    void Draw(CDC* dc) override;
    void Refresh() override {}
    // "「分时主图」尚未提供", or the kind's number where it has no title.
    std::string Text() const;
};

// Draws a "not provided" text centred in rect, as the placeholder does.
void DrawPlaceholderText(CDC* dc, const CRect& rect, const std::string& text);

// Registers the regions of this library with the region factory: the empty
// cell (kind 41) and the placeholder for kinds not built yet.
void RegisterChartcoreRegionKinds();
