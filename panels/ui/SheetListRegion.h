#pragma once
// A sheet region that is a scrolled list of rows under a caption: the
// caption filled in the caption colour with the title centred, the rows in
// view drawn by the kind, the scroll bar at the right, and the caption's tip
// under the pointer. The volume-by-price and finance regions are such lists.

#include "panels/ui/SheetRegionBaseWnd.h"

#include <string>

class CSheetListRegion : public CSheetRegionBaseWnd {
public:
    explicit CSheetListRegion(CSheetRegionContainer* container = nullptr);

    void Draw(CDC* dc) override;
    // The caption tip in the caption, else the base's scroll-bar drag.
    void OnMouseMove(UINT flags, int x, int y) override;

protected:
    // Row count and scroll range follow the rows now held.
    void SetRows(int count);
    // Draws row `index` into its box (the chart font is selected).
    virtual void DrawRow(CDC* dc, const CRect& row, int index) = 0;

    std::string m_strCaptionTip;
};
