/*
 * Supplies the built-in paint context, made on first use and then shared, and the grid colour.
 */
#include "chartcore/ui/ChartPaintContext.h"

#include "foundation/profile/ColorSchemes.h"
#include "foundation/util/ui/DrawUtil.h"

COLORREF SChartPaintContext::GridColour(bool light) const
{
    const COLORREF axis = Colour(CHART_CLR_AXIS);
    return light ? InterpolateColor(axis, Colour(CHART_CLR_BACKGROUND), 3, 5) : axis;
}

const SChartPaintContext& BuiltinChartPaintContext()
{
    static const SChartPaintContext context = [] {
        // Static because the context holds only a pointer to this array, which must outlive the
        // lambda.
        static LOGFONT fonts[kSchemeFontCount];
        for (int i = 0; i < kSchemeFontCount; ++i)
            fonts[i] = BuiltinSchemeFont(i);
        SChartPaintContext c;
        c.colours = BuiltinSchemeColors(kBuiltinCurrentScheme);
        c.fonts = fonts;
        return c;
    }();
    return context;
}
