/*
 * Splits a caption into a title and two boxes at its right end, and draws them from the rectangles
 * kept by Layout, which must therefore run before Draw.
 */
#include "panels/ui/SheetCaptionBoxes.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "panels/ui/PanelTextFormats.h"
#include "platform/gui/Dc.h"

void SSheetCaptionBoxes::Layout(const CRect& c, int h)
{
    // With a caption from 0 to 200 and h of 20, settings takes 180 to 200, statistics 160 to 180
    // and the title 0 to 160.
    settings = CRect(c.right - h, c.top, c.right, c.bottom);
    statistics = CRect(c.right - 2 * h, c.top, c.right - h, c.bottom);
    title = CRect(c.left, c.top, statistics.left, c.bottom);
}

void SSheetCaptionBoxes::Draw(CDC* dc, const CRect& caption, const std::string& titleText,
                              const char* statisticsLetter) const
{
    dc->FillSolidRect(caption, ChartColor(CHART_CLR_TAB_BACK));
    dc->DrawText(titleText, title, kCentre);
    dc->MoveTo(caption.left, caption.bottom);
    dc->LineTo(caption.right, caption.bottom);
    for (int x : {title.right, statistics.right}) {
        dc->MoveTo(x, caption.top);
        dc->LineTo(x, caption.bottom);
    }
    dc->DrawText(statisticsLetter, statistics, kCentre);
    dc->DrawText("设", settings, kCentre);
}
