#pragma once
// The sheet "实时解盘": the commentary that the indicator formulas of the
// window's main chart give for the bar under its cursor (the last bar when
// there is none): per pane with commentary a header with the formula's name
// and the bar's date, then its EXPLAIN and EXPLAINEX texts and EXPLAINICON
// icons or bitmaps. It keeps nothing: every paint reads the chart afresh,
// and the container repaints it whenever the cursor moves.

#include "panels/ui/SheetRegionBaseWnd.h"

class CFmlSpecialChartRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 30;

    explicit CFmlSpecialChartRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override {}
    void Draw(CDC* dc) override;
    void RecalcLayout() override;
    // The caption explains where the text comes from.
    void OnMouseMove(UINT flags, int x, int y) override;

    // The bar the commentary is read at; -1 without K-line bars.
    int CommentaryBar() const;
};
