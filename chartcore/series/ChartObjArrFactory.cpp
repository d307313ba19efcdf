/*
 * Maps a drawing style to a newly allocated series. The dot styles share the mark class and differ
 * by glyph, the dashed ones share the plain polyline and differ by pen style, and the sticks
 * differ by class or by constructor argument.
 */
#include "chartcore/series/ChartObjArrFactory.h"

#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/StickLineObjArr.h"
#include "chartcore/series/VolumeObjArr.h"

namespace {

CChartObjArr* MarkSeries(IChartSeriesOwner* owner, int glyph)
{
    auto* series = new CMarkObjArr(owner);
    series->m_mark.SetGlyph(glyph, 1, PS_SOLID);
    return series;
}

CChartObjArr* LineSeries(IChartSeriesOwner* owner, int penStyle)
{
    auto* series = new CChartObjArr(owner);
    series->m_nPenStyle = penStyle;
    return series;
}

} // namespace

CChartObjArr* CreateChartObjArr(int style, SChartDataList* list, IChartSeriesOwner* owner)
{
    switch (style) {
    case LINE_STYLE_CIRCLEDOT:
        return MarkSeries(owner, GLYPH_CIRCLE);
    case LINE_STYLE_COLOR3D:
        return new CColor3DObjArr(owner);
    case LINE_STYLE_COLORSTICK:
        return new CStickLineObjArr(owner, STICK_COLOR);
    case LINE_STYLE_CROSSDOT:
        return MarkSeries(owner, GLYPH_PLUS);
    case LINE_STYLE_LINEDASH:
        return LineSeries(owner, PS_DASH);
    case LINE_STYLE_LINEDOT:
        return LineSeries(owner, PS_DOT);
    case LINE_STYLE_LINEDASHDOT:
        return LineSeries(owner, PS_DASHDOT);
    case LINE_STYLE_LINESTICK:
        return new CStickLineObjArr(owner, STICK_LINE);
    case LINE_STYLE_POINTDOT:
        return MarkSeries(owner, GLYPH_POINT);
    case LINE_STYLE_STICK:
        return new CStickLineObjArr(owner, STICK_PLAIN);
    case LINE_STYLE_STICK3D:
        return new CStick3DObjArr(owner);
    case LINE_STYLE_DASHDOTDOT:
        return LineSeries(owner, PS_DASHDOTDOT);
    case LINE_STYLE_VOLSTICK: {
        auto* series = new CVolumeObjArr(owner);
        // SetDataList can refuse the list, so the series is deleted here before null goes back.
        // The other styles do not look at the list.
        if (!series->SetDataList(list, FALSE)) {
            delete series;
            return nullptr;
        }
        return series;
    }
    // A style without a case, 0 for example, still gives a solid line, so null comes only from the
    // VOLSTICK case.
    default:
        return LineSeries(owner, PS_SOLID);
    }
}
