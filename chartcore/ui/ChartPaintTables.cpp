/*
 * Every call goes back to the current scheme's objects and nothing is kept here, so a changed
 * scheme shows at the next call.
 */
#include "chartcore/ui/ChartPaintTables.h"

#include "shell/scheme/ui/SchemeDrawObjects.h"

COLORREF ChartColor(int index)
{
    return CurrentSchemeDrawObjects().SchemeColor(index);
}

CPen* ChartPen(int index)
{
    return CurrentSchemeDrawObjects().GetPen(index);
}

CFont* ChartFont(int index)
{
    return CurrentSchemeDrawObjects().GetFont(index);
}

SChartPaintContext CurrentChartPaintContext()
{
    // Both pointers come from one object.
    const CSchemeDrawObjects& objects = CurrentSchemeDrawObjects();
    SChartPaintContext context;
    context.colours = objects.Colors().SchemeColors();
    context.fonts = objects.LogFonts();
    return context;
}
